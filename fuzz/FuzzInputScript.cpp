// An input script: refused with one line or read; a script that reads is written back line by
// line and must read again as exactly the same entries (recordings replay exactly).
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/input/InputScript.h"

using Platform::InputScript;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto entries = InputScript::Parse(Fuzzing::Text(data, size), "fuzz.jsonl", error);
    if (!entries) return 0;
    std::string again;
    std::vector<const InputScript::Entry*> written;
    for (const InputScript::Entry& e : *entries) {
        std::string line = e.frameTime > 0 ? InputScript::FormatFrameLine(e.t, e.frameTime)
                                           : InputScript::FormatLine(e.t, e.event);
        if (line.empty()) continue;
        again += line + "\n";
        written.push_back(&e);
    }
    auto reread = InputScript::Parse(again, "again.jsonl", error);
    if (!reread || reread->size() != written.size()) std::abort();
    for (size_t i = 0; i < written.size(); ++i) {
        const InputScript::Entry& a = *written[i];
        const InputScript::Entry& b = (*reread)[i];
        if (a.t != b.t || a.frameTime != b.frameTime || a.event.type != b.event.type ||
            a.event.x != b.event.x || a.event.y != b.event.y || a.event.key != b.event.key)
            std::abort();
    }
    return 0;
}
