/*
 * Reads named entries out of an archive file made of a header, a directory of fixed-size records
 * and a data area. Open loads the directory into memory and indexes it by folded name; GetSize,
 * ReadEntry and SeekEntry then go through Find and turn the record into a place in the file. Close
 * drops only the file, so Reopen can go on with the directory already loaded. Lookups and reads
 * change the shared cached index and position, so one object is not for concurrent use without a
 * lock.
 */
#include "archive/CArc.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

namespace {

// A word of the header or the directory; 0 past its end.
uint32_t WordAt(std::span<const unsigned char> d, size_t at) { return platform::ByteReader::U32At(d, at).value_or(0); }

unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

std::string_view UpToNul(std::string_view s) {
    size_t n = s.find('\0');
    return n == std::string_view::npos ? s : s.substr(0, n);
}

// Cuts at the NUL and folds exactly as ArcNameEquals does, so names share a key only when that
// function calls them equal.
std::string FoldedKey(std::string_view name) {
    std::string key(UpToNul(name));
    for (auto& c : key) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
    return key;
}

// Byte i of a NUL-terminated name, 0 beyond its end.
signed char ByteAt(std::string_view s, size_t i) { return i < s.size() ? static_cast<signed char>(s[i]) : 0; }

constexpr uint32_t kDefaultChunk = 32768;

}  // namespace

bool ArcNameEquals(std::string_view name, std::string_view entryName) {
    name = UpToNul(name);
    entryName = UpToNul(entryName);
    if (name.size() != entryName.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(name[i])) != FoldAscii(static_cast<unsigned char>(entryName[i])))
            return false;
    return true;
}

// Compares just the first two bytes, which must be the same or both differ by 32 in the same
// direction. "CV" passes against "cv", but "Cv" does not, and neither does "A1" against "a1", as
// the digit does not shift. Equal names can therefore fail here, which is why the searches also
// have unfiltered passes.
bool ArcPrefilter(std::string_view name, std::string_view entryName) {
    name = UpToNul(name);
    entryName = UpToNul(entryName);
    int n0 = ByteAt(name, 0), n1 = ByteAt(name, 1);
    int e0 = ByteAt(entryName, 0), e1 = ByteAt(entryName, 1);
    if (n0 == e0 && n1 == e1) return true;
    if (n0 == e0 + 32 && n1 == e1 + 32) return true;
    return n0 == e0 - 32 && n1 == e1 - 32;
}

CArc::~CArc() { Close(); }

uint32_t CArc::SetChunkFromDisk(char /*driveLetter*/) {
    // Drives have no sector geometry to ask for here; the chunk stays as it is.
    return 0;
}

int CArc::Open(std::string_view path, int mediaCheck) {
    if (mediaCheck == 1 && !path.empty()) SetChunkFromDisk(path[0]);
    Close();
    // Stored before the file is tried, so Reopen can try the same path later even if this attempt
    // fails.
    m_storedPath = std::string(path);
    m_directory.clear();
    m_index.clear();
    m_dataBase = 0;

    std::unique_ptr<platform::IFile> file = platform::FileSystem().OpenRead(path);
    if (!file) return 0;
    m_file = std::move(file);
    auto fail = [this] {
        m_file.reset();
        m_directory.clear();
        m_index.clear();
        m_dataBase = 0;
        return 0;
    };

    // Read moves the position on, so the directory is taken from right behind the header.
    m_position = 0;
    if (Read(m_header.data(), kHeaderSize) != static_cast<int64_t>(kHeaderSize)) return fail();
    m_dataBase = WordAt(m_header, 4);
    uint32_t dirSize = WordAt(m_header, 8);
    uint64_t fileSize = m_file->Size();
    // Checked before the buffer is allocated, so a damaged size cannot ask for more than the file
    // holds; the sum is made in 64 bits so that it cannot wrap.
    if (dirSize == 0 || kHeaderSize + static_cast<uint64_t>(dirSize) > fileSize) return fail();
    std::vector<unsigned char> dir(dirSize);
    if (Read(dir.data(), dirSize) != static_cast<int64_t>(dirSize)) return fail();
    m_directory = std::move(dir);

    // The header's name field holds the path the archive was opened by.
    std::memset(&m_header[12], 0, kHeaderSize - 12);
    std::memcpy(&m_header[12], path.data(), std::min<size_t>(path.size(), 260));
    BuildIndex();
    return 1;
}

// Neither header nor directory is read again, so the file must still have the layout that Open
// saw.
int CArc::Reopen() {
    Close();
    if (m_storedPath.empty()) return 0;
    std::unique_ptr<platform::IFile> file = platform::FileSystem().OpenRead(m_storedPath);
    if (!file) return 0;
    m_file = std::move(file);
    return 1;
}

int CArc::Close() {
    m_file.reset();
    return 1;
}

// All or nothing: returns count, or -1 even if part of the buffer was filled. With a chunk of
// 32768, a count of 70000 is read as 32768, 32768 and 4464. The inner loop gathers short reads,
// and the position moves with each of them.
int64_t CArc::Read(void* buffer, uint32_t count) {
    if (!m_file || count == 0) return -1;
    const uint32_t chunk = m_readChunk ? m_readChunk : kDefaultChunk;
    auto* out = static_cast<std::byte*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        uint32_t piece = std::min(chunk, count - done);
        uint32_t got = 0;
        while (got < piece) {
            int64_t n = m_file->ReadAt(m_position, std::span(out + done + got, piece - got));
            if (n <= 0) return -1;  // an error, or the file ended before count bytes
            got += static_cast<uint32_t>(n);
            m_position += static_cast<uint64_t>(n);
        }
        done += piece;
    }
    return count;
}

