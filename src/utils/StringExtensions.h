#pragma once
#include <string>
#include <string_view>

// Character tests on strings (bytes of UTF-8 text).
class StringExtensions {
public:
    // Every character of stringB occurs somewhere in stringA, in any order and number (a set
    // test, not a substring test; case counts). An empty stringB gives true.
    static bool ContainsExt(std::string_view stringA, std::string_view stringB);
    // Present, not empty, and holding a character other than the space (tabs and line breaks count).
    static bool HasCharacter(const std::string* text);
    static bool HasCharacter(std::string_view text);
};
