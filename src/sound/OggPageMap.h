#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/ArcEntryReader.h"

// The pages of one Vorbis stream inside an entry, found once by libogg's own page checks
// (capture pattern, header, segment table, lengths and CRC), and the stream libvorbisfile is
// shown instead of the entry: those pages one after another and nothing else. No other
// stream, no second start of the stream, nothing after its end, no page that fails a check
// and no byte between pages ever reaches the library; a reading that begins inside a page
// sees the rest of that page as zeros, so the library finds no page inside another's body.
class OggPageMap {
public:
    struct Page {
        uint64_t shown;    // offset in the stream shown
        uint64_t entry;    // offset in the entry
        uint32_t size;     // header and body
        int64_t granule;   // the page's granule position (-1: no packet ends on it)
    };

    // Scans the whole entry. False when it holds no first page of a Vorbis stream.
    bool Scan(ArcEntryReader& reader);
    // Bytes of the stream shown.
    uint64_t Size() const { return m_size; }
    const std::vector<Page>& Pages() const { return m_pages; }

    // Copies bytes of the stream shown from pos into out; a reading that began at readFrom
    // (its last seek) sees the rest of the page it began inside as zeros. The count, less
    // than out's size at the end or when the entry could not be read.
    size_t Read(ArcEntryReader& reader, uint64_t pos, std::span<std::byte> out, uint64_t readFrom) const;

    // The latest page on which a packet ends before granule position `before` (and after the
    // headers, whose granule position is 0), or -1.
    ptrdiff_t LastEndingBefore(int64_t before) const;

private:
    std::vector<Page> m_pages;
    uint64_t m_size = 0;
};
