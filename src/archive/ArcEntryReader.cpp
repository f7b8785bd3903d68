/*
 * Reads within one entry by adding its own position to the entry's start. With size 100 and
 * position 40, a request for 80 bytes is cut to 60.
 */
#include "archive/ArcEntryReader.h"

#include <algorithm>
#include <span>

int64_t ArcEntryReader::Read(void* buf, size_t n) {
    if (!m_file) return -1;
    if (m_pos >= m_size) return 0;
    uint64_t want = std::min<uint64_t>(n, m_size - m_pos);
    int64_t got = m_file->ReadAt(m_start + m_pos, std::span(static_cast<std::byte*>(buf), static_cast<size_t>(want)));
    // A short read advances by what arrived; an error leaves the position alone.
    if (got > 0) m_pos += static_cast<uint64_t>(got);
    return got;
}

// The end itself is a valid target, where Read returns 0.
bool ArcEntryReader::Seek(int64_t offset, int whence) {
    int64_t base = whence == 0 ? 0 : whence == 1 ? static_cast<int64_t>(m_pos) : static_cast<int64_t>(m_size);
    int64_t target = base + offset;
    if (target < 0 || static_cast<uint64_t>(target) > m_size) return false;
    m_pos = static_cast<uint64_t>(target);
    return true;
}
