#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// A cursor over bytes read from outside (files, archives, saves): it knows the length of what
// it reads and fails softly. A read that does not fit returns 0 (or an empty span), leaves the
// cursor where it was and marks the reader failed, so a caller can read a whole record and
// check Ok() once.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::byte> data) : m_data(data) {}
    explicit ByteReader(std::span<const uint8_t> data) : m_data(std::as_bytes(data)) {}
    explicit ByteReader(std::span<const char> data) : m_data(std::as_bytes(data)) {}

    size_t Size() const { return m_data.size(); }
    size_t Pos() const { return m_pos; }
    size_t Remaining() const { return m_data.size() - m_pos; }
    bool Has(size_t n) const { return n <= Remaining(); }
    bool Ok() const { return !m_failed; }

    // Moves to an absolute offset; past the end fails and leaves the cursor alone.
    bool Seek(size_t pos) {
        if (pos > m_data.size()) return Fail();
        m_pos = pos;
        return true;
    }
    bool Skip(size_t n) {
        if (!Has(n)) return Fail();
        m_pos += n;
        return true;
    }

    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    // The next n bytes, inside the data; empty (and failed) when fewer remain.
    std::span<const std::byte> Bytes(size_t n) {
        if (!Has(n)) {
            Fail();
            return {};
        }
        auto s = m_data.subspan(m_pos, n);
        m_pos += n;
        return s;
    }

    // Values at a fixed offset, without moving a cursor; nullopt when they lie past the end.
    static std::optional<uint16_t> U16At(std::span<const std::byte> d, size_t at) {
        if (at > d.size() || d.size() - at < 2) return std::nullopt;
        return static_cast<uint16_t>(Assemble(d.data() + at, 2));
    }
    static std::optional<uint32_t> U32At(std::span<const std::byte> d, size_t at) {
        if (at > d.size() || d.size() - at < 4) return std::nullopt;
        return static_cast<uint32_t>(Assemble(d.data() + at, 4));
    }
    static std::optional<uint16_t> U16At(std::span<const uint8_t> d, size_t at) { return U16At(std::as_bytes(d), at); }
    static std::optional<uint32_t> U32At(std::span<const uint8_t> d, size_t at) { return U32At(std::as_bytes(d), at); }

private:
    static uint64_t Assemble(const std::byte* p, size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= std::to_integer<uint64_t>(p[i]) << (8 * i);
        return v;
    }
    uint64_t Take(size_t n) {
        if (!Has(n)) {
            Fail();
            return 0;
        }
        uint64_t v = Assemble(m_data.data() + m_pos, n);
        m_pos += n;
        return v;
    }
    bool Fail() {
        m_failed = true;
        return false;
    }

    std::span<const std::byte> m_data;
    size_t m_pos = 0;
    bool m_failed = false;
};

}  // namespace platform