// A name that fills its field has no NUL, hence the bounded length. The view points into
// m_directory and ends with it; i must be below GetCount().
std::string_view CArc::EntryName(uint32_t i) const {
    const char* p = reinterpret_cast<const char*>(&m_directory[static_cast<size_t>(i) * kEntrySize]);
    return std::string_view(p, strnlen(p, kNameSize));
}

uint32_t CArc::EntryOffset(uint32_t i) const { return WordAt(m_directory, static_cast<size_t>(i) * kEntrySize + 32); }
uint32_t CArc::EntrySize(uint32_t i) const { return WordAt(m_directory, static_cast<size_t>(i) * kEntrySize + 36); }

void CArc::BuildIndex() {
    m_index.clear();
    const uint32_t n = GetCount();
    m_index.reserve(n);
    // Indices are added in rising order, and Find relies on that to take the first match.
    for (uint32_t i = 0; i < n; ++i) m_index[FoldedKey(EntryName(i))].push_back(i);
}

uint32_t CArc::FindByPasses(std::string_view name) {
    if (!m_file) return kNotFound;
    const uint32_t count = GetCount();
    const uint32_t s = m_cachedIndex;
    auto pass = [&](uint32_t from, bool prefilter) -> uint32_t {
        for (uint32_t i = from; i < count; ++i) {
            std::string_view e = EntryName(i);
            if (prefilter && !ArcPrefilter(name, e)) continue;
            if (ArcNameEquals(name, e)) return i;
        }
        return kNotFound;
    };
    // The cached index comes first so that repeated lookups among duplicate names stay on the same
    // entry.
    for (auto [from, pre] : {std::pair{s, true}, {0u, true}, {s, false}, {0u, false}}) {
        uint32_t hit = pass(from, pre);
        if (hit != kNotFound) return m_cachedIndex = hit;
    }
    m_cachedIndex = count;
    return kNotFound;
}

uint32_t CArc::Find(std::string_view name) {
    if (!m_file) return kNotFound;
    const uint32_t s = m_cachedIndex;
    auto it = m_index.find(FoldedKey(name));
    if (it == m_index.end()) {
        m_cachedIndex = GetCount();
        return kNotFound;
    }
    // The same answer as the four passes: prefiltered from the cached index, prefiltered from
    // the start, then any equal name from the cached index, then from the start.
    const std::vector<uint32_t>& all = it->second;
    // One walk over the equal names collects the first hit of each pass. With s = 5 and
    // prefiltered matches at 2 and 7, entry 7 wins; with s = 8 it is entry 2.
    uint32_t preFromS = kNotFound, preFirst = kNotFound, anyFromS = kNotFound;
    for (uint32_t i : all) {
        bool pre = ArcPrefilter(name, EntryName(i));
        if (pre && preFirst == kNotFound) preFirst = i;
        if (pre && i >= s && preFromS == kNotFound) preFromS = i;
        if (i >= s && anyFromS == kNotFound) anyFromS = i;
    }
    uint32_t hit = preFromS != kNotFound ? preFromS
                   : preFirst != kNotFound ? preFirst
                   : anyFromS != kNotFound ? anyFromS
                                           : all.front();
    return m_cachedIndex = hit;
}

bool CArc::EntryExtent(uint32_t i, uint64_t* start, uint64_t* size) {
    *start = static_cast<uint64_t>(m_dataBase) + EntryOffset(i);
    *size = EntrySize(i);
    return m_file && *start + *size <= m_file->Size();
}

// Open does not check the entries' extents; this tests them all at once, while EntryExtent tests
// one at each access.
bool CArc::EntriesFit() {
    if (!m_file) return false;
    const uint64_t fileSize = m_file->Size();
    for (uint32_t i = 0; i < GetCount(); ++i)
        if (static_cast<uint64_t>(m_dataBase) + EntryOffset(i) + EntrySize(i) > fileSize) return false;
    return true;
}

int64_t CArc::GetSize(std::string_view name) {
    uint32_t i = Find(name);
    m_cachedIndex = i;
    if (i == kNotFound) return -1;
    return EntrySize(i);
}

int64_t CArc::ReadEntry(std::string_view name, std::span<std::byte> buffer) {
    uint32_t i = Find(name);
    m_cachedIndex = i;
    if (i == kNotFound) return -1;
    uint64_t start = 0, size = 0;
    // An empty entry or a buffer that is too small fails before anything is read.
    if (!EntryExtent(i, &start, &size) || size == 0 || size > buffer.size()) return -1;
    m_position = start;
    return Read(buffer.data(), static_cast<uint32_t>(size));
}

ArcEntryReader CArc::SeekEntry(std::string_view name) {
    uint32_t i = Find(name);
    m_cachedIndex = i;
    if (i == kNotFound) return {};
    uint64_t start = 0, size = 0;
    if (!EntryExtent(i, &start, &size)) return {};
    m_position = start;
    // The reader shares ownership of the file and keeps its own position, so it goes on working
    // after Close. Unlike ReadEntry, an empty entry is accepted.
    return ArcEntryReader(m_file, start, size);
}
