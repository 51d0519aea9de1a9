/*
 * Turns an authored animation controller into a checked form in which names have been resolved to
 * list positions. Registration exposes the authored fields, a custom codec reads parameters, and
 * the load hook runs a validation pass over the result. That pass stops at the first problem and
 * returns its text, with an empty text meaning success. Resolved positions refer to the lists as
 * they stood, so the pass has to run again after parameters, states or transitions change.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <map>

#include "platform/core/TypeRegistry.h"

namespace Platform {

using nlohmann::json;

namespace {
const char* KindName(AnimatorController::ParameterKind k) {
    switch (k) {
        case AnimatorController::ParameterKind::Float:
            return "Float";
        case AnimatorController::ParameterKind::Int:
            return "Int";
        case AnimatorController::ParameterKind::Bool:
            return "Bool";
        case AnimatorController::ParameterKind::Trigger:
            return "Trigger";
    }
    // The switch has no default, so only a value outside the enumerators gets here.
    return "?";
}

// Equality tests are for Int alone; a Float can only be compared with Greater or Less. A Trigger
// takes If but not IfNot, so a transition cannot wait for a trigger to be unset.
bool ModeFits(AnimatorController::ConditionMode m, AnimatorController::ParameterKind k) {
    using M = AnimatorController::ConditionMode;
    using K = AnimatorController::ParameterKind;
    switch (k) {
        case K::Trigger:
            return m == M::If;
        case K::Bool:
            return m == M::If || m == M::IfNot;
        case K::Float:
            return m == M::Greater || m == M::Less;
        case K::Int:
            return m == M::Greater || m == M::Less || m == M::Equals || m == M::NotEquals;
    }
    return false;
}
}  // namespace

void AnimatorController::Register(TypeRegistry& r) {
    r.AddRecord<Condition>("AnimatorCondition")
        .Field("parameter", &Condition::parameter)
        .EnumField("mode", &Condition::mode,
                   {{"If", ConditionMode::If},
                    {"IfNot", ConditionMode::IfNot},
                    {"Greater", ConditionMode::Greater},
                    {"Less", ConditionMode::Less},
                    {"Equals", ConditionMode::Equals},
                    {"NotEquals", ConditionMode::NotEquals}})
        .Field("threshold", &Condition::threshold);
    r.AddRecord<Transition>("AnimatorTransition")
        .Field("from", &Transition::from)
        .Field("to", &Transition::to)
        .Field("conditions", &Transition::conditions)
        .Field("exitTime", &Transition::exitTime)
        .Field("blend", &Transition::blend)
        .Field("canTransitionToSelf", &Transition::canTransitionToSelf);
    r.AddRecord<State>("AnimatorState")
        .Field("name", &State::name)
        .Field("clip", &State::clip)
        .Field("speed", &State::speed);
    // The index fields and per-state transition lists are not registered, because Finish() derives
    // them. Parameters go through the FieldCodec at the end, since the type of "default" depends
    // on the kind.
    r.AddAsset<AnimatorController>("AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("defaultState", &AnimatorController::defaultState)
        .Field("transitions", &AnimatorController::transitions);
}

// Returns the first match, which Finish() relies on to detect duplicates.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Safe to repeat on the same lists, as derived data is rebuilt. After an error that data may be
// only partly built, so the controller must not be used.
std::string AnimatorController::Finish() {
    if (states.empty()) return "a controller needs at least one state";
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string& n = parameters[i].name;
        if (n.empty()) return "parameter " + std::to_string(i) + " has no name";
        // With the same name at 0 and 2, the lookup for 2 returns 0, and the mismatch reveals the
        // duplicate.
        if (FindParameter(n) != static_cast<int>(i)) return "parameter '" + n + "' is declared twice";
    }
    for (size_t i = 0; i < states.size(); ++i) {
        State& s = states[i];
        if (s.name.empty()) return "state " + std::to_string(i) + " has no name";
        if (s.name == "Any") return "\"Any\" is reserved for transitions from any state";
        if (FindState(s.name) != static_cast<int>(i)) return "state '" + s.name + "' is declared twice";
        // The negated comparison also rejects NaN, which a plain "speed < 0" would let through.
        // Zero is allowed.
        if (!(s.speed >= 0.0f) || !std::isfinite(s.speed))
            return "state '" + s.name + "': speed must be 0 or more";
        // Without this, a second run would append the same transition indices again.
        s.transitions.clear();
    }
    defaultIndex_ = defaultState.empty() ? 0 : FindState(defaultState);
    if (defaultIndex_ < 0) return "defaultState '" + defaultState + "' is not a state";
    anyTransitions_.clear();
    for (size_t i = 0; i < transitions.size(); ++i) {
        Transition& t = transitions[i];
        std::string where = "transition " + std::to_string(i) + " (" + t.from + " -> " + t.to + ")";
        // -1 can mean "Any" or an unknown name; the next check rejects the latter, so from there
        // on a negative index means "Any".
        t.fromIndex = t.from == "Any" ? -1 : FindState(t.from);
        if (t.from != "Any" && t.fromIndex < 0) return where + ": no state '" + t.from + "'";
        t.toIndex = FindState(t.to);
        if (t.toIndex < 0) return where + ": no state '" + t.to + "'";
        if (!(t.blend >= 0.0f) || !std::isfinite(t.blend)) return where + ": blend must be 0 or more seconds";
        // A negative exitTime means none is set, so even 0 is refused here.
        if (t.fromIndex < 0 && t.exitTime >= 0.0f) return where + ": a transition from Any has no exitTime";
        if (t.conditions.empty() && t.exitTime < 0.0f) return where + ": needs conditions or an exitTime";
        for (Condition& c : t.conditions) {
            c.parameterIndex = FindParameter(c.parameter);
            if (c.parameterIndex < 0) return where + ": no parameter '" + c.parameter + "'";
            ParameterKind kind = parameters[static_cast<size_t>(c.parameterIndex)].kind;
            if (!ModeFits(c.mode, kind))
                return where + ": this condition mode does not apply to the " + KindName(kind) +
                       " parameter '" + c.parameter + "'";
        }
        // Indices are appended in ascending order, so each list keeps the authored order, which
        // matters because the first passing transition fires. With 0 Idle -> Run, 1 Any -> Hit and
        // 2 Idle -> Jump, Idle gets {0, 2} and the shared list gets {1}.
        if (t.fromIndex < 0)
            anyTransitions_.push_back(static_cast<int>(i));
        else
            states[static_cast<size_t>(t.fromIndex)].transitions.push_back(static_cast<int>(i));
    }
    return "";
}

void AnimatorController::OnLoaded(LoadContext& ctx) {
    std::string error = Finish();
    if (!error.empty()) ctx.Fail(error);
}

void FieldCodec<AnimatorController::Parameter>::Read(const json& j, AnimatorController::Parameter& out,
                                                     LoadContext& ctx) {
    using K = AnimatorController::ParameterKind;
    static const std::map<std::string, K> kinds = {
        {"Float", K::Float}, {"Int", K::Int}, {"Bool", K::Bool}, {"Trigger", K::Trigger}};
    if (!j.is_object() || !j.contains("name") || !j.contains("kind"))
        ctx.Fail("a parameter needs \"name\" and \"kind\"");
    // Starts from a fresh value, so a missing "default" cannot leave anything from the previous
    // contents.
    out = AnimatorController::Parameter();
    FieldCodec<std::string>::Read(j["name"], out.name, ctx);
    // Read before the loop because the kind decides how "default" is parsed, wherever the keys
    // stand in the JSON.
    out.kind = ReadEnum(j["kind"], kinds, ctx);
    for (auto& [key, value] : j.items()) {
        if (key == "name" || key == "kind") continue;
        if (key != "default")
            ctx.Fail("parameter '" + out.name + "': unknown key '" + key + "' (name, kind, default)");
        switch (out.kind) {
            case K::Float:
                FieldCodec<float>::Read(value, out.defaultFloat, ctx);
                break;
            case K::Int:
                FieldCodec<int>::Read(value, out.defaultInt, ctx);
                break;
            case K::Bool:
                FieldCodec<bool>::Read(value, out.defaultBool, ctx);
                break;
            case K::Trigger:
                ctx.Fail("parameter '" + out.name + "': a trigger has no default (it starts unset)");
        }
    }
}

}  // namespace Platform
