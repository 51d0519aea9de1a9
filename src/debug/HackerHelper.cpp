/*
 * Polls the mapped keys each frame and passes a pressed one's cheat to the static Hack, which
 * other code can also call directly; both routes end in OnMustHack.
 */
#include "debug/HackerHelper.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"

namespace Corvale::Brinholt {

void HackerHelper::Hack(Brinholt::Hack hack) {
    if (OnMustHack.HasSubscribers()) OnMustHack.Raise(hack);
}

void HackerHelper::OnUpdate() {
    for (const HackKeyMapping& mapping : hackKeyMappings) {
        if (!Platform::Input::GetKeyDown(mapping.InputKeyCode)) continue;
        // Logged before the event is raised, and also when nobody is subscribed.
        if (logHacks) Platform::Log::Info(std::string("HackHelper: ") + HackName(mapping.Hack));
        Hack(mapping.Hack);
    }
}

void HackerHelper::Register(Platform::TypeRegistry& r) {
    r.AddComponent<HackerHelper>("HackerHelper")
        .Field("hackKeyMappings", &HackerHelper::hackKeyMappings)
        .Field("logHacks", &HackerHelper::logHacks);
}

}  // namespace Corvale::Brinholt
