#pragma once
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace Platform {
class Graphic;
class TypeRegistry;
}  // namespace Platform

namespace CorvaleResources::CorvaleUtils {

// A button whose colour tint reaches every graphic beside and below its target graphic: those on
// the target's parent and the parent's active descendants, collected once, at the first state
// change (graphics added or activated later are not tinted). Each fades to the state's colour
// times the multiplier over the fade duration, in real time. The selected state shows the colour
// block's selected colour. Any transition but ColorTint reports the not-supported error (an
// exception line in the log, at every state change of an active button) and changes no colour.
class MultiImageButton : public Platform::Button {
public:
    static void Register(Platform::TypeRegistry& r);

protected:
    const std::vector<Platform::Ref<Platform::Graphic>>& Graphics();
    void DoStateTransition(Platform::SelectionState state, bool instant) override;

private:
    void StartColorTween(Platform::Color targetColor, bool instant);
    std::vector<Platform::Ref<Platform::Graphic>> m_graphics;
    bool collected_ = false;
};

}  // namespace CorvaleResources::CorvaleUtils
