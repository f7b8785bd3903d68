#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Little-endian 32-bit words and word-padded Shift-JIS strings of the save folder's files.
class SaveWordWriter {
public:
    void PutWord(uint32_t w);
    // The bytes, then zero bytes up to `words` whole words (the caller counts the NUL in).
    void PutPadded(std::span<const unsigned char> bytes, size_t words);
    // A NUL-terminated string in floor((length + 4) / 4) words.
    void PutString(std::string_view s);
    const std::vector<std::byte>& Bytes() const { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

// Whether a name read from a file (a variable's name, a read mark's key) is text as the program
// makes them: no control byte. A Shift-JIS trail byte is never one, so bytes are tested alone.
bool HasNoControlByte(std::string_view name);

// A bounded cursor over a file's bytes: nothing is ever read past the end.
class SaveWordReader {
public:
    explicit SaveWordReader(std::span<const std::byte> data) : m_data(data) {}
    size_t Left() const { return m_data.size() - m_pos; }
    size_t Pos() const { return m_pos; }
    // The word at the cursor without moving; false when fewer than four bytes are left.
    bool PeekWord(uint32_t* w) const;
    bool GetWord(uint32_t* w);
    unsigned char ByteAt(size_t pos) const { return static_cast<unsigned char>(m_data[pos]); }
    size_t Size() const { return m_data.size(); }
    // Moves to an absolute position; false (cursor unchanged) when it lies beyond the end.
    bool SeekTo(size_t pos);
    // A NUL-terminated string stored in floor((length + 4) / 4) words; false when the
    // terminator or the padding is missing or the padding is not zero.
    bool GetString(std::string* out);
    // Whether every byte from..to (exclusive, within the data) is zero.
    bool ZeroBetween(size_t from, size_t to) const;
    // Whether what follows the cursor (after a file's end word) belongs there: nothing, or zero
    // bytes filling a file of exactly blockSize bytes (a writer that writes its whole block).
    bool OnlyBlockPaddingLeft(size_t blockSize) const;

private:
    std::span<const std::byte> m_data;
    size_t m_pos = 0;
};
