#pragma once
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/DataAsset.h"
#include "platform/core/FieldCodec.h"

namespace Platform {

class TypeRegistry;

// A piece of animation as data (assets/data/<Name>.json, type "AnimationClip"): curves over clip
// time (seconds) for properties of the animated object and its descendants, and events that call
// registered operations at moments of the clip. Shared read-only, like every data asset.
//
//   {"type": "AnimationClip", "fields": {
//     "length": 2, "loop": false,
//     "tracks": [
//       {"path": "Hull", "property": "Position", "y": [[0, 0], [1, 0.2], [2, 0]]},
//       {"path": "Hull", "property": "Rotation", "z": "EaseInOut"},
//       {"path": "Flag", "property": "Active", "curve": [[0, 0], [1.5, 1]]},
//       {"path": "Sail", "property": "BlendShape", "index": 0, "curve": [[0, 0], [2, 100]]},
//       {"path": "Logo", "property": "Alpha", "curve": "Linear"}],
//     "events": [{"time": 1.5, "operation": "CallIsland"},
//                {"time": 2, "operation": "SetCount", "component": "Counter", "int": 3}]}}
//
// Properties: Position (local, world units), Rotation (local Euler degrees, see Quaternion.h),
// Scale (local) with per-axis curves "x", "y", "z" (an absent axis is not animated); Alpha (0..1,
// through IAlphaTarget), Active (the object's active flag: on while the stepped curve is above 0.5)
// and BlendShape (weight 0..100 of shape "index", through IBlendShapeTarget) with one "curve".
// "path" is a "/"-separated path of child names from the animated object ("" is the object).
// An event calls its operation on every component of the animated object whose registered type has
// it (only on components of type "component" when that is given), with the optional argument
// "int", "float", "string" or "bool".
class AnimationClip final : public DataAsset {
public:
    enum class Property { Position, Rotation, Scale, Alpha, Active, BlendShape };

    struct Track : AuthoredRecord {
        std::string path;
        Property property = Property::Position;
        AnimationCurve x, y, z;
        AnimationCurve curve;
        int index = 0;

        bool IsVector() const {
            return property == Property::Position || property == Property::Rotation ||
                   property == Property::Scale;
        }
        int ChannelCount() const { return IsVector() ? 3 : 1; }
        // Channel c of a vector property (x, y, z) or the one curve; empty when not animated.
        const AnimationCurve& Channel(int c) const {
            if (!IsVector()) return curve;
            return c == 0 ? x : c == 1 ? y : z;
        }
    };

    struct Event {
        float time = 0.0f;  // clip seconds, 0..length
        std::string operation;
        std::string component;  // empty: every component that has the operation
        AuthoredArgument argument;
    };

    static void Register(TypeRegistry& r);

    // Authored. A negative length (the default) means: the time of the last key or event.
    float length = -1.0f;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Event> events;  // sorted by time once loaded

    float Length() const { return length; }
    bool Loops() const { return loop; }
    // The clip time shown at `stateTime` seconds after the clip started: wrapped when looping,
    // otherwise held at the end.
    float ClipTime(float stateTime) const;

    // Derives the length, sorts the events and checks the tracks. Returns an error message, or ""
    // when the clip is sound. Loading calls it; code that builds a clip calls it before use.
    std::string Finish();
    void OnLoaded(LoadContext& ctx) override;
};

template <>
struct FieldCodec<AnimationClip::Event> {
    static void Read(const nlohmann::json& j, AnimationClip::Event& out, LoadContext& ctx);
};

}  // namespace Platform
