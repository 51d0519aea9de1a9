/*
 * Checks animation curves from their authored JSON form to the values they give. Most tests send
 * text through the field codec, as authored data would go, then evaluate the curve smoothly or in
 * steps; the last builds its keys directly to control their number and spacing. Malformed text has
 * to end in an authoring error, and odd times still have to give finite values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/AuthoringError.h"
#include "platform/core/LoadContext.h"

using namespace Platform;

namespace {

// The text must be valid JSON: a syntax error would throw the parser's own exception, not the
// AuthoringError that the malformed cases expect.
AnimationCurve Authored(const char* text) {
    LoadContext ctx;
    ctx.file = "test";
    AnimationCurve c;
    FieldCodec<AnimationCurve>::Read(nlohmann::json::parse(text), c, ctx);
    return c;
}

struct EvalCase {
    const char* curve;
    float time;
    float expected;
};

}  // namespace

TEST(AnimationCurve, EvaluatesAuthoredCurvesAndWrapModes) {
    // Values between keys follow a cubic Hermite piece. For [[0, 0], [1, 1], [2, 0]] at 0.5, the
    // first key's slope is 1 and the inner one's 0, giving 0.125 * 1 + 0.5 * 1 = 0.625. A key
    // written as four numbers is time, value, in slope, out slope, so an out slope of 2 gives 0.25
    // + 0.5 = 0.75. Loops count from the first key: with keys at 2 and 4, time 5 wraps to 3.
    const EvalCase cases[] = {
        // Presets are the polynomials they are named after.
        {R"("Linear")", 0.25f, 0.25f},
        {R"("EaseInOut")", 0.25f, 0.15625f},  // 3t^2 - 2t^3
        {R"("EaseIn")", 0.5f, 0.25f},
        {R"("EaseOut")", 0.5f, 0.75f},
        {R"("Arc")", 0.25f, 0.75f},  // 4t(1 - t)
        {R"("Arc")", 0.5f, 1.0f},
        {R"("Arc")", 1.0f, 0.0f},
        {R"("One")", 5.0f, 1.0f},
        {R"([])", 3.0f, 0.0f},
        // Clamp (the default) holds the end values.
        {R"("Linear")", -1.0f, 0.0f},
        {R"("Linear")", 2.0f, 1.0f},
        // Keys without tangents: two make a straight line; an inner key takes the slope through
        // its neighbours (0 here), the ends the slope towards their neighbour.
        {R"([[0, 0], [1, 2]])", 0.5f, 1.0f},
        {R"([[0, 0], [1, 1], [2, 0]])", 0.5f, 0.625f},
        {R"([[0, 0], [1, 5], [2, 3]])", 1.0f, 5.0f},
        {R"([[0, 0], [1, 5], [2, 3]])", 2.0f, 3.0f},
        {R"([{"t": 0, "v": 0, "out": 0}, {"t": 1, "v": 1, "in": 0}])", 0.25f, 0.15625f},
        {R"([[0, 0, 0, 2], [1, 1, 0, 0]])", 0.5f, 0.75f},
        // Keys need not start at 0.
        {R"([[2, 10], [4, 20]])", 3.0f, 15.0f},
        {R"({"keys": [[2, 10], [4, 20]], "wrap": "Loop"})", 5.0f, 15.0f},
        // Loop and ping-pong, both directions.
        {R"({"keys": "Linear", "wrap": "Loop"})", 1.25f, 0.25f},
        {R"({"keys": "Linear", "wrap": "Loop"})", -0.25f, 0.75f},
        {R"({"keys": "Linear", "wrap": "Loop"})", 7.5f, 0.5f},
        {R"({"keys": "Linear", "wrap": "PingPong"})", 1.25f, 0.75f},
        {R"({"keys": "Linear", "wrap": "PingPong"})", 2.5f, 0.5f},
        {R"({"keys": "Linear", "wrap": "PingPong"})", -0.25f, 0.25f},
        {R"({"keys": "Linear", "preWrap": "Clamp", "postWrap": "Loop"})", -1.0f, 0.0f},
        {R"({"keys": "Linear", "preWrap": "Clamp", "postWrap": "Loop"})", 1.5f, 0.5f},
        {R"({"keys": "Linear", "preWrap": "PingPong"})", 3.0f, 1.0f},
    };
    for (const EvalCase& c : cases)
        EXPECT_NEAR(Authored(c.curve).Evaluate(c.time), c.expected, 1e-5f) << c.curve << " at " << c.time;
}

TEST(AnimationCurve, SteppedEvaluationHoldsEachKeyUntilTheNext) {
    AnimationCurve c = Authored("[[0, 0], [1, 1], [2, 0]]");
    const float times[] = {-1.0f, 0.0f, 0.99f, 1.0f, 1.5f, 2.0f, 9.0f};
    // Before the first key its value holds, and after the last key the last value does; 0.99 still
    // gives 0 because nothing is interpolated.
    const float expected[] = {0, 0, 0, 1, 1, 0, 0};
    for (size_t i = 0; i < std::size(times); ++i)
        EXPECT_EQ(c.EvaluateStepped(times[i]), expected[i]) << times[i];
}

TEST(AnimationCurve, NonFiniteTimesGiveFiniteValues) {
    AnimationCurve c = Authored(R"({"keys": [[0, 3], [1, 4]], "wrap": "Loop"})");
    // Infinity has no remainder, so wrapping cannot place it even on a looping curve: it takes the
    // end value on its side, and NaN takes the first.
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::infinity()), 4.0f);
    EXPECT_EQ(c.Evaluate(-std::numeric_limits<float>::infinity()), 3.0f);
}

TEST(AnimationCurve, MalformedCurvesAreAuthoringErrors) {
    // Each entry parses as JSON, so the codec has to refuse it. Key times must strictly increase,
    // which rules out equal times as well as a step back.
    const char* bad[] = {
        R"("Bouncy")",
        R"(42)",
        R"([[1, 0], [0, 1]])",
        R"([[0, 0], [0, 1]])",
        R"([{"t": 0}])",
        R"([{"t": 0, "v": 0, "ease": 1}])",
        R"([[0]])",
        R"([[0, "one"]])",
        R"({"keys": "Linear", "wrap": "Spin"})",
        R"({"wrap": "Loop"})",
        R"({"keys": "Linear", "speed": 2})",
    };
    for (const char* text : bad) EXPECT_THROW(Authored(text), AuthoringError) << text;
}

// Short curves find their piece by walking the keys, long ones by a search: at every key's time,
// just before and just after it, both hold the key the time has reached.
TEST(AnimationCurve, EveryKeyCountFindsThePieceAtAndAroundEachKey) {
    for (int count : {2, 3, 8, 9, 20}) {
        std::vector<AnimationCurve::Key> keys;
        for (int k = 0; k < count; ++k)
            keys.push_back({0.37f * static_cast<float>(k * k + k), static_cast<float>(k), 0.0f, 0.0f});
        const AnimationCurve c(keys);
        for (int k = 0; k < count; ++k) {
            const float at = keys[static_cast<size_t>(k)].time;
            EXPECT_EQ(c.EvaluateStepped(at), static_cast<float>(k)) << count << " keys, key " << k;
            EXPECT_EQ(c.Evaluate(at), static_cast<float>(k)) << count << " keys, key " << k;
            if (k > 0) {
                // One float step before the key must still give the previous key.
                EXPECT_EQ(c.EvaluateStepped(std::nextafter(at, -1.0f)), static_cast<float>(k - 1))
                    << count << " keys, before key " << k;
            }
            if (k + 1 < count) {
                EXPECT_EQ(c.EvaluateStepped(std::nextafter(at, 1e9f)), static_cast<float>(k))
                    << count << " keys, after key " << k;
            }
        }
    }
}
