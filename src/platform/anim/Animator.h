#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace Platform {

class TypeRegistry;
class IAlphaTarget;
class IBlendShapeTarget;

// Plays an AnimatorController on its scene object (the animation controller of the game's Parts).
// Authored fields:
//   "controller"  the AnimatorController data asset by name
//   "clip"        instead of a controller: one AnimationClip played in a single state with no
//                 parameters (a wave, a cutscene)
//   "speed"       playback rate, default 1 (0 holds the pose)
//
// Each frame, in the per-frame update and on game time (Time::DeltaTime() x speed): the state's time
// advances; if no cross-fade is running, the first transition that passes fires (see
// AnimatorController.h); the pose of the current state, cross-faded with the previous one during a
// blend, is written to the animated objects; then the events whose moments the frame reached are
// called, in time order. An event is called once for each time its moment is reached: a frame that
// jumps past several moments calls each of them; a clip that does not loop calls each event once.
// Events of a state the frame left are still called. An event that disables or destroys the
// animator (or its object) ends the frame's work at once.
//
// Parameters set during a frame's updates by components that run before the animator are seen in
// that frame, the rest in the next. A trigger stays set until a transition consumes it or
// ResetTrigger clears it. Parameter values live as long as the component; enabling the animator
// again restarts the default state from time 0 with the parameters as they are.
//
// Properties a state's clip does not animate, but another state's does, show the value they had
// when the animator first bound them ("rest" values). Rotation tracks write the whole rotation,
// taking unanimated axes from the rest pose.
class Animator final : public Component {
public:
    static void Register(TypeRegistry& r);

    // ---- parameters. Setting or resetting one the controller does not have (or of another kind)
    // changes nothing and returns false; so does any call without a controller.
    bool HasParameter(std::string_view name) const;
    bool HasParameter(std::string_view name, AnimatorController::ParameterKind kind) const;
    bool SetTrigger(std::string_view name);
    bool ResetTrigger(std::string_view name);
    bool SetBool(std::string_view name, bool value);
    bool SetFloat(std::string_view name, float value);
    bool SetInteger(std::string_view name, int value);
    // Absent parameters read as false / 0.
    bool GetBool(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;  // whether it is set and waiting
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    // ---- playback
    // Jumps to a state at time 0 without a blend; false for an unknown state.
    bool Play(std::string_view stateName);
    // "" without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    // Seconds of clip time played in the current state (not wrapped).
    float StateTime() const { return current_.time; }
    // StateTime over the clip's length (1 = played once); 1 for a clip of no length.
    float NormalizedTime() const;
    bool IsInTransition() const { return blending_; }
    // 0..1 through the running cross-fade; 1 when there is none.
    float TransitionProgress() const;

    float Speed() const { return speed; }
    void SetSpeed(float s) { speed = s > 0.0f ? s : 0.0f; }
    // The controller in use (for a clip-only animator, the one-state controller made for it).
    const AnimatorController* Controller() const;
    // Replaces the controller: parameters back to their defaults, the default state from time 0.
    void SetController(const AnimatorController* c);
    // Plays one clip in a single state with no parameters (used when there is no controller).
    void SetClip(const AnimationClip* c);

    ~Animator() override;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    struct Playback {
        int state = -1;
        float time = 0.0f;      // after this frame's advance
        float prevTime = 0.0f;  // before it
        bool fresh = true;      // events at the very start are still due
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    // One animated property of one object, shared by every clip of the controller that animates it.
    struct Binding {
        AnimationClip::Property property = AnimationClip::Property::Position;
        int index = 0;  // blend shape
        std::string path;
        Ref<Transform> target;
        Ref<Component> sink;  // the component behind `alpha` or `shapes`
        IAlphaTarget* alpha = nullptr;
        IBlendShapeTarget* shapes = nullptr;
        uint8_t mask = 0;  // channels animated by some clip
        float rest[3] = {0, 0, 0};
        // Rotation: the Euler factors last made, their angles, the product of the first two and
        // the rotation, so an axis whose angle stays (the rest pose's, or a clip holding it) is
        // not turned into a factor again.
        float factorAngles[3] = {0, 0, 0};
        Quaternion factors[3], yx, rotation;
        bool factorsKept = false;
        // Rotation: the last rotation handed to the transform and what it kept of it (normalized),
        // so that handing it the same bits again can be left out (see WritePose).
        Quaternion handed, kept;
        bool handedOnce = false;
    };
    // One animated curve of a state's clip and the pose float it writes, in the clip's track order.
    struct SampledChannel {
        const AnimationCurve* curve;
        uint32_t slot;  // binding * 3 + channel
        bool stepped;   // Active: the stepped value
    };
    struct EventRange {
        const AnimationClip* clip;
        float from, to;
        bool inclusiveStart;
    };

    // Builds parameter values and the one-state controller for "clip" when needed; false when
    // there is nothing to play.
    bool Prepare() const;
    int ParameterIndex(std::string_view name, AnimatorController::ParameterKind kind) const;
    void Advance(Playback& p, float dt);
    bool Passes(const AnimatorController::Transition& t) const;
    void TryTransition();
    void Bind();
    int BindingFor(const AnimationClip& clip, const AnimationClip::Track& track);
    // The pose of `state` at clip time `t` (0 for a state without a clip): rest values, then the
    // state's curves.
    void Sample(int state, float t, std::vector<float>& out) const;
    void WritePose();
    // Quaternion::Euler(angles[0], angles[1], angles[2]), to the bit, from the binding's factors.
    static Quaternion EulerOf(Binding& b, const float angles[3]);
    void FireEvents();
    // False when the animator stopped (disabled or destroyed) during the call.
    bool SendEvent(const AnimationClip& clip, const AnimationClip::Event& e);
    // The state playing now, or the default state before the first frame; -1 without a controller.
    int StateIndex() const;
    // Void forms of the setters, for authored events.
    void SetTriggerOperation(std::string name);
    void ResetTriggerOperation(std::string name);
    void PlayOperation(std::string stateName);

    // Authored.
    const AnimatorController* controller = nullptr;
    const AnimationClip* clip = nullptr;
    float speed = 1.0f;

    mutable const AnimatorController* preparedFor_ = nullptr;
    mutable const AnimationClip* preparedClip_ = nullptr;
    mutable std::unique_ptr<AnimatorController> clipController_;
    mutable std::vector<Value> values_;
    // Counts the writes that changed a parameter's value (and new sets of values).
    mutable uint64_t valuesEdits_ = 0;

    Playback current_, previous_;
    bool blending_ = false;
    float blendElapsed_ = 0.0f, blendDuration_ = 0.0f;

    bool bound_ = false;
    std::vector<Binding> bindings_;
    std::vector<std::vector<SampledChannel>> channels_;  // per state
    std::vector<float> rest_, pose_, fromPose_;          // 3 floats per binding
    // What pose_ holds: the state and clip time it was sampled at (state -1: nothing yet). Clips
    // are read-only data, so the same state at the same clip time gives the same pose.
    int sampledState_ = -1;
    float sampledTime_ = 0.0f;
    // Per state: whether a transition that may leave it has an exit time. A state without one
    // that no transition left at quietAt_ (valuesEdits_ then) stays until a parameter changes.
    std::vector<bool> timedStates_;
    int quietState_ = -1;
    uint64_t quietAt_ = 0;
    std::vector<EventRange> ranges_;
    struct Receiver {
        ObjectId target;
        const struct OperationInfo* op;
    };
    std::vector<Receiver> receivers_;
    std::vector<std::string> warnedEvents_;  // operations already reported as having no receiver
};

}  // namespace Platform
