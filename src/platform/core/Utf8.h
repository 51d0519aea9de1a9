#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// UTF-8 one code point at a time. Malformed input (a stray or truncated byte, an overlong form, a
// surrogate, a value past U+10FFFF) decodes as U+FFFD and moves on by one byte, so no input is
// ever lost or read past its end.
class Utf8 {
public:
    // The code point starting at s[i]; advances i. Requires i < s.size().
    static uint32_t Decode(std::string_view s, size_t& i);
    static void Append(std::string& out, uint32_t codepoint);
};

}  // namespace Platform
