/*
 * Evaluates float curves through keys and reads them from JSON. The codec accepts a preset name,
 * an array of keys or an object with wrap modes; ReadKeys fills in tangents that were not given
 * and hands ordered keys to the constructor. Evaluation brings the time into the key range, finds
 * the surrounding pair of keys with PieceAt, then interpolates or steps between them. PieceAt and
 * SearchPiece need at least two keys, so the evaluators answer for empty and single-key curves
 * before calling them.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

namespace Platform {

using nlohmann::json;

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    for (size_t i = 1; i < keys_.size(); ++i)
        assert(keys_[i].time > keys_[i - 1].time && "curve keys out of order");
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Flat tangents at both ends leave only the value terms: a quarter of the way from 0 to 1 the
// result is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({{0.0f, value, 0.0f, 0.0f}});
}

bool AnimationCurve::FromPreset(const std::string& name, AnimationCurve& out) {
    // Hermite pieces with these tangents are exactly the polynomials named in the header.
    if (name == "Linear")
        out = Linear(0, 0, 1, 1);
    else if (name == "EaseInOut")
        out = EaseInOut(0, 0, 1, 1);
    else if (name == "EaseIn")
        out = AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
    else if (name == "EaseOut")
        out = AnimationCurve({{0, 0, 2, 2}, {1, 1, 0, 0}});
    else if (name == "Arc")
        out = AnimationCurve({{0, 0, 4, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, -4}});
    else if (name == "Zero")
        out = Constant(0);
    else if (name == "One")
        out = Constant(1);
    else
        return false;
    return true;
}

// At an end key lo or hi stays on the key itself, so the slope is one-sided. Keys (0, 0), (1,
// 0.2), (2, 0) get 0.2, 0 and -0.2. Neighbouring key times must differ, or the division is by
// zero.
float AnimationCurve::SmoothTangent(const std::vector<Key>& keys, size_t i) {
    if (keys.size() < 2) return 0.0f;
    size_t lo = i == 0 ? 0 : i - 1;
    size_t hi = i + 1 < keys.size() ? i + 1 : i;
    return (keys[hi].value - keys[lo].value) / (keys[hi].time - keys[lo].time);
}

float AnimationCurve::Wrap(float time) const {
    float first = keys_.front().time, last = keys_.back().time;
    float span = last - first;
    if (!(time == time)) return first;  // NaN: the start, never a poisoned result
    if (time >= first && time <= last) return time;
    WrapMode mode = time < first ? preWrap_ : postWrap_;
    // An infinite time is clamped whatever the mode, because fmod of infinity is NaN. A zero span
    // would make fmod's divisor zero.
    if (mode == WrapMode::Clamp || span <= 0.0f || !std::isfinite(time)) return std::clamp(time, first, last);
    if (mode == WrapMode::Loop) {
        // fmod keeps the sign of its first operand, so times before the first key come out
        // negative and are shifted up by one span. With keys from 1 to 3, time 0.5 gives -0.5,
        // then 1.5, and returns 2.5.
        float u = std::fmod(time - first, span);
        if (u < 0.0f) u += span;
        return first + u;
    }
    // One period is a pass forward and a pass back. With keys from 0 to 2, time 3 gives u = 3,
    // past the span, and is mirrored to 4 - 3 = 1.
    float period = 2.0f * span;
    float u = std::fmod(time - first, period);
    if (u < 0.0f) u += period;
    return first + (u > span ? period - u : u);
}

namespace {
// First key later than `time`, minus one; the last key's time belongs to the last piece. Out of
// line, so that the walk of the few keys most curves have is inlined where they are evaluated.
[[gnu::noinline]] size_t SearchPiece(const std::vector<AnimationCurve::Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationCurve::Key& k) { return t < k.time; });
    size_t i = static_cast<size_t>(it - keys.begin());
    if (i == 0) return 0;
    // At the last key's time the search runs off the end, and i - 1 would name the last key, which
    // starts no piece. The cap returns the key before it.
    return std::min(i - 1, keys.size() - 2);
}
}  // namespace

inline size_t AnimationCurve::PieceAt(float time) const {
    if (keys_.size() > 8) [[unlikely]]
        return SearchPiece(keys_, time);
    // A curve of a few keys (most are) is walked from the start: for a time that is a number
    // (Wrap's are) the same piece as the search's.
    size_t i = 0;
    while (i + 2 < keys_.size() && keys_[i + 1].time <= time) ++i;
    assert(i == SearchPiece(keys_, time) && "the walk finds the search's piece");
    return i;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_[0].value;
    // A time within the keys is Wrap's answer as it stands (a NaN fails the test and goes there).
    float t = time >= keys_.front().time && time <= keys_.back().time ? time : Wrap(time);
    size_t i = PieceAt(t);
    const Key& a = keys_[i];
    const Key& b = keys_[i + 1];
    float dt = b.time - a.time;
    // s runs from 0 at a to 1 at b. The tangents are slopes per time unit, so they are multiplied
    // by dt below to fit this scale; without that, a curve's shape would change with the key
    // spacing.
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}

float AnimationCurve::EvaluateStepped(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_[0].value;
    float t = Wrap(time);
    // PieceAt gives the last key's time to the piece before it, so this case is answered here.
    // With keys (0, 0) and (1.5, 1), time 1.5 must give 1, not 0.
    if (t >= keys_.back().time) return keys_.back().value;
    return keys_[PieceAt(t)].value;
}

// ---------------------------------------------------------------- authoring

namespace {

AnimationCurve::WrapMode ReadWrap(const json& j, LoadContext& ctx) {
    static const std::map<std::string, AnimationCurve::WrapMode> names = {
        {"Clamp", AnimationCurve::WrapMode::Clamp},
        {"Loop", AnimationCurve::WrapMode::Loop},
        {"PingPong", AnimationCurve::WrapMode::PingPong}};
    return ReadEnum(j, names, ctx);
}

float FiniteNumber(const json& j, const std::string& what, LoadContext& ctx) {
    return AuthoredFloat(j, ctx, what + ": ");
}

AnimationCurve ReadKeys(const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        AnimationCurve preset;
        if (!AnimationCurve::FromPreset(j.get<std::string>(), preset))
            ctx.Fail("unknown curve preset '" + j.get<std::string>() +
                     "' (Linear, EaseIn, EaseOut, EaseInOut, Arc, Zero, One)");
        return preset;
    }
    if (!j.is_array()) ctx.Fail("a curve is a preset name, an array of keys or {\"keys\": ...}");
    std::vector<AnimationCurve::Key> keys(j.size());
    // These tell an authored tangent of 0 from one left out; both read 0 in the key itself.
    std::vector<bool> hasIn(j.size(), false), hasOut(j.size(), false);
    for (size_t i = 0; i < j.size(); ++i) {
        const json& k = j[i];
        std::string where = "key " + std::to_string(i);
        auto& key = keys[i];
        if (k.is_array()) {
            if (k.size() != 2 && k.size() != 4) ctx.Fail(where + ": expected [t, v] or [t, v, in, out]");
            key.time = FiniteNumber(k[0], where + " time", ctx);
            key.value = FiniteNumber(k[1], where + " value", ctx);
            if (k.size() == 4) {
                key.inTangent = FiniteNumber(k[2], where + " in-tangent", ctx);
                key.outTangent = FiniteNumber(k[3], where + " out-tangent", ctx);
                hasIn[i] = hasOut[i] = true;
            }
        } else if (k.is_object()) {
            if (!k.contains("t") || !k.contains("v")) ctx.Fail(where + ": needs \"t\" and \"v\"");
            for (auto& [name, value] : k.items()) {
                if (name == "t")
                    key.time = FiniteNumber(value, where + " \"t\"", ctx);
                else if (name == "v")
                    key.value = FiniteNumber(value, where + " \"v\"", ctx);
                else if (name == "in") {
                    key.inTangent = FiniteNumber(value, where + " \"in\"", ctx);
                    hasIn[i] = true;
                } else if (name == "out") {
                    key.outTangent = FiniteNumber(value, where + " \"out\"", ctx);
                    hasOut[i] = true;
                } else if (name == "tangent") {
                    // "tangent" is visited after "in" and "out", since the library's default
                    // object iterates its keys in sorted order, so it overrides them when both are
                    // given.
                    key.inTangent = key.outTangent = FiniteNumber(value, where + " \"tangent\"", ctx);
                    hasIn[i] = hasOut[i] = true;
                } else {
                    ctx.Fail(where + ": unknown key '" + name + "' (t, v, in, out, tangent)");
                }
            }
        } else {
            ctx.Fail(where + ": expected {\"t\": .., \"v\": ..} or [t, v]");
        }
        // Negated so that a NaN time would fail as well. Equal times are refused because a piece
        // of zero duration would divide by zero.
        if (i > 0 && !(key.time > keys[i - 1].time))
            ctx.Fail(where + ": keys must be in increasing time order");
    }
    // A second pass, because a smooth tangent needs the time and value of the following key, not
    // yet read in the first.
    for (size_t i = 0; i < keys.size(); ++i) {
        float smooth = AnimationCurve::SmoothTangent(keys, i);
        if (!hasIn[i]) keys[i].inTangent = smooth;
        if (!hasOut[i]) keys[i].outTangent = smooth;
    }
    return AnimationCurve(std::move(keys));
}

}  // namespace

void FieldCodec<AnimationCurve>::Read(const json& j, AnimationCurve& out, LoadContext& ctx) {
    if (!j.is_object()) {
        out = ReadKeys(j, ctx);
        return;
    }
    if (!j.contains("keys")) ctx.Fail("a curve object needs \"keys\"");
    AnimationCurve curve = ReadKeys(j["keys"], ctx);
    for (auto& [name, value] : j.items()) {
        if (name == "keys") continue;
        if (name == "wrap") {
            // "wrap" sorts after "preWrap" and "postWrap", so it is applied last and replaces them
            // when both are given.
            auto m = ReadWrap(value, ctx);
            curve.SetPreWrap(m);
            curve.SetPostWrap(m);
        } else if (name == "preWrap") {
            curve.SetPreWrap(ReadWrap(value, ctx));
        } else if (name == "postWrap") {
            curve.SetPostWrap(ReadWrap(value, ctx));
        } else {
            ctx.Fail("unknown curve key '" + name + "' (keys, wrap, preWrap, postWrap)");
        }
    }
    out = std::move(curve);
}

}  // namespace Platform
