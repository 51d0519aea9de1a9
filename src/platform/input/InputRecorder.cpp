/*
 * Writes applied events and frame lengths as script lines to a file, one finger's touches at a
 * time. Open truncates the file, Write and WriteFrame append lines to the stream's buffer, and
 * Flush pushes them out and checks for errors. Once a flush fails, failed_ turns the writing
 * methods into no-ops until the next Open.
 */
#include "platform/input/InputRecorder.h"

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"

namespace Platform {

bool InputRecorder::Open(const std::string& path, std::string& error) {
    Close();
    out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_) {
        error = "input recording '" + path + "' can't be created";
        return false;
    }
    path_ = path;
    finger_.reset();
    failed_ = false;
    return true;
}

void InputRecorder::Close() {
    if (!out_.is_open()) return;
    // Flushing before the close lets a last write error reach the log.
    Flush();
    out_.close();
}

void InputRecorder::Write(float t, const InputEvent& e) {
    if (!out_.is_open() || failed_) return;
    switch (e.type) {
        case InputEventType::TouchDown:
            if (finger_) {
                if (!warnedFinger_)
                    Log::Warning("input recording '" + path_ + "': only one finger is recorded");
                warnedFinger_ = true;
                return;
            }
            finger_ = e.finger;
            break;
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            // An empty finger_ compares unequal to every number, so moves and lifts with no
            // recorded touch end here, as do those of other fingers.
            if (finger_ != e.finger) return;
            if (e.type == InputEventType::TouchUp) finger_.reset();
            break;
        case InputEventType::TouchCancel:
            if (finger_ != e.finger) return;
            if (!warnedCancel_)
                Log::Warning("input recording '" + path_ + "': a cancelled touch can't be recorded");
            warnedCancel_ = true;
            finger_.reset();
            return;
        default:
            break;
    }
    out_ << InputScript::FormatLine(t, e) << '\n';
}

void InputRecorder::WriteFrame(float t, float dt) {
    if (!out_.is_open() || failed_) return;
    out_ << InputScript::FormatFrameLine(t, dt) << '\n';
}

void InputRecorder::Flush() {
    if (!out_.is_open() || failed_) return;
    out_.flush();
    if (!out_) {
        failed_ = true;
        Log::Error("input recording '" + path_ + "' can't be written; recording stopped");
    }
}

}  // namespace Platform
