#pragma once

namespace Platform {

// The state of a progression (a level) reported with a progression event.
enum class ProgressionStatus { Undefined, Start, Complete, Fail };

// "undefined", "start", "complete" or "fail".
const char* ProgressionStatusName(ProgressionStatus status);

}  // namespace Platform
