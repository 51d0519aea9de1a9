/*
 * Turns script text into checked entries, and events back into script lines. Load reads a file
 * within a size limit and hands its text to Parse, which cuts it into lines and gives each to
 * ParseLine, together with the time of the entry before and a record of what is still pressed.
 * ParseLine throws LineError at the first problem; Parse adds the source name and line number and
 * gives up the whole script. The Format functions go the other way and share the type table with
 * the parser, so both sides agree on names.
 */
#include "platform/input/InputScript.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/BoundedJson.h"
#include "platform/input/GamepadButtons.h"
#include "platform/input/KeyNames.h"

namespace Platform {

namespace {

struct TypeInfo {
    const char* name;
    InputEventType type;
};
// Read in both directions: by name when parsing, by type in TypeName. TouchCancel has no row,
// which is why TypeName returns null for it and FormatLine an empty string.
constexpr TypeInfo kTypes[] = {
    {"touch_down", InputEventType::TouchDown},     {"touch_move", InputEventType::TouchMove},
    {"touch_up", InputEventType::TouchUp},         {"mouse_down", InputEventType::MouseDown},
    {"mouse_move", InputEventType::MouseMove},     {"mouse_up", InputEventType::MouseUp},
    {"key_down", InputEventType::KeyDown},         {"key_up", InputEventType::KeyUp},
    {"joystick", InputEventType::Joystick},        {"gamepad_stick", InputEventType::GamepadStick},
    {"gamepad_down", InputEventType::GamepadDown}, {"gamepad_up", InputEventType::GamepadUp},
};

bool IsKey(InputEventType t) {
    return t == InputEventType::KeyDown || t == InputEventType::KeyUp;
}
bool IsButton(InputEventType t) {
    return t == InputEventType::GamepadDown || t == InputEventType::GamepadUp;
}

// Without a precision argument to_chars writes the shortest text that reads back as the same
// double, and it ignores the locale, so the decimal separator is a point as JSON demands.
std::string FormatNumber(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The shortest text that reads back as exactly this float through a double (as the parser reads it).
std::string FormatTime(float t) {
    // The shortest text for a float is tried first: 0.1f gives "0.1", where the same value widened
    // to double would give "0.10000000149011612".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, t);
    std::string s(buf, r.ptr);
    // The parser reads a double and then narrows it, so the value is rounded twice and could land
    // on a neighbouring float. When this check finds that, the longer double form is used, which
    // narrows back without change.
    if (static_cast<float>(std::strtod(s.c_str(), nullptr)) == t) return s;
    return FormatNumber(static_cast<double>(t));
}

// What the lines so far have left pressed, to reject lines that contradict them.
struct Pressed {
    // Zero means not pressed, which works because line numbers start at 1. The number itself is
    // kept for the "since line" part of messages.
    int touchLine = 0;
    int mouseLine = 0;
    std::map<std::string, int> keyLines;
    std::map<std::string, int> buttonLines;
};

// Carries only what is wrong with a line. It isn't derived from std::exception, so Parse has to
// catch it by its own type.
class LineError {
public:
    explicit LineError(std::string m) : message(std::move(m)) {}
    std::string message;
};

// Both bounds are inclusive. The range wording depends only on the sign of lo and the bounds are
// printed as whole numbers, so the messages fit just the two ranges in use, 0..1 and -1..1;
// another range needs new wording here.
double ReadCoordinate(const nlohmann::json& j, const char* field, double lo, double hi) {
    auto it = j.find(field);
    std::string range = lo < 0 ? "from -1 to 1" : "from 0 to 1";
    if (it == j.end()) throw LineError(std::string("missing \"") + field + "\" (a number " + range + ")");
    if (!it->is_number()) throw LineError(std::string("\"") + field + "\" must be a number " + range);
    double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        throw LineError(std::string("\"") + field + "\" is " + FormatNumber(v) + ", outside " +
                        std::to_string(int(lo)) + ".." + std::to_string(int(hi)));
    return v;
}

InputScript::Entry ParseLine(const std::string& text, int lineNo, float previousT, Pressed& pressed) {
    nlohmann::json j;
    try {
        // A line is one flat object; anything nested deeper is no event.
        j = ParseBoundedJson(text, /*ignoreComments=*/false, /*maxDepth=*/4);
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from json::exception, so it has to be caught first or its character
        // position would be lost in the general message.
        throw LineError("not valid JSON (at character " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::exception& e) {
        throw LineError(std::string("not readable (") + e.what() + ")");
    } catch (const JsonTooDeep& e) {
        throw LineError(e.what());
    }
    if (!j.is_object())
        throw LineError("expected one JSON object, such as {\"t\": 0.5, \"type\": \"touch_down\", ...}");

    InputScript::Entry entry;
    entry.line = lineNo;
    auto t = j.find("t");
    if (t == j.end()) throw LineError("missing \"t\" (seconds of game time)");
    // is_number comes first because get<double> on a string or object throws a JSON exception,
    // which Parse doesn't catch. The upper limit keeps the narrowing to float below within range.
    if (!t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0 ||
        t->get<double>() > static_cast<double>(FLT_MAX))
        throw LineError("\"t\" must be a number of seconds, 0 or more");
    entry.t = static_cast<float>(t->get<double>());
    // Compared after narrowing, as the game clock is a float: 1.00000001 followed by 1.0 passes,
    // since both become 1.0f. Equal times are allowed, and recordings rely on it, because a frame
    // line and that frame's events share one t.
    if (entry.t < previousT)
        throw LineError("\"t\" is " + FormatTime(entry.t) + ", earlier than the line before (" +
                        FormatTime(previousT) + ")");

    auto type = j.find("type");
    if (type == j.end()) throw LineError("missing \"type\"");
    // Frame lines are handled apart because they have no row in kTypes and carry no event.
    if (type->is_string() && type->get<std::string>() == "frame") {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "t" && it.key() != "type" && it.key() != "dt")
                throw LineError("unexpected field \"" + it.key() + "\" in a frame line");
        auto dt = j.find("dt");
        if (dt == j.end()) throw LineError("missing \"dt\" (the frame's length in seconds)");
        // A frame of a second or more is a stall, not a frame a replay should copy.
        // Below a microsecond a length is no frame: as a float it may even round to 0, which
        // would make the line an event.
        if (!dt->is_number() || !std::isfinite(dt->get<double>()) ||
            dt->get<double>() < InputScript::kMinFrameTime || dt->get<double>() > 1.0)
            throw LineError("\"dt\" must be a number of seconds above 0 (0.000001 at least) and at most 1");
        entry.frameTime = static_cast<float>(dt->get<double>());
        // Leaves `pressed` as it was, but Parse still takes this t as the lower bound for the next
        // line.
        return entry;
    }
    // Stays null for an unknown name and also for a type that isn't a string; dump() below can
    // print either, so one message serves both.
    const TypeInfo* info = nullptr;
    if (type->is_string())
        for (const TypeInfo& ti : kTypes)
            if (type->get<std::string>() == ti.name) info = &ti;
    if (!info) {
        std::string allowed;
        for (const TypeInfo& ti : kTypes) allowed += (allowed.empty() ? "" : ", ") + std::string(ti.name);
        throw LineError("unknown type " + type->dump() + " (expected one of " + allowed + ", frame)");
    }
    const std::string typeName = info->name;
    InputEvent& e = entry.event;
    e.type = info->type;

    // Refuses fields that don't belong to the type, so {"t":1,"type":"key_down","key":"M","x":0}
    // fails on "x". Missing fields are found afterwards, when each value is read.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool allowed = k == "t" || k == "type" ||
                       (IsKey(e.type)      ? k == "key"
                        : IsButton(e.type) ? k == "button"
                                           : (k == "x" || k == "y"));
        if (!allowed) throw LineError("unexpected field \"" + k + "\" in a " + typeName + " line");
    }

    if (IsKey(e.type)) {
        auto key = j.find("key");
        if (key == j.end()) throw LineError("missing \"key\" (a key name such as \"M\" or \"Left\")");
        if (!key->is_string()) throw LineError("\"key\" must be a key name such as \"M\" or \"Left\"");
        // The canonical name is stored, not the text of the line, so the press checks below and
        // the events themselves use one spelling per key. An empty result means the name is
        // unknown.
        e.key = KeyNames::Canonical(key->get<std::string>());
        if (e.key.empty()) throw LineError("unknown key " + key->dump());
    } else if (IsButton(e.type)) {
        auto button = j.find("button");
        if (button == j.end()) throw LineError("missing \"button\" (a gamepad button such as \"South\")");
        if (!button->is_string()) throw LineError("\"button\" must be a gamepad button such as \"South\"");
        e.key = GamepadButtons::Canonical(button->get<std::string>());
        if (e.key.empty())
            throw LineError("unknown gamepad button " + button->dump() + " (expected one of " +
                            GamepadButtons::NamesText() + ")");
    } else if (e.type == InputEventType::Joystick || e.type == InputEventType::GamepadStick) {
        e.x = ReadCoordinate(j, "x", -1.0, 1.0);
        e.y = ReadCoordinate(j, "y", -1.0, 1.0);
    } else {
        e.x = ReadCoordinate(j, "x", 0.0, 1.0);
        e.y = ReadCoordinate(j, "y", 0.0, 1.0);
    }

    auto since = [](int line) { return " (since line " + std::to_string(line) + ")"; };
    // Checks the line against what earlier lines left pressed, then updates that record. Mouse
    // moves and both kinds of stick line need no press before them and fall through to the
    // default.
    switch (e.type) {
        case InputEventType::TouchDown:
            if (pressed.touchLine)
                throw LineError("touch_down while a touch is already down" + since(pressed.touchLine));
            pressed.touchLine = lineNo;
            break;
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            if (!pressed.touchLine) throw LineError(typeName + " without a touch_down before it");
            if (e.type == InputEventType::TouchUp) pressed.touchLine = 0;
            break;
        case InputEventType::MouseDown:
            if (pressed.mouseLine)
                throw LineError("mouse_down while the mouse button is already down" +
                                since(pressed.mouseLine));
            pressed.mouseLine = lineNo;
            break;
        case InputEventType::MouseUp:
            if (!pressed.mouseLine) throw LineError("mouse_up without a mouse_down before it");
            pressed.mouseLine = 0;
            break;
        case InputEventType::KeyDown:
            // The maps are keyed by name, so different keys may be down together, while a touch or
            // the mouse button has room for one press only.
            if (auto k = pressed.keyLines.find(e.key); k != pressed.keyLines.end())
                throw LineError("key_down of \"" + e.key + "\", which is already down" + since(k->second));
            pressed.keyLines[e.key] = lineNo;
            break;
        case InputEventType::KeyUp:
            // erase returns how many entries it removed, so this one call both tests that the key
            // was down and releases it.
            if (!pressed.keyLines.erase(e.key))
                throw LineError("key_up of \"" + e.key + "\", which is not down");
            break;
        case InputEventType::GamepadDown:
            if (auto b = pressed.buttonLines.find(e.key); b != pressed.buttonLines.end())
                throw LineError("gamepad_down of \"" + e.key + "\", which is already down" +
                                since(b->second));
            pressed.buttonLines[e.key] = lineNo;
            break;
        case InputEventType::GamepadUp:
            if (!pressed.buttonLines.erase(e.key))
                throw LineError("gamepad_up of \"" + e.key + "\", which is not down");
            break;
        default:
            break;
    }
    return entry;
}

}  // namespace

const char* InputScript::TypeName(InputEventType type) {
    for (const TypeInfo& ti : kTypes)
        if (ti.type == type) return ti.name;
    return nullptr;
}

std::optional<std::vector<InputScript::Entry>> InputScript::Parse(std::string_view text,
                                                                  const std::string& sourceName,
                                                                  std::string& error) {
    std::vector<Entry> entries;
    Pressed pressed;
    float previousT = 0.0f;
    int lineNo = 0;
    size_t pos = 0;
    // `end + 1` steps over the line break, or past the end of the text after the last line, which
    // stops the loop. A final line break therefore adds no extra line, and a last line without one
    // is still read.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank lines are skipped, so numbers in messages match those of a text
        // editor.
        ++lineNo;
        // Accepts files with Windows line ends, as the text is read in binary and keeps its '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        try {
            entries.push_back(ParseLine(line, lineNo, previousT, pressed));
            previousT = entries.back().t;
        } catch (const LineError& e) {
            error = "input script '" + sourceName + "' line " + std::to_string(lineNo) + ": " + e.message;
            return std::nullopt;
        }
    }
    // Keys or touches still down at the end are no error, so a recording may stop in the middle of
    // a press. Empty text gives an empty list, not nullopt.
    return entries;
}

