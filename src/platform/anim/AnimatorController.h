#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/DataAsset.h"
#include "platform/core/FieldCodec.h"

namespace Platform {

class TypeRegistry;

// An animation controller as data (assets/data/<Name>.json, type "AnimatorController"): the
// parameters an Animator keeps, the states (each plays one clip) and the transitions between them.
// Shared read-only; each Animator keeps its own parameter values and playback.
//
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Speed", "kind": "Float"}, {"name": "IsFishing", "kind": "Bool"},
//                    {"name": "TakeDamage", "kind": "Trigger"}, {"name": "Level", "kind": "Int", "default":
//                    2}],
//     "defaultState": "Idle",
//     "states": [{"name": "Idle", "clip": "FishIdle"}, {"name": "Hit", "clip": "FishHit", "speed": 1.5}],
//     "transitions": [
//       {"from": "Any", "to": "Hit", "conditions": [{"parameter": "TakeDamage", "mode": "If"}], "blend":
//       0.1},
//       {"from": "Hit", "to": "Idle", "exitTime": 1},
//       {"from": "Idle", "to": "Swim", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold":
//       0.1}]}]}}
//
// Condition modes: If / IfNot (bool true / false; If also for a trigger that is set), Greater /
// Less (float or int against "threshold"), Equals / NotEquals (int). A transition fires when all its
// conditions hold and, when it has an "exitTime" (normalised state time: 1 = one length of the clip),
// when the state's time has reached it (a looping state: crossed it in this frame). "from": "Any"
// transitions are tried first, then those of the current state, each list in authored order; the
// first that passes wins, and the triggers among its conditions are consumed. "blend" is the
// cross-fade in seconds (0: a cut). An Any transition does not restart the state it leads to unless
// "canTransitionToSelf" is true. "defaultState" defaults to the first state.
class AnimatorController final : public DataAsset {
public:
    enum class ParameterKind { Float, Int, Bool, Trigger };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Float;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    struct Condition : AuthoredRecord {
        std::string parameter;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0.0f;
        int parameterIndex = -1;  // resolved on load
    };
    struct Transition : AuthoredRecord {
        std::string from;  // a state name or "Any"
        std::string to;
        std::vector<Condition> conditions;
        float exitTime = -1.0f;  // negative: none
        float blend = 0.0f;      // seconds
        bool canTransitionToSelf = false;
        int fromIndex = -1;  // resolved on load; -1 for Any
        int toIndex = -1;
    };
    struct State : AuthoredRecord {
        std::string name;
        const AnimationClip* clip = nullptr;  // none: the state animates nothing
        float speed = 1.0f;
        std::vector<int> transitions;  // resolved on load: indices into `transitions`, authored order
    };

    static void Register(TypeRegistry& r);

    // Authored.
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::string defaultState;
    std::vector<Transition> transitions;

    int DefaultStateIndex() const { return defaultIndex_; }
    const std::vector<int>& AnyStateTransitions() const { return anyTransitions_; }
    // -1 when absent.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    // Resolves names and checks the whole controller. Returns an error message, or "" when sound.
    // Loading calls it; code that builds a controller calls it before use.
    std::string Finish();
    void OnLoaded(LoadContext& ctx) override;

private:
    int defaultIndex_ = 0;
    std::vector<int> anyTransitions_;
};

// {"name": "Speed", "kind": "Float" | "Int" | "Bool" | "Trigger", "default": <number or bool>}
template <>
struct FieldCodec<AnimatorController::Parameter> {
    static void Read(const nlohmann::json& j, AnimatorController::Parameter& out, LoadContext& ctx);
};

}  // namespace Platform
