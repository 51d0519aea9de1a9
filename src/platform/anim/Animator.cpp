/*
 * Plays an AnimatorController, or a lone clip wrapped in a one-state controller, on an object and
 * its descendants. OnUpdate drives it: Prepare settles the controller and parameter values, Bind
 * resolves tracks to targets once, then each frame advances the playing states, may take a
 * transition, writes the pose and last calls the events passed over. Parameter setters store
 * values and count real changes; TryTransition uses that count to skip searches that cannot
 * succeed. SetController and SetClip clear the binding, which is rebuilt on the next update.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/anim/IAlphaTarget.h"
#include "platform/anim/IBlendShapeTarget.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

using Kind = AnimatorController::ParameterKind;
using Mode = AnimatorController::ConditionMode;
using Property = AnimationClip::Property;

namespace {
// Events of one frame that span more loops than this are called for the last loops only: a
// hitch must not turn into thousands of calls.
constexpr int kMaxLoopsPerFrame = 64;

// Stricter than == for floats: 0 and -0 differ, while a NaN equals the same NaN. Kept results are
// therefore reused only when recomputing would start from identical input.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(Quaternion) == 4 * sizeof(float),
              "no padding bytes in the compared values");

// Writes a parameter's value, counting the writes that change it (bit for bit).
template <class T>
void Write(T& to, T value, uint64_t& edits) {
    if (!SameBits(to, value)) ++edits;
    to = value;
}
}  // namespace

void Animator::Register(TypeRegistry& r) {
    r.AddComponent<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("clip", &Animator::clip)
        .Field("speed", &Animator::speed)
        .Operation("SetTrigger", &Animator::SetTriggerOperation)
        .Operation("ResetTrigger", &Animator::ResetTriggerOperation)
        .Operation("Play", &Animator::PlayOperation);
}

Animator::~Animator() = default;

// ---------------------------------------------------------------- controller and parameters

bool Animator::Prepare() const {
    // An explicit controller wins over clip. The private one-state controller is built when the
    // clip changes and kept otherwise, so repeated calls cost little.
    const AnimatorController* c = controller;
    if (!c && clip) {
        if (preparedClip_ != clip || !clipController_) {
            clipController_ = std::make_unique<AnimatorController>();
            AnimatorController::State s;
            s.name = clip->Name().empty() ? "Default" : clip->Name();
            s.clip = clip;
            clipController_->states.push_back(std::move(s));
            clipController_->Finish();
            preparedClip_ = clip;
        }
        c = clipController_.get();
    }
    // A controller made in code but never finished has no states to play.
    if (!c || c->states.empty()) return false;
    // Values set by callers survive later calls; only a different controller, or SetController
    // clearing preparedFor_, brings back the defaults.
    if (preparedFor_ != c) {
        values_.assign(c->parameters.size(), Value());
        for (size_t i = 0; i < c->parameters.size(); ++i) {
            const auto& p = c->parameters[i];
            values_[i].f = p.defaultFloat;
            values_[i].i = p.defaultInt;
            values_[i].b = p.kind == Kind::Bool && p.defaultBool;
        }
        // Counts as an edit so that an earlier fruitless transition search is not taken to hold
        // for the new values.
        ++valuesEdits_;
        preparedFor_ = c;
    }
    return true;
}

const AnimatorController* Animator::Controller() const {
    return Prepare() ? preparedFor_ : nullptr;
}

// Clearing preparedFor_ even for the same controller resets the parameters to their defaults. The
// binding must go too, since its channels point at curves of the old controller's clips.
void Animator::SetController(const AnimatorController* c) {
    controller = c;
    preparedFor_ = nullptr;
    bound_ = false;
    current_ = Playback();
    blending_ = false;
}

void Animator::SetClip(const AnimationClip* c) {
    clip = c;
    SetController(controller);
}

// A name found with another kind also gives -1, so SetFloat on an Int parameter returns false and
// changes nothing. Prepare runs first, which lets callers set parameters before the first update.
int Animator::ParameterIndex(std::string_view name, Kind kind) const {
    if (!Prepare()) return -1;
    int i = preparedFor_->FindParameter(name);
    if (i < 0 || preparedFor_->parameters[static_cast<size_t>(i)].kind != kind) return -1;
    return i;
}

bool Animator::HasParameter(std::string_view name) const {
    return Prepare() && preparedFor_->FindParameter(name) >= 0;
}

bool Animator::HasParameter(std::string_view name, Kind kind) const {
    return ParameterIndex(name, kind) >= 0;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
// Setting it twice leaves one trigger, not two.
bool Animator::SetTrigger(std::string_view name) {
    int i = ParameterIndex(name, Kind::Trigger);
    if (i < 0) return false;
    Write(values_[static_cast<size_t>(i)].b, true, valuesEdits_);
    return true;
}

bool Animator::ResetTrigger(std::string_view name) {
    int i = ParameterIndex(name, Kind::Trigger);
    if (i < 0) return false;
    Write(values_[static_cast<size_t>(i)].b, false, valuesEdits_);
    return true;
}

bool Animator::SetBool(std::string_view name, bool value) {
    int i = ParameterIndex(name, Kind::Bool);
    if (i < 0) return false;
    Write(values_[static_cast<size_t>(i)].b, value, valuesEdits_);
    return true;
}

bool Animator::SetFloat(std::string_view name, float value) {
    int i = ParameterIndex(name, Kind::Float);
    if (i < 0) return false;
    Write(values_[static_cast<size_t>(i)].f, value, valuesEdits_);
    return true;
}

bool Animator::SetInteger(std::string_view name, int value) {
    int i = ParameterIndex(name, Kind::Int);
    if (i < 0) return false;
    Write(values_[static_cast<size_t>(i)].i, value, valuesEdits_);
    return true;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, Kind::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

bool Animator::GetTrigger(std::string_view name) const {
    int i = ParameterIndex(name, Kind::Trigger);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(name, Kind::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    int i = ParameterIndex(name, Kind::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

void Animator::SetTriggerOperation(std::string name) {
    SetTrigger(name);
}
void Animator::ResetTriggerOperation(std::string name) {
    ResetTrigger(name);
}
void Animator::PlayOperation(std::string stateName) {
    Play(stateName);
}

// ---------------------------------------------------------------- playback state

int Animator::StateIndex() const {
    if (!Prepare()) return -1;
    return current_.state >= 0 ? current_.state : preparedFor_->DefaultStateIndex();
}

// Cuts to the state without a blend and restarts it if it is already playing. An unknown name
// leaves playback as it was.
bool Animator::Play(std::string_view stateName) {
    if (!Prepare()) return false;
    int s = preparedFor_->FindState(stateName);
    if (s < 0) return false;
    current_ = Playback();
    current_.state = s;
    blending_ = false;
    return true;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    int s = StateIndex();
    return s >= 0 ? preparedFor_->states[static_cast<size_t>(s)].name : none;
}

bool Animator::IsInState(std::string_view stateName) const {
    int s = StateIndex();
    return s >= 0 && preparedFor_->states[static_cast<size_t>(s)].name == stateName;
}

// Not wrapped for looping clips: a 2 s clip after 5 s gives 2.5. A state without a clip or length
// counts as finished.
float Animator::NormalizedTime() const {
    int s = StateIndex();
    if (s < 0) return 0.0f;
    const AnimationClip* c = preparedFor_->states[static_cast<size_t>(s)].clip;
    if (!c || c->Length() <= 0.0f) return 1.0f;
    return current_.time / c->Length();
}

float Animator::TransitionProgress() const {
    if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

void Animator::OnEnable() {
    // Shown again (a wave, a cutscene): play from the start.
    current_ = Playback();
    blending_ = false;
}

// ---------------------------------------------------------------- the frame

void Animator::OnUpdate() {
    if (!Prepare()) return;
    if (!bound_) Bind();
    if (current_.state < 0) current_.state = preparedFor_->DefaultStateIndex();
    // A negative speed counts as 0: playback pauses rather than running backwards.
    float dt = Time::DeltaTime() * std::max(speed, 0.0f);
    ranges_.clear();
    Advance(current_, dt);
    if (blending_) {
        // The state being left keeps moving during the blend, and its events still go into
        // ranges_.
        Advance(previous_, dt);
        blendElapsed_ += dt;
        if (blendElapsed_ >= blendDuration_) blending_ = false;
    }
    // No transition is searched for during a blend, but one may start in the very frame a blend
    // ends.
    if (!blending_) TryTransition();
    // Comes after the transition, so that a cut shows the new state's first pose in this same
    // frame.
    WritePose();
    // The pose may have switched off this very object through an Active track, in which case this
    // frame's events are dropped.
    if (IsActiveAndEnabled()) FireEvents();
}

void Animator::Advance(Playback& p, float dt) {
    const auto& s = preparedFor_->states[static_cast<size_t>(p.state)];
    p.prevTime = p.time;
    p.time += dt * s.speed;
    // prevTime and time are state time, not wrapped, so FireEvents can tell how many loops were
    // passed. fresh lets an event at time 0 be called on the first step.
    if (s.clip && !s.clip->events.empty()) ranges_.push_back({s.clip, p.prevTime, p.time, p.fresh});
    p.fresh = false;
}

bool Animator::Passes(const AnimatorController::Transition& t) const {
    if (t.exitTime >= 0.0f) {
        const AnimationClip* c = preparedFor_->states[static_cast<size_t>(current_.state)].clip;
        float length = c ? c->Length() : 0.0f;
        // A looping clip passes the exit time once per loop, and only in the frame that crosses
        // it, so the conditions must hold in that same frame.
        if (length > 0.0f && c->Loops()) {
            // Crossed exitTime + k (k = 0, 1, ...) during this frame.
            float from = current_.prevTime / length, to = current_.time / length;
            // The smallest k that puts exitTime + k after from. With exitTime 0.75, a step from
            // 0.5 to 0.8 gives k = 0 and passes; from 0.8 to 0.9 gives k = 1, and 1.75 is not
            // reached.
            float k = std::max(0.0f, std::floor(from - t.exitTime) + 1.0f);
            if (t.exitTime + k > to) return false;
        } else if (length > 0.0f && current_.time / length < t.exitTime) {
            // A clip that does not loop meets its exit time in each frame from that time on.
            // Without a clip length the exit time is not checked at all.
            return false;
        }
    }
    // All conditions must hold; a transition with none depends on its exit time alone.
    for (const auto& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameterIndex)];
        bool isFloat = preparedFor_->parameters[static_cast<size_t>(c.parameterIndex)].kind == Kind::Float;
        bool ok = false;
        switch (c.mode) {
            case Mode::If:
                ok = v.b;
                break;
            case Mode::IfNot:
                ok = !v.b;
                break;
            case Mode::Greater:
                ok = isFloat ? v.f > c.threshold : static_cast<float>(v.i) > c.threshold;
                break;
            case Mode::Less:
                ok = isFloat ? v.f < c.threshold : static_cast<float>(v.i) < c.threshold;
                break;
            case Mode::Equals:
                // The threshold is a float and rounds to the nearest integer: 2.6 compares as 3.
                // Only the integer value is read here.
                ok = v.i == static_cast<int>(std::lround(c.threshold));
                break;
            case Mode::NotEquals:
                ok = v.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::TryTransition() {
    const AnimatorController& ctrl = *preparedFor_;
    // Without exit times, whether a transition passes depends on the state and the parameters
    // alone: after a search that found none, none passes until one of them changes.
    const bool quiet = quietState_ == current_.state && quietAt_ == valuesEdits_;
#ifdef NDEBUG
    // Debug builds search anyway, and the assert below checks that the shortcut would have been
    // right.
    if (quiet) return;
#endif
    const AnimatorController::Transition* chosen = nullptr;
    // Any-state transitions come before the state's own, and within each list the first that
    // passes wins, so their order is their priority.
    for (int ti : ctrl.AnyStateTransitions()) {
        const auto& t = ctrl.transitions[static_cast<size_t>(ti)];
        // A condition that stays true would otherwise restart the current state each time it is
        // tested.
        if (t.toIndex == current_.state && !t.canTransitionToSelf) continue;
        if (Passes(t)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen) {
        for (int ti : ctrl.states[static_cast<size_t>(current_.state)].transitions) {
            const auto& t = ctrl.transitions[static_cast<size_t>(ti)];
            if (Passes(t)) {
                chosen = &t;
                break;
            }
        }
    }
    assert((!quiet || !chosen) && "no transition passes while the state and the parameters stay");
    if (!chosen) {
        // With an exit time the outcome also depends on playback time, so such a state is searched
        // again in each frame without a blend.
        if (!timedStates_[static_cast<size_t>(current_.state)]) {
            quietState_ = current_.state;
            quietAt_ = valuesEdits_;
        }
        return;
    }
    // Only the chosen transition uses up its triggers; others stay set for later. Write counts the
    // change, so the next search is not skipped.
    for (const auto& c : chosen->conditions)
        if (ctrl.parameters[static_cast<size_t>(c.parameterIndex)].kind == Kind::Trigger)
            Write(values_[static_cast<size_t>(c.parameterIndex)].b, false, valuesEdits_);
    blending_ = chosen->blend > 0.0f;
    if (blending_) {
        // Must be copied before current_ is reset below, since the blend goes on playing the old
        // state from its present time.
        previous_ = current_;
        blendElapsed_ = 0.0f;
        blendDuration_ = chosen->blend;
    }
    current_ = Playback();
    current_.state = chosen->toIndex;
}

// ---------------------------------------------------------------- pose

void Animator::Bind() {
    // Bindings are shared by the states, channels are per state: a channel names a curve and the
    // slot it writes. Channels hold pointers into the clips' tracks, so those tracks must stay in
    // place while bound.
    bindings_.clear();
    const AnimatorController& ctrl = *preparedFor_;
    channels_.assign(ctrl.states.size(), {});
    for (size_t s = 0; s < ctrl.states.size(); ++s) {
        const AnimationClip* c = ctrl.states[s].clip;
        if (!c) continue;
        for (const auto& track : c->tracks) {
            const int b = BindingFor(*c, track);
            // A track whose target is missing is skipped with a warning; the rest of the clip
            // still plays.
            if (b < 0) continue;
            for (int ch = 0; ch < track.ChannelCount(); ++ch)
                if (!track.Channel(ch).Empty())
                    channels_[s].push_back({&track.Channel(ch), static_cast<uint32_t>(b * 3 + ch),
                                            track.property == Property::Active});
        }
    }
    // Three slots per binding, also for single-value properties, so channel 1 (y) of binding 2 is
    // slot 2 * 3 + 1 = 7.
    rest_.resize(bindings_.size() * 3);
    for (size_t i = 0; i < bindings_.size(); ++i)
        for (size_t ch = 0; ch < 3; ++ch) rest_[i * 3 + ch] = bindings_[i].rest[ch];
    pose_.assign(bindings_.size() * 3, 0.0f);
    fromPose_.assign(bindings_.size() * 3, 0.0f);
    sampledState_ = -1;
    // The states a transition with an exit time may leave (any state's count for all).
    bool anyTimed = false;
    for (int ti : ctrl.AnyStateTransitions())
        anyTimed |= ctrl.transitions[static_cast<size_t>(ti)].exitTime >= 0.0f;
    timedStates_.assign(ctrl.states.size(), anyTimed);
    for (size_t s = 0; s < ctrl.states.size(); ++s)
        for (int ti : ctrl.states[s].transitions)
            if (ctrl.transitions[static_cast<size_t>(ti)].exitTime >= 0.0f) timedStates_[s] = true;
    quietState_ = -1;
    bound_ = true;
}

int Animator::BindingFor(const AnimationClip& c, const AnimationClip::Track& track) {
    // One bit per animated channel: curves on x and z give 1 + 4 = 5.
    uint8_t mask = 0;
    for (int ch = 0; ch < track.ChannelCount(); ++ch)
        if (!track.Channel(ch).Empty()) mask |= static_cast<uint8_t>(1 << ch);
    // Tracks of different clips that animate the same property of the same path share one binding,
    // which is what lets two states blend. Blend shapes must match in index as well.
    for (size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        if (b.path == track.path && b.property == track.property &&
            (track.property != Property::BlendShape || b.index == track.index)) {
            b.mask |= mask;
            return static_cast<int>(i);
        }
    }
    auto missing = [&](const std::string& what) {
        Log::Warning("Animator on '" + Name() + "': clip '" + c.Name() + "' animates " + what +
                     ", which is not there");
        return -1;
    };
    Transform* t = track.path.empty() ? GetTransform() : GetTransform()->Find(track.path);
    if (!t) return missing("'" + track.path + "'");
    Binding b;
    b.property = track.property;
    b.index = track.index;
    b.path = track.path;
    b.target = t;
    b.mask = mask;
    SceneObject* obj = t->GetSceneObject();
    // The rest values are read once, as the object stands at binding time, and stand in for
    // channels a state does not animate.
    auto setRest = [&b](Vector3 v) {
        b.rest[0] = v.x;
        b.rest[1] = v.y;
        b.rest[2] = v.z;
    };
    switch (track.property) {
        case Property::Position:
            setRest(t->LocalPosition());
            break;
        case Property::Rotation:
            setRest(t->LocalEulerAngles());
            break;
        case Property::Scale:
            setRest(t->LocalScale());
            break;
        case Property::Active:
            b.rest[0] = obj->ActiveSelf() ? 1.0f : 0.0f;
            break;
        case Property::Alpha:
            for (auto& comp : obj->Components())
                if (comp->IsAlive())
                    if (auto* a = dynamic_cast<IAlphaTarget*>(comp.get())) {
                        // The component is kept next to its interface pointer, and WritePose tests
                        // it before each call through that pointer.
                        b.sink = comp.get();
                        b.alpha = a;
                        b.rest[0] = a->GetAlpha();
                        break;
                    }
            if (!b.alpha) return missing("the alpha of '" + obj->Name() + "'");
            break;
        case Property::BlendShape:
            for (auto& comp : obj->Components())
                if (comp->IsAlive())
                    if (auto* s = dynamic_cast<IBlendShapeTarget*>(comp.get())) {
                        b.sink = comp.get();
                        b.shapes = s;
                        b.rest[0] = s->GetBlendShapeWeight(track.index);
                        break;
                    }
            if (!b.shapes) return missing("the blend shapes of '" + obj->Name() + "'");
            break;
    }
    bindings_.push_back(std::move(b));
    return static_cast<int>(bindings_.size() - 1);
}

void Animator::Sample(int state, float t, std::vector<float>& out) const {
    // Starting from the rest values means a channel animated only by another state returns to rest
    // here instead of keeping that state's last value.
    std::copy(rest_.begin(), rest_.end(), out.begin());
    for (const SampledChannel& ch : channels_[static_cast<size_t>(state)])
        out[ch.slot] = ch.stepped ? ch.curve->EvaluateStepped(t) : ch.curve->Evaluate(t);
}

namespace {

// Setting a transform's local value to the bits it holds changes nothing anyone reads: its world
// values, worked out again from the same bits, are the same bits. It would only dirty the subtree
// (and move its world stamps, so that the caches keyed on them work out the same again). Such a
// set is left out, unless a watcher, which hears every set, is on the transform.
template <class Set>
void SetUnlessHeld(const Transform* t, bool held, Set set) {
    if (!held || t->Watcher()) set();
}
}  // namespace

void Animator::WritePose() {
    if (bindings_.empty()) return;
    // Sampled again only at another state or clip time (a clip held at its end, a state without a
    // clip, a speed of 0 keep their pose).
    const AnimationClip* playing = preparedFor_->states[static_cast<size_t>(current_.state)].clip;
    const float at = playing ? playing->ClipTime(current_.time) : 0.0f;
    if (sampledState_ != current_.state || !SameBits(at, sampledTime_)) {
        Sample(current_.state, at, pose_);
        sampledState_ = current_.state;
        sampledTime_ = at;
    }
#ifndef NDEBUG
    {
        std::vector<float> fresh(pose_.size());
        Sample(current_.state, at, fresh);
        assert(fresh.size() == pose_.size() &&
               std::memcmp(fresh.data(), pose_.data(), fresh.size() * sizeof(float)) == 0 &&
               "the kept pose is the one sampled now");
    }
#endif
    float w = 1.0f;
    if (blending_) {
        const AnimationClip* fromClip = preparedFor_->states[static_cast<size_t>(previous_.state)].clip;
        Sample(previous_.state, fromClip ? fromClip->ClipTime(previous_.time) : 0.0f, fromPose_);
        w = TransitionProgress();
    }
    // In locals: the sets below call out of this file, so the vectors' pointers would be read
    // again after each. Nothing a set leads to binds again (only OnUpdate does). It may end the
    // blend (a component enabled by an Active track calling Play), so blending_ is read each time.
    Binding* const all = bindings_.data();
    const size_t count = bindings_.size();
    const float* const toPose = pose_.data();
    const float* const fromPose = fromPose_.data();
    for (size_t i = 0; i < count; ++i) {
        Binding& b = all[i];
        Transform* t = b.target.Get();
        if (!t || b.mask == 0) continue;
        const float* to = toPose + i * 3;
        const float* from = fromPose + i * 3;
        // From 0 to 10 with w = 0.25 gives 2.5. Without a blend the target value is used as it is.
        auto mix = [&](int ch) { return blending_ ? from[ch] + (to[ch] - from[ch]) * w : to[ch]; };
        // Axes without a curve in any bound state keep the transform's current value, so other
        // code can move them while the animation drives the rest.
        auto masked = [&](Vector3 current) {
            if (b.mask & 1) current.x = mix(0);
            if (b.mask & 2) current.y = mix(1);
            if (b.mask & 4) current.z = mix(2);
            return current;
        };
        switch (b.property) {
            case Property::Position: {
                const Vector3 now = t->LocalPosition(), v = masked(now);
                SetUnlessHeld(t, SameBits(v, now), [&] { t->SetLocalPosition(v); });
                assert(SameBits(t->LocalPosition(), v) && "the transform holds the pose's position");
                break;
            }
            case Property::Scale: {
                const Vector3 now = t->LocalScale(), v = masked(now);
                SetUnlessHeld(t, SameBits(v, now), [&] { t->SetLocalScale(v); });
                assert(SameBits(t->LocalScale(), v) && "the transform holds the pose's scale");
                break;
            }
            case Property::Rotation: {
                // Rotation does not use the mask: axes without a curve take their rest angle,
                // since the three angles are combined into one quaternion.
                Quaternion q = EulerOf(b, to);
                if (blending_) q = Quaternion::Slerp(Quaternion::Euler(from[0], from[1], from[2]), q, w);
                // The transform keeps q normalized: the same q again, with the transform still
                // holding what it made of it last time, would be kept as it is.
                const bool held =
                    b.handedOnce && SameBits(q, b.handed) && SameBits(t->LocalRotation(), b.kept);
                assert((!held || SameBits(q.Normalized(), t->LocalRotation())) &&
                       "a held rotation is what the transform makes of it");
                SetUnlessHeld(t, held, [&] { t->SetLocalRotation(q); });
                // Both are remembered: the quaternion passed in and what the transform kept of it.
                // If other code turns the transform, kept no longer matches and the rotation is
                // set again.
                b.handed = q;
                b.kept = t->LocalRotation();
                b.handedOnce = true;
                break;
            }
            case Property::Active: {
                // In a blend from off (0) to on (1) the switch comes once w passes 0.5.
                bool on = mix(0) > 0.5f;
                SceneObject* obj = t->GetSceneObject();
                if (obj->ActiveSelf() != on) obj->SetActive(on);
                break;
            }
            case Property::Alpha:
                if (b.sink) b.alpha->SetAlpha(mix(0));
                break;
            case Property::BlendShape:
                if (b.sink) b.shapes->SetBlendShapeWeight(b.index, mix(0));
                break;
        }
    }
}

// Keeps the three axis rotations and the y * x product of the last call and redoes only what
// depends on a changed angle. When only z changes, that is one factor and one product.
Quaternion Animator::EulerOf(Binding& b, const float angles[3]) {
    auto changed = [&](int k) { return std::memcmp(&angles[k], &b.factorAngles[k], sizeof(float)) != 0; };
    const bool all = !b.factorsKept, x = all || changed(0), y = all || changed(1), z = all || changed(2);
    if (x) b.factors[0] = Quaternion::AboutX(angles[0]);
    if (y) b.factors[1] = Quaternion::AboutY(angles[1]);
    if (z) b.factors[2] = Quaternion::AboutZ(angles[2]);
    // Euler's products, in its order: (y * x) * z.
    if (x || y) b.yx = b.factors[1] * b.factors[0];
    if (x || y || z) b.rotation = b.yx * b.factors[2];
    std::memcpy(b.factorAngles, angles, sizeof b.factorAngles);
    b.factorsKept = true;
#ifndef NDEBUG
    const Quaternion plain = Quaternion::Euler(angles[0], angles[1], angles[2]);
    // The second half lets NaN results through, whose bits need not agree: a NaN is unequal to
    // itself.
    assert((std::memcmp(&b.rotation, &plain, sizeof plain) == 0 || !(plain == plain)) &&
           "the kept factors make Euler's bits");
#endif
    return b.rotation;
}

// ---------------------------------------------------------------- events

void Animator::FireEvents() {
    for (size_t r = 0; r < ranges_.size(); ++r) {
        // A copy, so the range in use stays the same whatever the called operations lead to.
        const EventRange range = ranges_[r];
        const AnimationClip& c = *range.clip;
        auto due = [&](float at) {
            // Open at the start and closed at the end, so an event on a frame boundary is called
            // once: for steps 1.4 to 1.5 and 1.5 to 1.6, an event at 1.5 belongs to the first.
            return (at > range.from || (range.inclusiveStart && at >= range.from)) && at <= range.to;
        };
        if (!c.Loops()) {
            for (const auto& e : c.events)
                if (due(e.time) && !SendEvent(c, e)) return;
            continue;
        }
        float length = c.Length();
        // Loop numbers at both ends of the range; Finish refuses a looping clip whose length is
        // not above 0, so the division holds. With length 2, a step from 3.5 to 4.5 covers loops 1
        // and 2, and an event at 0.25 is due at 4.25.
        long first = static_cast<long>(std::floor(range.from / length));
        long last = static_cast<long>(std::floor(range.to / length));
        first = std::max(first, last - kMaxLoopsPerFrame);
        for (long k = first; k <= last; ++k)
            for (const auto& e : c.events)
                if (due(e.time + static_cast<float>(k) * length) && !SendEvent(c, e)) return;
    }
}

bool Animator::SendEvent(const AnimationClip& c, const AnimationClip::Event& e) {
    // Receivers are gathered first and called afterwards, because an operation may add or remove
    // components, which must not happen while the list is walked.
    receivers_.clear();
    for (auto& comp : GetSceneObject()->Components()) {
        if (!comp->IsAlive()) continue;
        const Component& ref = *comp;
        // typeid of a reference yields the object's actual type, so the lookup finds the derived
        // component's operations.
        const ComponentType* type = TypeRegistry::Get().FindComponent(typeid(ref));
        if (!type || (!e.component.empty() && type->name != e.component)) continue;
        if (const OperationInfo* op = type->FindOperation(e.operation))
            receivers_.push_back({comp->Id(), op});
    }
    if (receivers_.empty()) {
        std::string key = c.Name() + "/" + e.operation;
        // Warned once per clip and operation, not each time the event comes round.
        if (std::find(warnedEvents_.begin(), warnedEvents_.end(), key) == warnedEvents_.end()) {
            warnedEvents_.push_back(key);
            Log::Warning("Animation event '" + e.operation + "' of clip '" + c.Name() + "' on '" + Name() +
                         "' has no receiver" + (e.component.empty() ? "" : " of type " + e.component));
        }
        // A lack of receivers is no reason to stop; the frame's other events are still sent.
        return true;
    }
    for (const Receiver& r : receivers_) {
        // Looked up again by id, since an earlier receiver may have destroyed this one.
        if (Object* target = Object::Resolve(r.target)) r.op->call(target, e.argument);
        // An operation may switch this animator off; false then makes FireEvents drop the frame's
        // remaining events.
        if (!IsActiveAndEnabled()) return false;
    }
    return true;
}

}  // namespace Platform
