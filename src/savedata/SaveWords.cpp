/*
 * Writes and reads the words and padded strings that the save files are built from. The writer
 * only appends. The reader keeps one cursor and checks the bounds before moving it, so a failed
 * call leaves the cursor where it was.
 */
#include "savedata/SaveWords.h"

#include <string>

#include "platform/ByteReader.h"

void SaveWordWriter::PutWord(uint32_t w) {
    // Lowest byte first, whatever the machine's own order: 0x00004652 becomes 52 46 00 00.
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::byte>((w >> (8 * i)) & 0xFF));
}

void SaveWordWriter::PutPadded(std::span<const unsigned char> bytes, size_t words) {
    size_t start = m_bytes.size();
    m_bytes.resize(start + words * 4, std::byte{0});
    for (size_t i = 0; i < bytes.size() && i < words * 4; ++i) m_bytes[start + i] = static_cast<std::byte>(bytes[i]);
}

void SaveWordWriter::PutString(std::string_view s) {
    // The rule always leaves room for the NUL: 3 bytes take one word, 4 take two, an empty string
    // takes one.
    PutPadded({reinterpret_cast<const unsigned char*>(s.data()), s.size()}, (s.size() + 4) / 4);
}

bool SaveWordReader::PeekWord(uint32_t* w) const {
    auto v = platform::ByteReader::U32At(m_data, m_pos);
    if (!v) return false;
    *w = *v;
    return true;
}

bool SaveWordReader::GetWord(uint32_t* w) {
    if (!PeekWord(w)) return false;
    m_pos += 4;
    return true;
}

bool SaveWordReader::SeekTo(size_t pos) {
    if (pos > m_data.size()) return false;
    m_pos = pos;
    return true;
}

bool SaveWordReader::GetString(std::string* out) {
    size_t end = m_pos;
    while (end < m_data.size() && ByteAt(end) != 0) ++end;
    if (end >= m_data.size()) return false;
    size_t length = end - m_pos;
    size_t next = m_pos + (length + 4) / 4 * 4;
    if (next > m_data.size() || !ZeroBetween(end, next)) return false;
    out->assign(reinterpret_cast<const char*>(m_data.data()) + m_pos, length);
    m_pos = next;
    return true;
}

bool SaveWordReader::ZeroBetween(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i)
        if (ByteAt(i) != 0) return false;
    return true;
}

bool SaveWordReader::OnlyBlockPaddingLeft(size_t blockSize) const {
    // Zeros after the end word are accepted only when the whole file has exactly the block size;
    // in a file of another length they count as damage.
    return m_pos == m_data.size() || (m_data.size() == blockSize && ZeroBetween(m_pos, m_data.size()));
}

bool HasNoControlByte(std::string_view name) {
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return false;
    }
    return true;
}
