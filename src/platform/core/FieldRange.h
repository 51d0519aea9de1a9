#pragma once
// The range of an authored number field, declared where the field is registered, so that the
// load-time check and the field list (`brinholt --fields`) come from the same line:
//
//   r.AddAsset<BoatData>("BoatData").Field("Speed", &BoatData::Speed, FieldRange{0, 100});
//
// A range holds for every number of the field: each component of a vector, each element of a
// list. A field that declares none gets its type's default: an int any int value, a float any
// finite value within ±FieldRange::kFloatLimit (no authored number of the game comes near it; it
// stops 1e30 speeds and positions that lose all precision). A value outside the range is an
// authoring error: one line naming the file, the object, the component and the field.
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/LoadContext.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Platform {

struct FieldRange {
    static constexpr double kFloatLimit = 1e6;

    double min = -kFloatLimit;
    double max = kFloatLimit;
    // False: the field's default range, which says nothing for ints.
    bool declared = true;

    static constexpr FieldRange FloatDefault() { return {-kFloatLimit, kFloatLimit, false}; }
    static constexpr FieldRange IntDefault() { return {-2147483648.0, 2147483647.0, false}; }

    bool Contains(double v) const { return v >= min && v <= max; }
    // "0 to 100", as field lists and errors show it.
    std::string Text() const;
};

// "1e+30" or "12.5": a number as errors quote it.
std::string FormatAuthoredNumber(double v);

// Walks the numbers of a field value. The primary template has none (strings, references, enums,
// records: a record's own fields carry their ranges).
template <class M, class Enable = void>
struct FieldNumbers {
    static constexpr bool kHasNumbers = false;
    static constexpr bool kFloating = false;
    template <class F>
    static void Each(const M&, F&&) {}
};

template <class M>
struct FieldNumbers<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static constexpr bool kHasNumbers = true;
    static constexpr bool kFloating = std::is_floating_point_v<M>;
    template <class F>
    static void Each(const M& v, F&& f) {
        f(static_cast<double>(v), "");
    }
};

template <class V, class S>
struct VectorNumbers {
    static constexpr bool kHasNumbers = true;
    static constexpr bool kFloating = std::is_floating_point_v<S>;
};

template <>
struct FieldNumbers<Vector2> : VectorNumbers<Vector2, float> {
    template <class F>
    static void Each(const Vector2& v, F&& f) {
        f(v.x, "x ");
        f(v.y, "y ");
    }
};
template <>
struct FieldNumbers<Vector3> : VectorNumbers<Vector3, float> {
    template <class F>
    static void Each(const Vector3& v, F&& f) {
        f(v.x, "x ");
        f(v.y, "y ");
        f(v.z, "z ");
    }
};

template <class T>
struct FieldNumbers<std::vector<T>, std::enable_if_t<FieldNumbers<T>::kHasNumbers>> {
    static constexpr bool kHasNumbers = true;
    static constexpr bool kFloating = FieldNumbers<T>::kFloating;
    template <class F>
    static void Each(const std::vector<T>& list, F&& f) {
        for (size_t i = 0; i < list.size(); ++i)
            FieldNumbers<T>::Each(list[i], [&](double v, const std::string& part) {
                f(v, "[" + std::to_string(i) + "] " + part);
            });
    }
};

template <class M>
constexpr FieldRange DefaultFieldRange() {
    return FieldNumbers<M>::kFloating ? FieldRange::FloatDefault() : FieldRange::IntDefault();
}

// Fails (through ctx) on the first number of `value` outside `range`.
template <class M>
void CheckFieldRange(const M& value, const FieldRange& range, LoadContext& ctx) {
    if constexpr (FieldNumbers<M>::kHasNumbers) {
        FieldNumbers<M>::Each(value, [&](double v, const std::string& part) {
            if (!range.Contains(v))
                ctx.Fail(part + FormatAuthoredNumber(v) + " is outside the field's range, " + range.Text());
        });
    }
}

}  // namespace Platform
