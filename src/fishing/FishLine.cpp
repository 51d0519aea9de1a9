#include "fishing/FishLine.h"

#include "platform/Transform.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace Corvale::Brinholt {

void FishLine::OnStart() { OnUpdate(); }

void FishLine::OnUpdate() {
    // A fish that was destroyed under the line leaves it at the rod tip.
    Platform::Transform* a = Pos1.Get();
    Platform::Transform* b = Pos2.Get();
    if (a) start_ = a->Position();
    end_ = b ? b->Position() : start_;
}

void FishLine::Register(Platform::TypeRegistry& r) {
    r.AddComponent<FishLine>("FishLine").Field("Pos1", &FishLine::Pos1).Field("Pos2", &FishLine::Pos2);
}

}  // namespace Corvale::Brinholt
