/*
 * Loads animation clips and turns elapsed state time into clip time. Register tells the type
 * registry which authored fields fill a clip and its tracks, and the event codec reads an entry of
 * "events" with its optional argument. Once the fields are in, OnLoaded runs Finish, which checks
 * the tracks, settles the length and sorts the events; ClipTime and the event calls of a playing
 * clip rely on that result. Clips built in code do not pass through OnLoaded, so they need their
 * own call to Finish before they are played.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/TypeRegistry.h"

namespace Platform {

using nlohmann::json;

void AnimationClip::Register(TypeRegistry& r) {
    r.AddRecord<Track>("AnimationTrack")
        .Field("path", &Track::path)
        .EnumField("property", &Track::property,
                   {{"Position", Property::Position},
                    {"Rotation", Property::Rotation},
                    {"Scale", Property::Scale},
                    {"Alpha", Property::Alpha},
                    {"Active", Property::Active},
                    {"BlendShape", Property::BlendShape}})
        .Field("x", &Track::x)
        .Field("y", &Track::y)
        .Field("z", &Track::z)
        .Field("curve", &Track::curve)
        .Field("index", &Track::index);
    r.AddAsset<AnimationClip>("AnimationClip")
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("tracks", &AnimationClip::tracks)
        .Field("events", &AnimationClip::events);
}

namespace {
// std::fmod(x, y) for x > 0 and y > 0, every frame of a looping state. The remainder x - n * y is a
// float (fmod is exact), n * y is exact in a double (two 24-bit significands) and a double
// difference whose exact value is a float is that float: so x - n * y in doubles is fmod's bits
// once n is the true quotient, which the range check settles. A quotient too large to be exact,
// or a number that is not finite, takes fmod.
float LoopRemainder(float x, float y) {
    // The division can round a quotient just below a whole number up to it, so q may be off by
    // one; the branches below correct that. For x = 5 and y = 2, q is 2 and r is 5 - 2 * 2 = 1.
    const double q = std::floor(static_cast<double>(x) / static_cast<double>(y));
    // The negated test is also true for a NaN quotient, which a plain q >= limit would let
    // through.
    if (!(q < 16777216.0)) return std::fmod(x, y);
    double n = q;
    double r = static_cast<double>(x) - n * static_cast<double>(y);
    if (r < 0.0) {
        n -= 1.0;
        r = static_cast<double>(x) - n * static_cast<double>(y);
    } else if (r >= static_cast<double>(y)) {
        n += 1.0;
        r = static_cast<double>(x) - n * static_cast<double>(y);
    }
    if (!(r >= 0.0 && r < static_cast<double>(y))) return std::fmod(x, y);
    const float remainder = static_cast<float>(r);
#ifndef NDEBUG
    const float plain = std::fmod(x, y);
    assert(std::memcmp(&remainder, &plain, sizeof plain) == 0 && "the remainder is fmod's");
#endif
    return remainder;
}
}  // namespace

// With a length of 2, a state time of 5 gives 1 when looping and 2 when not. Times at or before 0
// and clips without a length give 0, which also keeps a zero divisor away from LoopRemainder.
float AnimationClip::ClipTime(float stateTime) const {
    if (stateTime <= 0.0f) return 0.0f;
    if (length <= 0.0f) return 0.0f;
    if (!loop) return std::min(stateTime, length);
    return LoopRemainder(stateTime, length);
}

// Stops at the first fault and returns its message, so a failed clip may be left with its length
// and event order not yet settled.
std::string AnimationClip::Finish() {
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Track& t = tracks[i];
        std::string where =
            "track " + std::to_string(i) + " (" + (t.path.empty() ? "the object" : "'" + t.path + "'") + ")";
        if (t.IsVector()) {
            if (!t.curve.Empty())
                return where +
                       ": a Position, Rotation or Scale track has \"x\", \"y\" and \"z\" curves, not "
                       "\"curve\"";
            if (t.x.Empty() && t.y.Empty() && t.z.Empty())
                return where + ": animates no axis (give \"x\", \"y\" or \"z\")";
        } else {
            if (!t.x.Empty() || !t.y.Empty() || !t.z.Empty())
                return where + ": only Position, Rotation and Scale tracks have axes; use \"curve\"";
            if (t.curve.Empty()) return where + ": needs a \"curve\"";
        }
        if (t.property == Property::BlendShape && t.index < 0)
            return where + ": a blend shape index is 0 or more";
    }
    // With keys ending at 2 and an event at 2.5 the derived length is 2.5. This must come before
    // the loop and event checks, which compare against the final length.
    if (length < 0.0f) {
        float end = 0.0f;
        for (const Track& t : tracks)
            for (int c = 0; c < t.ChannelCount(); ++c) end = std::max(end, t.Channel(c).EndTime());
        for (const Event& e : events) end = std::max(end, e.time);
        length = end;
    }
    if (loop && length <= 0.0f) return "a looping clip needs a length above 0";
    // Stable, so events with the same time keep their authored order and are called in it.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    for (const Event& e : events) {
        if (e.time < 0.0f || e.time > length)
            return "event '" + e.operation + "' at " + std::to_string(e.time) +
                   " s lies outside the clip (0 to " + std::to_string(length) + " s)";
    }
    return "";
}

void AnimationClip::OnLoaded(LoadContext& ctx) {
    std::string error = Finish();
    if (!error.empty()) ctx.Fail(error);
}

void FieldCodec<AnimationClip::Event>::Read(const json& j, AnimationClip::Event& out, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("time") || !j.contains("operation"))
        ctx.Fail("an event needs \"time\" and \"operation\"");
    // Starts from defaults so that nothing of an earlier value in out survives for keys the JSON
    // leaves out.
    out = AnimationClip::Event();
    int arguments = 0;
    for (auto& [key, value] : j.items()) {
        if (key == "time") {
            out.time = AuthoredFloat(value, ctx, "event \"time\": ");
        } else if (key == "operation" || key == "component") {
            if (!value.is_string() || value.get<std::string>().empty())
                ctx.Fail("event \"" + key + "\" must be a name");
            (key == "operation" ? out.operation : out.component) = value.get<std::string>();
        } else if (key == "int" && value.is_number_integer()) {
            out.argument = AuthoredInt(value, ctx, "event \"int\": ");
            ++arguments;
        } else if (key == "float" && value.is_number()) {
            // An authored 3 is accepted here too, since is_number covers integers; "int": 3.0
            // fails its own test above and ends in the mistyped branch.
            out.argument = AuthoredFloat(value, ctx, "event \"float\": ");
            ++arguments;
        } else if (key == "string" && value.is_string()) {
            out.argument = value.get<std::string>();
            ++arguments;
        } else if (key == "bool" && value.is_boolean()) {
            out.argument = value.get<bool>();
            ++arguments;
        } else {
            ctx.Fail("event: unknown or mistyped key '" + key +
                     "' (time, operation, component, int, float, string, bool)");
        }
    }
    if (arguments > 1) ctx.Fail("an event takes at most one argument");
}

}  // namespace Platform
