#pragma once
#include <fstream>
#include <optional>
#include <string>

#include "platform/input/InputEvent.h"

namespace Platform {

// Writes applied input events as an input script (see InputScript.h), so that playing the file
// applies the same events in the same order at the same game times.
// Scripts know one finger: the recorder writes the touches of one finger at a time (the first to
// touch down while none is recorded) and leaves out the others, with one warning in the log.
// Cancelled touches can't be written either (warned once). Lines reach the file at each Flush.
class InputRecorder {
public:
    // False with `error` set when the file can't be created.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return out_.is_open(); }
    void Close();
    // An event applied in the frame whose game time is t.
    void Write(float t, const InputEvent& e);
    // The frame at game time t, which lasted dt unscaled seconds; before that frame's events.
    void WriteFrame(float t, float dt);
    void Flush();

private:
    std::ofstream out_;
    std::string path_;
    std::optional<int> finger_;  // the finger whose touches are being written
    bool warnedFinger_ = false, warnedCancel_ = false, failed_ = false;
};

}  // namespace Platform
