#pragma once
#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace Platform {
class LineRenderer;
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// One fisherman's fishing line: a two-point line from the rod tip (Pos1) to Pos2, which is the fish
// being worked on, or the rod tip itself while idle. The crew sets Pos2. `Line` draws it in world
// space; an idle line has both ends at the rod tip and so draws nothing. `onReel` runs in the frame
// the line lets go of its fish (back idle when the caught fish lands, or over to the next fish in
// range, or the fish got away or is gone), then `onCast` if it goes out to a fish: the authored
// sounds of the rod.
class FishLine : public Platform::Component {
public:
    Platform::Ref<Platform::LineRenderer> Line;
    Platform::Ref<Platform::Transform> Pos1;
    Platform::Ref<Platform::Transform> Pos2;
    Platform::AuthoredEvent onCast;
    Platform::AuthoredEvent onReel;

    // The two ends as drawn this frame (world space).
    Platform::Vector3 Start() const { return start_; }
    Platform::Vector3 End() const { return end_; }
    bool IsIdle() const { return Pos2.Get() == Pos1.Get(); }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    Platform::Vector3 start_, end_;
    Platform::Ref<Platform::Transform> target_;  // the fish the line went out to
    bool out_ = false;
};

}  // namespace Corvale::Brinholt
