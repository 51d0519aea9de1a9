/*
 * Draws a segment between two transforms every frame and turns changes of its far end into the
 * reel and cast events. The aim of the previous frame is kept in out_ and target_, and comparing
 * it with the present one decides which events run.
 */
#include "fishing/FishLine.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/LineRenderer.h"

namespace Corvale::Brinholt {

void FishLine::OnStart() {
    if (Platform::LineRenderer* line = Line.Get()) {
        line->useWorldSpace = true;
        line->SetPositionCount(2);
    }
    OnUpdate();
}

void FishLine::OnUpdate() {
    // A fish that was destroyed under the line leaves it at the rod tip.
    Platform::Transform* a = Pos1.Get();
    Platform::Transform* b = Pos2.Get();
    if (a) start_ = a->Position();
    end_ = b ? b->Position() : start_;
    // Null stands for an idle line: Pos2 is empty or is the rod tip itself.
    Platform::Transform* target = b && b != a ? b : nullptr;
    const bool moved = out_ && target != target_.Get();  // let go of its fish (gone, landed, another)
    const bool cast = target && (!out_ || moved);
    // Stored before the events run, so a handler that leads back into OnUpdate does not find the
    // same change again.
    out_ = target != nullptr;
    target_ = target;
    if (moved) onReel.Invoke();
    if (cast) onCast.Invoke();
    if (Platform::LineRenderer* line = Line.Get()) {
        line->SetPosition(0, start_);
        line->SetPosition(1, end_);
    }
}

void FishLine::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishLine>("FishLine")
        .Field("Line", &FishLine::Line)
        .Field("Pos1", &FishLine::Pos1)
        .Field("Pos2", &FishLine::Pos2)
        .Field("onCast", &FishLine::onCast)
        .Field("onReel", &FishLine::onReel);
}

}  // namespace Corvale::Brinholt
