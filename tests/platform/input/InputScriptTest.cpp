/*
 * Checks that script text, one JSON object a line, becomes a list of timed events, and that each
 * kind of bad line is refused with its place and its fault. Parse works on the whole text and
 * carries along the last time and what is held down, so a line can be wrong only because of those
 * before it. Load does the same from a file and uses the path as the name in its errors. The last
 * test sends FormatLine's output back through Parse, which ties the recorder's format to the
 * reader's.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

using Platform::InputEvent;
using Platform::InputScript;

namespace {

std::vector<InputScript::Entry> ParseOk(const std::string& text) {
    std::string error;
    auto entries = InputScript::Parse(text, "test.jsonl", error);
    EXPECT_TRUE(entries.has_value()) << error;
    // A failed parse is reported above and becomes an empty list, so the caller's checks fail on
    // the size instead of reading an empty optional.
    return entries ? *entries : std::vector<InputScript::Entry>{};
}

}  // namespace

TEST(InputScript, ReadsEveryTypeOfLine) {
    auto entries = ParseOk(
        "{\"t\": 0, \"type\": \"touch_down\", \"x\": 0.5, \"y\": 0.25}\n"
        "{\"t\": 0.1, \"type\": \"touch_move\", \"x\": 0.6, \"y\": 0.3}\r\n"
        "\n"
        "   \n"
        "{\"t\": 0.2, \"type\": \"touch_up\", \"x\": 0.7, \"y\": 1}\n"
        "{\"t\": 0.2, \"type\": \"mouse_move\", \"x\": 0, \"y\": 0}\n"
        "{\"t\": 0.3, \"type\": \"mouse_down\", \"x\": 1, \"y\": 0.5}\n"
        "{\"t\": 0.4, \"type\": \"mouse_up\", \"x\": 1, \"y\": 0.5}\n"
        "{\"type\": \"key_down\", \"key\": \"m\", \"t\": 0.5}\n"
        "{\"t\": 0.6, \"type\": \"key_up\", \"key\": \"M\"}\n"
        "{\"t\": 0.7, \"type\": \"key_down\", \"key\": \"left\"}\n"
        "{\"t\": 0.8, \"type\": \"joystick\", \"x\": -1, \"y\": 0.5}");
    ASSERT_EQ(entries.size(), 10u);
    // Key names come back in one spelling, \"m\" as \"M\" and \"left\" as \"Left\". The mouse
    // moves here with no button down, which a touch may not do.
    std::vector<InputEvent> expected = {
        InputEvent::TouchDown(0.5, 0.25), InputEvent::TouchMove(0.6, 0.3), InputEvent::TouchUp(0.7, 1),
        InputEvent::MouseMove(0, 0),      InputEvent::MouseDown(1, 0.5),   InputEvent::MouseUp(1, 0.5),
        InputEvent::KeyDown("M"),         InputEvent::KeyUp("M"),          InputEvent::KeyDown("Left"),
        InputEvent::Joystick(-1, 0.5),
    };
    std::vector<int> lines = {1, 2, 5, 6, 7, 8, 9, 10, 11, 12};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].event, expected[i]) << "entry " << i;
        EXPECT_EQ(entries[i].line, lines[i]) << "entry " << i;
    }
    EXPECT_FLOAT_EQ(entries[1].t, 0.1f);
    EXPECT_FLOAT_EQ(entries[9].t, 0.8f);
}

TEST(InputScript, EmptyScriptHasNoEvents) {
    // No events is a valid result and not an error; ParseOk would have reported a failed parse.
    EXPECT_TRUE(ParseOk("").empty());
}

TEST(InputScript, BadLinesNameTheLineAndTheFault) {
    // A good line that leaves a touch down; its newline lets a case append the line that then goes
    // wrong.
    const std::string down = "{\"t\": 0, \"type\": \"touch_down\", \"x\": 0.5, \"y\": 0.5}\n";
    struct Case {
        std::string text;
        // Counted from 1. When two lines clash this is the later one, and the message may name the
        // earlier.
        int line;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"{\"t\": 0, \"type\": \"touch_down\", \"x\": 0.5, \"y\": 0.5", 1, "not valid JSON"},
        {"\n[1, 2]", 2, "expected one JSON object"},
        {"{\"type\": \"touch_down\", \"x\": 0.5, \"y\": 0.5}", 1, "missing \"t\""},
        {"{\"t\": -1, \"type\": \"touch_down\", \"x\": 0.5, \"y\": 0.5}", 1,
         "\"t\" must be a number of seconds"},
        {"{\"t\": \"soon\", \"type\": \"touch_down\", \"x\": 0.5, \"y\": 0.5}", 1, "\"t\" must be a number"},
        {"{\"t\": 0}", 1, "missing \"type\""},
        {"{\"t\": 0, \"type\": \"tuch_down\", \"x\": 0.5, \"y\": 0.5}", 1, "unknown type \"tuch_down\""},
        {"{\"t\": 0, \"type\": \"touch_down\", \"y\": 0.5}", 1, "missing \"x\""},
        {"{\"t\": 0, \"type\": \"touch_down\", \"x\": \"middle\", \"y\": 0.5}", 1,
         "\"x\" must be a number from 0 to 1"},
        {"{\"t\": 0, \"type\": \"mouse_move\", \"x\": 540, \"y\": 0.5}", 1, "\"x\" is 540, outside 0..1"},
        {"{\"t\": 0, \"type\": \"joystick\", \"x\": 0, \"y\": -1.5}", 1, "\"y\" is -1.5, outside -1..1"},
        {"{\"t\": 0, \"type\": \"touch_down\", \"x\": 0.5, \"y\": 0.5, \"finger\": 1}", 1,
         "unexpected field \"finger\" in a touch_down line"},
        {"{\"t\": 0, \"type\": \"key_down\", \"key\": \"M\", \"x\": 0}", 1, "unexpected field \"x\""},
        {"{\"t\": 0, \"type\": \"key_down\"}", 1, "missing \"key\""},
        {"{\"t\": 0, \"type\": \"key_down\", \"key\": 7}", 1, "\"key\" must be a key name"},
        {"{\"t\": 0, \"type\": \"key_down\", \"key\": \"Hyperspace\"}", 1, "unknown key \"Hyperspace\""},
        {"{\"t\": 1, \"type\": \"mouse_move\", \"x\": 0, \"y\": 0}\n{\"t\": 0.5, \"type\": \"mouse_move\", "
         "\"x\": 0, \"y\": 0}",
         2, "\"t\" is 0.5, earlier than the line before (1)"},
        {"{\"t\": 0, \"type\": \"touch_move\", \"x\": 0.5, \"y\": 0.5}", 1,
         "touch_move without a touch_down"},
        {"{\"t\": 0, \"type\": \"touch_up\", \"x\": 0.5, \"y\": 0.5}", 1, "touch_up without a touch_down"},
        {down + down, 2, "touch_down while a touch is already down (since line 1)"},
        {down + "{\"t\": 0, \"type\": \"touch_up\", \"x\": 0.5, \"y\": 0.5}\n" +
             "{\"t\": 0, \"type\": \"touch_move\", \"x\": 0.5, \"y\": 0.5}",
         3, "touch_move without a touch_down"},
        {"{\"t\": 0, \"type\": \"mouse_up\", \"x\": 0.5, \"y\": 0.5}", 1, "mouse_up without a mouse_down"},
        {"{\"t\": 0, \"type\": \"mouse_down\", \"x\": 0.5, \"y\": 0.5}\n{\"t\": 0, \"type\": \"mouse_down\", "
         "\"x\": 0.5, \"y\": 0.5}",
         2, "mouse_down while the mouse button is already down (since line 1)"},
        {"{\"t\": 0, \"type\": \"key_down\", \"key\": \"A\"}\n{\"t\": 0, \"type\": \"key_down\", \"key\": "
         "\"a\"}",
         2, "key_down of \"A\", which is already down (since line 1)"},
        {"{\"t\": 0, \"type\": \"key_up\", \"key\": \"Return\"}", 1,
         "key_up of \"Return\", which is not down"},
        {"{\"t\": 0, \"type\": \"frame\"}", 1, "missing \"dt\""},
        {"{\"t\": 0, \"type\": \"frame\", \"dt\": 0}", 1, "\"dt\" must be a number of seconds above 0"},
        {"{\"t\": 0, \"type\": \"frame\", \"dt\": 2.5}", 1, "at most 1"},
        {"{\"t\": 0, \"type\": \"frame\", \"dt\": 0.016, \"x\": 0}", 1,
         "unexpected field \"x\" in a frame line"},
        // A length that rounds to a float 0 would turn the line into an event (a phantom move).
        {"{\"t\": 0, \"type\": \"frame\", \"dt\": 1e-50}", 1, "(0.000001 at least)"},
        {"{\"t\": 1e400, \"type\": \"frame\", \"dt\": 0.016}", 1, "number overflow"},
        {"{\"t\": 1e300, \"type\": \"frame\", \"dt\": 0.016}", 1, "\"t\" must be a number of seconds"},
        {"{\"t\": 0, \"type\": " + std::string(50, '[') + std::string(50, ']') + "}", 1,
         "nested deeper than"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto entries = InputScript::Parse(c.text, "moves.jsonl", error);
        EXPECT_FALSE(entries.has_value()) << c.text;
        std::string where = "input script 'moves.jsonl' line " + std::to_string(c.line) + ": ";
        // With a start position of 0, rfind matches only at the very beginning, so the place must
        // open the message.
        EXPECT_EQ(error.rfind(where, 0), 0u) << "error: " << error << "\nscript: " << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << "error: " << error << "\nexpected: " << c.fault;
    }
}

TEST(InputScript, UnreadableFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/dir/script.jsonl", error).has_value());
    EXPECT_EQ(error, "input script '/nonexistent/dir/script.jsonl' can't be read");
}

TEST(InputScript, LoadsAFile) {
    std::string path = ::testing::TempDir() + "input_script_load.jsonl";
    {
        // The block closes the stream, so the text is on disk before Load reads it.
        std::ofstream out(path);
        out << "{\"t\": 0.25, \"type\": \"key_down\", \"key\": \"F5\"}\n";
    }
    std::string error;
    auto entries = InputScript::Load(path, error);
    ASSERT_TRUE(entries.has_value()) << error;
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].event, InputEvent::KeyDown("F5"));
    std::remove(path.c_str());
}

// What the recorder writes must read back as exactly the same time and event.
TEST(InputScript, FormattedLinesReadBackExactly) {
    std::vector<float> times;
    float t = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        // Adding up rounded steps gives times with no short decimal form, up to about 33 seconds,
        // so a writer that printed too few digits would be caught.
        t += 1.0f / 60.0f;  // the engine's own accumulation of frame times
        times.push_back(t);
    }
    times.push_back(0.0f);
    times.push_back(1234.5677f);
    // Each of these can open a script, since a lone up or touch move would be refused. The values
    // are awkward on purpose: thirds with no exact decimal, a key name with a space, and a quote
    // that has to be escaped in JSON.
    std::vector<InputEvent> events = {
        InputEvent::TouchDown(540.0 / 1080.0, 1.0 - 1379.0 / 1920.0),
        InputEvent::MouseMove(1.0 / 3.0, 2.0 / 3.0),
        InputEvent::KeyDown("Left Shift"),
        InputEvent::KeyDown("\""),
        InputEvent::Joystick(-0.70710678118654757, 0.1),
    };
    for (float time : times)
        for (const InputEvent& e : events) {
            std::string line = InputScript::FormatLine(time, e);
            std::string error;
            // A key line alone may name a key that is "already down" only in a longer script.
            auto entries = InputScript::Parse(line, "roundtrip", error);
            ASSERT_TRUE(entries.has_value()) << error << "\n" << line;
            ASSERT_EQ(entries->size(), 1u);
            // Exact equality, not nearness: a replay has to see the same float the recording saw.
            EXPECT_EQ((*entries)[0].t, time) << line;
            InputEvent back = (*entries)[0].event;
            // A line has no field for the finger, so it is copied over and the comparison covers
            // what the line does carry.
            if (e.type == Platform::InputEventType::TouchDown) back.finger = e.finger;
            EXPECT_EQ(back, e) << line;
        }
    // A cancelled touch has no line of its own in a script, and the empty string says so.
    EXPECT_EQ(InputScript::FormatLine(1.0f, InputEvent::TouchCancel(0.5, 0.5)), "");
}
