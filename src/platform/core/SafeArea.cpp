/*
 * Keeps the screen insets as they were given and converts them to pixels on request. Set stores
 * them unchanged; Pixels reads the screen size at each call, so fractions follow a resize. Parse
 * only fills its output and does not touch the stored insets.
 */
#include "platform/core/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Time.h"

namespace Platform {

namespace {
SafeArea::Insets gGiven;

// On a screen 1000 pixels high 0.05 becomes 50 pixels, while 1 means one pixel, not the full
// height.
float ToPixels(float given, int extent) {
    return given < 1.0f ? given * static_cast<float>(extent) : given;
}
}  // namespace

void SafeArea::Set(const Insets& given) {
    gGiven = given;
}
const SafeArea::Insets& SafeArea::Given() {
    return gGiven;
}

SafeArea::Insets SafeArea::Pixels() {
    const int w = Screen::Width(), h = Screen::Height();
    Insets p{ToPixels(gGiven.top, h), ToPixels(gGiven.bottom, h), ToPixels(gGiven.left, w),
             ToPixels(gGiven.right, w)};
    // Insets that would meet or cross leave a pixel between them, shared in their proportion.
    auto fit = [](float& a, float& b, int extent) {
        // With an extent of 101 and insets of 150 and 50, room is 100 and k is 0.5, leaving 75 and
        // 25.
        const float room = std::max(0.0f, static_cast<float>(extent) - 1.0f);
        if (a + b > room && a + b > 0.0f) {
            const float k = room / (a + b);
            a *= k;
            b *= k;
        }
    };
    fit(p.top, p.bottom, h);
    fit(p.left, p.right, w);
    return p;
}

bool SafeArea::Parse(const std::string& text, Insets& out, std::string& error) {
    float v[4] = {};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // The first three numbers must be followed by a comma and the fourth must not, so both
        // three and five numbers fail.
        if ((i < 3) == (comma == std::string::npos)) {
            error = "needs four numbers T,B,L,R, not '" + text + "'";
            return false;
        }
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const double d = part.empty() ? NAN : std::strtod(part.c_str(), &end);
        // Comparing `end` with the end of the part rejects trailing text such as "12px".
        if (part.empty() || end != part.c_str() + part.size() || !std::isfinite(d) || d < 0.0 ||
            d > 100000.0) {
            error = "needs numbers of at least 0 (pixels, or a fraction below 1), not '" + part + "'";
            return false;
        }
        v[i] = static_cast<float>(d);
        start = comma + 1;
    }
    // Written only once all four numbers have passed, so a fault leaves `out` as it was.
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace Platform