std::optional<std::vector<InputScript::Entry>> InputScript::Load(const std::string& path,
                                                                 std::string& error) {
    // Only a plain file: a directory reads as nothing, and a device or pipe may never end.
    std::error_code ec;
    // Follows symbolic links, so a link to a plain file is accepted. If the status can't be had,
    // the two type checks are skipped and the error is reported after the open attempt.
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::is_directory(status)) {
        error = "input script '" + path + "' is a directory, not a script file";
        return std::nullopt;
    }
    if (!ec && !std::filesystem::is_regular_file(status)) {
        error = "input script '" + path + "' is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        error = "input script '" + path + "' can't be read";
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    // The last block is usually shorter than the buffer: read then reports failure, but gcount is
    // above 0 and the bytes are still taken. The next read gets nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Tested after each block, so the text held in memory exceeds the limit by at most one
        // buffer before loading stops.
        if (text.size() > kMaxScriptBytes) {
            error = "input script '" + path + "' is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                    " MiB";
            return std::nullopt;
        }
    }
    // Reaching the end sets the fail and eof bits, not the bad bit, so this picks out real read
    // errors from a normal end.
    if (in.bad()) {
        error = "input script '" + path + "' can't be read";
        return std::nullopt;
    }
    return Parse(text, path, error);
}

std::string InputScript::FormatFrameLine(float t, float dt) {
    return "{\"t\":" + FormatTime(t) + ",\"type\":\"frame\",\"dt\":" + FormatTime(dt) + "}";
}

// For a touch_down at 1.5 with x 0.5 and y 0.25 the result is
// {"t":1.5,"type":"touch_down","x":0.5,"y":0.25}. The finger number is not written, so a caller
// has to keep the touches of different fingers apart.
std::string InputScript::FormatLine(float t, const InputEvent& e) {
    const char* type = TypeName(e.type);
    if (!type) return {};
    std::string line = "{\"t\":" + FormatTime(t) + ",\"type\":\"" + type + "\"";
    if (IsKey(e.type)) {
        // dump() adds the quotes and escapes characters such as a quote or backslash inside the
        // name.
        line += ",\"key\":" + nlohmann::json(e.key).dump();
    } else if (IsButton(e.type)) {
        line += ",\"button\":" + nlohmann::json(e.key).dump();
    } else {
        line += ",\"x\":" + FormatNumber(e.x) + ",\"y\":" + FormatNumber(e.y);
    }
    return line + "}";
}

}  // namespace Platform
