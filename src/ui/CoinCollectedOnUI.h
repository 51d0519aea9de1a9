#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace Platform {
class Animator;
class SceneObject;
class TextLabel;
class TypeRegistry;
}  // namespace Platform

namespace Corvale::Brinholt::CoinUI {

// The "+N" pop-up of a picked-up coin. Its holder is hidden once, at initialisation; after the
// first pop-up the authored animations of the pop-up's own animator decide what is seen.
class CoinCollectedOnUI : public Platform::Component {
public:
    // Once: takes the animator of its own object, joins the coins' pick-up event, hides the holder.
    void Initialize();
    // Shows the holder, fires "punch" and writes "+value"; the position is not used.
    void ShowWithAnimation(int value, Platform::Vector3 position);
    // For authored events: "active" with the "+value" text, and "inactive".
    void Show(int value);
    void Hide();

    static void Register(Platform::TypeRegistry& r);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SetValue(int value);
    void Trigger(const char* name);

    Platform::Ref<Platform::SceneObject> holder;
    Platform::Ref<Platform::TextLabel> valueText;
    bool initialized = false;
    Platform::Ref<Platform::Animator> anim;
};

}  // namespace Corvale::Brinholt::CoinUI
