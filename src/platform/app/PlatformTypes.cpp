/*
 * Fills the type registry with the component and asset types the platform provides, from animation
 * and audio to physics, rendering and UI. RegisterAll hands the one shared registry to each
 * class's own static Register, so what a type exposes is decided in its class and this code only
 * holds the list. A flag that lasts for the process lets the list run once, however many callers
 * ask for it.
 */
#include "platform/app/PlatformTypes.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/audio/SoundOnEvent.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/ConstraintSource.h"
#include "platform/core/PositionConstraint.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/HapticPulse.h"
#include "platform/input/OnScreenJoystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerEventSender.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WaterSurface.h"
#include "platform/spline/SplinePath.h"
#include "platform/ui/Billboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonShortcut.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeAreaPanel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace Platform {

void PlatformTypes::RegisterAll() {
    static bool done = false;
    if (done) return;
    // Set before the list runs, so a call that came back here from inside a Register would return
    // at once instead of starting the list again.
    done = true;
    // The same registry that DebugKeys::Call searches, so a binding that names a platform
    // component relies on this having run before its key is pressed. The attribute matters only if
    // the list below is empty, when r would have no use.
    [[maybe_unused]] TypeRegistry& r = TypeRegistry::Get();
    // Platform component types register here, one line each.
    CanvasGroup::Register(r);
    // A new type needs both its line in this list and its header among the includes above, since
    // Register is called on the class by name.
    Button::Register(r);
    ButtonShortcut::Register(r);
    OnScreenJoystick::Register(r);
    AnimationClip::Register(r);
    AnimatorController::Register(r);
    Animator::Register(r);
    SplinePath::Register(r);
    CameraRig::Register(r);
    CameraBrain::Register(r);
    RigidBody::Register(r);
    BoxCollider::Register(r);
    SphereCollider::Register(r);
    CapsuleCollider::Register(r);
    MeshCollider::Register(r);
    CharacterController::Register(r);
    FixedJoint::Register(r);
    TriggerEventSender::Register(r);
    MeshRenderer::Register(r);
    Camera::Register(r);
    Light::Register(r);
    WaterSurface::Register(r);
    ParticleSystem::Register(r);
    LineRenderer::Register(r);
    RectTransform::Register(r);
    Canvas::Register(r);
    CanvasScaler::Register(r);
    Image::Register(r);
    TextLabel::Register(r);
    Slider::Register(r);
    Billboard::Register(r);
    SafeAreaPanel::Register(r);
    Scrollbar::Register(r);
    ScrollView::Register(r);
    HorizontalLayoutGroup::Register(r);
    ConstraintSource::Register(r);
    PositionConstraint::Register(r);
    SoundPlayer::Register(r);
    SoundOnEvent::Register(r);
    MusicPlayer::Register(r);
    HapticPulse::Register(r);
}

}  // namespace Platform
