#include "sound/OggPageMap.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr long kScanChunk = 65536;
// Pages of a stream of some gigabytes; a crafted entry of tiny pages ends there, so that the
// map stays within 32 MB.
constexpr size_t kMaxPages = size_t{1} << 20;

// The first packet of a Vorbis stream, the identification header, opens its first page.
bool HoldsVorbisIdentification(const ogg_page& page) {
    return page.body_len >= 7 && page.body[0] == 1 && std::memcmp(page.body + 1, "vorbis", 6) == 0;
}

// Reads n bytes at an entry offset; the count read.
size_t ReadFully(ArcEntryReader& reader, uint64_t at, std::byte* out, size_t n) {
    if (!reader.Seek(static_cast<int64_t>(at), 0)) return 0;
    size_t done = 0;
    while (done < n) {
        const int64_t got = reader.Read(out + done, n - done);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace

bool OggPageMap::Scan(ArcEntryReader& reader) {
    m_pages.clear();
    m_size = 0;
    if (!reader.Seek(0, 0)) return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    uint64_t offset = 0;  // entry offset of the next byte the sync looks at
    bool started = false;
    int serial = 0;
    for (;;) {
        ogg_page page;
        const long n = ogg_sync_pageseek(&sync, &page);
        if (n < 0) {  // bytes that begin no page
            offset += static_cast<uint64_t>(-n);
            continue;
        }
        if (n == 0) {
            char* buffer = ogg_sync_buffer(&sync, kScanChunk);
            const int64_t got = buffer ? reader.Read(buffer, kScanChunk) : -1;
            if (got <= 0 || ogg_sync_wrote(&sync, static_cast<long>(got)) != 0) break;
            continue;
        }
        const uint64_t at = offset;
        offset += static_cast<uint64_t>(n);
        if (ogg_page_version(&page) != 0) continue;
        if (!started) {
            // The stream shown is the first one that begins with a Vorbis header; pages before
            // its first page are not its own.
            if (!ogg_page_bos(&page) || !HoldsVorbisIdentification(page)) continue;
            started = true;
            serial = ogg_page_serialno(&page);
        } else if (ogg_page_serialno(&page) != serial || ogg_page_bos(&page)) {
            continue;  // another stream's page, or the stream begun a second time
        }
        m_pages.push_back({m_size, at, static_cast<uint32_t>(n), ogg_page_granulepos(&page)});
        m_size += static_cast<uint64_t>(n);
        if (ogg_page_eos(&page) || m_pages.size() == kMaxPages) break;  // nothing after the end is its own
    }
    ogg_sync_clear(&sync);
    return started;
}

size_t OggPageMap::Read(ArcEntryReader& reader, uint64_t pos, std::span<std::byte> out, uint64_t readFrom) const {
    // The page holding pos, then page by page; pages that follow each other in the entry too
    // are read in one piece (all of them in a file without damage).
    auto page = std::upper_bound(m_pages.begin(), m_pages.end(), pos,
                                 [](uint64_t p, const Page& pg) { return p < pg.shown; });
    if (page == m_pages.begin()) return 0;
    --page;
    size_t done = 0;
    while (done < out.size() && page != m_pages.end()) {
        const uint64_t at = pos + done;
        if (at >= page->shown + page->size) {
            ++page;
            continue;
        }
        const uint64_t inPage = at - page->shown;
        const size_t room = out.size() - done;
        if (page->shown < readFrom) {
            // The reading began inside this page: its rest is not shown.
            const size_t n = static_cast<size_t>(std::min<uint64_t>(room, page->size - inPage));
            std::memset(out.data() + done, 0, n);
            done += n;
            continue;
        }
        uint64_t n = page->size - inPage;
        for (auto next = page + 1; n < room && next != m_pages.end() && next->entry == (next - 1)->entry + (next - 1)->size;
             ++next)
            n += next->size;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(room, n));
        const size_t got = ReadFully(reader, page->entry + inPage, out.data() + done, want);
        done += got;
        if (got < want) break;
    }
    return done;
}

ptrdiff_t OggPageMap::LastEndingBefore(int64_t before) const {
    for (size_t i = m_pages.size(); i-- > 0;)
        if (m_pages[i].granule > 0 && m_pages[i].granule < before) return static_cast<ptrdiff_t>(i);
    return -1;
}
