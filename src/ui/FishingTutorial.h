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

// A hint that asks for fish to be caught. Its authored children show the hint; the whole object is
// destroyed on the catch of the last fish of `fishRequired` (an empty list is never completed by
// catches), or, when `catchesRequired` is above 0, once that many fish of any kind were caught (the
// list is then not used): a player told to catch fish counts the fish they caught, not particular
// ones. Fish caught on an earlier visit report themselves as the level loads, so a hint whose fish
// are all gone is removed before the first frame. Every destruction, an unload included, raises
// OnComplete.
class FishingTutorial : public Platform::Component {
public:
    Platform::AuthoredEvent OnComplete;

    void HandleFishCaught(Platform::SceneObject* fish, std::string fishName);
    size_t FishStillRequired() const {
        if (catchesRequired > 0)
            return catchesRequired > catches_ ? static_cast<size_t>(catchesRequired - catches_) : 0;
        return fishRequired.size();
    }

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<Platform::Ref<Platform::SceneObject>> fishRequired;
    int catchesRequired = 0;

    int catches_ = 0;
};

}  // namespace Corvale::Brinholt
