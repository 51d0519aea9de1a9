#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Platform {

// Reads the files the game writes for itself (meshes, glyph pictures) out of a buffer held in
// memory: each read is checked against what is left, so a file cut short or with a length that
// runs past its end fails the read instead of reading beyond the buffer. Native byte order: such
// files never leave the machine (or the build) that wrote them.
class ByteReader {
public:
    explicit ByteReader(const std::vector<char>& bytes) : bytes_(bytes) {}

    bool Raw(void* out, size_t n) {
        if (n > bytes_.size() - at_) return false;
        if (n) std::memcpy(out, bytes_.data() + at_, n);  // a zero-length read may have no buffer
        at_ += n;
        return true;
    }
    // A plain value, as it lies in memory.
    template <class T>
    bool Value(T& v) {
        return Raw(&v, sizeof v);
    }
    bool U32(uint32_t& v) { return Value(v); }
    // A count, then that many plain values.
    template <class T>
    bool Array(std::vector<T>& v) {
        uint32_t n = 0;
        if (!U32(n) || n > (bytes_.size() - at_) / sizeof(T)) return false;
        v.resize(n);
        return Raw(v.data(), n * sizeof(T));
    }
    // A length, then that many bytes.
    bool String(std::string& s) {
        uint32_t n = 0;
        if (!U32(n) || n > bytes_.size() - at_) return false;
        s.assign(bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const std::vector<char>& bytes_;
    size_t at_ = 0;
};

}  // namespace Platform
