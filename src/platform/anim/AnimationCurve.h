#pragma once
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace Platform {

// A float function of time drawn through authored keys: between two keys a cubic Hermite piece
// using the left key's out-tangent and the right key's in-tangent (value units per time unit).
// Outside the keys' time range the wrap modes apply; within it, evaluation costs one binary search
// over the keys and allocates nothing.
//
// Authored forms (FieldCodec<AnimationCurve>):
//   "EaseInOut"                                     a preset over 0..1 (see FromPreset)
//   [{"t": 0, "v": 0}, {"t": 1, "v": 2, "in": 0}]   keys; "in"/"out" tangents, or "tangent" for both
//   [[0, 0], [0.5, 1], [1, 0]]                      keys as [t, v] or [t, v, in, out]
//   {"keys": <either of the above>, "wrap": "Loop"} or "preWrap"/"postWrap" separately
// A tangent that is not authored is chosen smoothly: the slope through the two neighbouring keys,
// or the slope towards the only neighbour at either end (so two keys give a straight line).
class AnimationCurve {
public:
    enum class WrapMode { Clamp, Loop, PingPong };
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    AnimationCurve() = default;
    // Keys in strictly increasing time order (asserted), tangents used as given.
    explicit AnimationCurve(std::vector<Key> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value);
    // Presets over time 0..1: "Linear" (t), "EaseIn" (t²), "EaseOut" (1 - (1 - t)²),
    // "EaseInOut" (smoothstep), "Arc" (4t(1 - t): 0 at both ends, 1 in the middle), "Zero", "One".
    // False for an unknown name.
    static bool FromPreset(const std::string& name, AnimationCurve& out);
    // The smooth tangent of key `index` as described above; 0 for a single key.
    static float SmoothTangent(const std::vector<Key>& keys, size_t index);

    // The curve's value at `time`. An empty curve is 0 everywhere, a single key is constant.
    float Evaluate(float time) const;
    // The value of the last key at or before `time` (after wrapping): a step function through the
    // keys, for on/off properties.
    float EvaluateStepped(float time) const;

    const std::vector<Key>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
    WrapMode PreWrap() const { return preWrap_; }
    WrapMode PostWrap() const { return postWrap_; }
    void SetPreWrap(WrapMode m) { preWrap_ = m; }
    void SetPostWrap(WrapMode m) { postWrap_ = m; }

private:
    // Maps `time` into the keys' range by the wrap modes.
    float Wrap(float time) const;
    // Index of the key that starts the piece holding `time` (which lies within the range).
    size_t PieceAt(float time) const;

    std::vector<Key> keys_;
    WrapMode preWrap_ = WrapMode::Clamp;
    WrapMode postWrap_ = WrapMode::Clamp;
};

template <>
struct FieldCodec<AnimationCurve> {
    static void Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& ctx);
};

}  // namespace Platform
