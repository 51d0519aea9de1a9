/*
 * Turns authored JSON into a layer mask, accepting either the bits themselves or a list of layers.
 */
#include "platform/physics/LayerMask.h"

namespace Platform {

void FieldCodec<LayerMask>::Read(const nlohmann::json& j, LayerMask& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        // Read as unsigned only when the reader holds it so: a negative number must not wrap.
        const bool negative = !j.is_number_unsigned() && j.get<long long>() < 0;
        const unsigned long long bits = negative ? 0 : j.get<unsigned long long>();
        // Checked at 64 bits, before the narrowing below, which would turn 4294967296 into 0, an
        // empty mask.
        if (negative || bits > 0xFFFFFFFFull) ctx.Fail("a layer mask must be between 0 and 4294967295");
        out = LayerMask(static_cast<uint32_t>(bits));
        return;
    }
    if (!j.is_array()) ctx.Fail("expected a layer mask: a whole number or a list of layer numbers 0..31");
    uint32_t bits = 0;
    for (const auto& l : j) {
        if (!l.is_number_integer() || l.get<long long>() < 0 || l.get<long long>() > 31 ||
            (l.is_number_unsigned() && l.get<unsigned long long>() > 31))
            ctx.Fail("layer numbers in a layer mask must be whole numbers 0..31");
        // Repeated layers change nothing and an empty list gives an empty mask; [0, 3] gives 1 | 8
        // = 9.
        bits |= 1u << l.get<int>();
    }
    out = LayerMask(bits);
}

}  // namespace Platform
