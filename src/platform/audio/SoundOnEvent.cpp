/*
 * Ties the component's enabled time to a subscription in StaticEventCatalogue: OnEnable joins with
 * a callback, the callback plays the inherited sound and then invokes onRaised, and OnDisable
 * leaves.
 */
#include "platform/audio/SoundOnEvent.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StaticEventCatalogue.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
std::string PathOf(const Transform* t) {
    std::string path;
    // Climbs to the root, prepending each name: Hook under Rod under Boat gives "Boat/Rod/Hook".
    for (; t; t = t->Parent()) path = t->GetSceneObject()->Name() + (path.empty() ? "" : "/" + path);
    return path;
}
}  // namespace

void SoundOnEvent::Register(TypeRegistry& r) {
    auto b = r.AddComponent<SoundOnEvent>("SoundOnEvent");
    SoundPlayer::AddFields(b);
    b.Field("event", &SoundOnEvent::event)
        .Field("onRaised", &SoundOnEvent::onRaised)
        .Operation("Play", &SoundOnEvent::Play);
}

void SoundOnEvent::OnEnable() {
    joined_ = StaticEventCatalogue::Join(event, this, [this] { HandleEvent(); });
    if (!joined_)
        Log::Error("SoundOnEvent on '" + PathOf(GetTransform()) + "': no static event named '" + event +
                   "' (known: " + StaticEventCatalogue::NamesText() + ")");
}

void SoundOnEvent::OnDisable() {
    // A failed join left nothing to remove; `this` is the key the entry was joined under.
    if (joined_) StaticEventCatalogue::Leave(event, this);
    joined_ = false;
}

void SoundOnEvent::HandleEvent() {
    Play();
    onRaised.Invoke();
}

}  // namespace Platform
