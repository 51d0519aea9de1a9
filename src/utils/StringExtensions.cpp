/*
 * Character tests that scan the bytes in place and stop as soon as the answer is known.
 */
#include "utils/StringExtensions.h"

bool StringExtensions::ContainsExt(std::string_view stringA, std::string_view stringB) {
    for (char c : stringB)
        if (stringA.find(c) == std::string_view::npos) return false;
    return true;
}

// A null pointer gives false before the text is read.
bool StringExtensions::HasCharacter(const std::string* text) {
    return text && HasCharacter(std::string_view(*text));
}

bool StringExtensions::HasCharacter(std::string_view text) {
    return text.find_first_not_of(' ') != std::string_view::npos;
}
