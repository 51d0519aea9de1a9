#pragma once
#include <memory>

#include "flow/PersistentBool.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"

namespace Platform {
class Transform;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// A hint that asks for a first sale at any stall. The first sold fish stores the fact under the
// hint object's unique id (per level) and removes the hint; on every later load the hint removes
// itself at once. Every destruction raises OnComplete.
class FishStallTutorial : public Platform::Component {
public:
    Platform::AuthoredEvent OnComplete;

    void HandleSell(Platform::Transform* fish);

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::unique_ptr<PersistentBool> soldFirstTime;
    bool joined_ = false;
};

}  // namespace Corvale::Brinholt
