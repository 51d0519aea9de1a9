#pragma once
#include <string>
#include <vector>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt {

// A hint that asks for certain fish to be caught. Its authored children show the hint; the whole
// object is destroyed on the catch of the last fish of `fishRequired` (an empty list is never
// completed by catches). Fish caught on an earlier visit report themselves as the level loads, so
// a hint whose fish are all gone is removed before the first frame. Every destruction, an unload
// included, raises OnComplete.
class FishingTutorial : public Platform::Component {
public:
    Platform::AuthoredEvent OnComplete;

    void HandleFishCaught(Platform::SceneObject* fish, std::string fishName);
    size_t FishStillRequired() const { return fishRequired.size(); }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<Platform::Ref<Platform::SceneObject>> fishRequired;
};

}  // namespace Corvale::Brinholt
