#pragma once
#include <string>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
class TypeRegistry;
}  // namespace Platform

namespace CorvaleUtils {

// How a player reaches the debug tools: the key `key` (default the backquote), or a finger or the
// mouse held still for `holdSeconds` of real time in the screen's top-left corner (a square of
// `cornerFraction` of the shorter screen side). Either runs `onOpen` while `panel` is hidden and
// `onClose` while it shows; the events do the showing and hiding (and call the panel's Setup).
// A hold opens or closes once per press.
class DebugPanelOpener : public Platform::Component {
public:
    static void Register(Platform::TypeRegistry& r);

    std::string key = "`";
    float holdSeconds = 1.0f;
    float cornerFraction = 0.12f;
    Platform::Ref<Platform::SceneObject> panel;
    Platform::AuthoredEvent onOpen;
    Platform::AuthoredEvent onClose;

    void Toggle();

protected:
    void OnUpdate() override;

private:
    bool holding_ = false;
    bool fired_ = false;
    float holdStart_ = 0;
};

}  // namespace CorvaleUtils
