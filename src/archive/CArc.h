#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/ArcEntryReader.h"
#include "platform/File.h"

// Reader of one .AOS archive: a 273-byte header, then a directory of 40-byte entries
// (32-byte name, offset from the data base, size). The file stays open, the directory is held
// in memory, entries are found by name without regard to ASCII letter case.
class CArc {
public:
    static constexpr size_t kHeaderSize = 273;
    static constexpr size_t kEntrySize = 40;
    static constexpr size_t kNameSize = 32;
    static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

    CArc() = default;
    ~CArc();
    CArc(const CArc&) = delete;
    CArc& operator=(const CArc&) = delete;

    // Opens the archive at an engine path and reads its directory. 1 on success, 0 on failure
    // (then the file is closed and no directory is kept).
    int Open(std::string_view path, int mediaCheck = 0);
    // Opens the stored path again, keeping the directory of the last Open. 1 when open.
    int Reopen();
    // Closes the file; the directory and the stored path are kept. Always 1.
    int Close();
    // Reads count bytes at the current file position in pieces of the read chunk.
    // Returns count, or -1 when any piece fails or the file ends first (count 0 is -1 too).
    int64_t Read(void* buffer, uint32_t count);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_directory.size() / kEntrySize); }
    // Index of the entry of that name, or kNotFound; stored as the cached index.
    uint32_t Find(std::string_view name);
    // The entry's size, or -1.
    int64_t GetSize(std::string_view name);
    // Reads the entry into buffer; its size, or -1 when missing, larger than the buffer,
    // empty, lying beyond the end of the file, or when the read fails.
    int64_t ReadEntry(std::string_view name, std::span<std::byte> buffer);
    // A reader positioned at the first byte of the entry, or an empty reader when there is none.
    ArcEntryReader SeekEntry(std::string_view name);
    // The read chunk cannot be taken from a drive's geometry here: always 0, chunk unchanged.
    uint32_t SetChunkFromDisk(char driveLetter);

    bool IsOpen() const { return m_file != nullptr; }
    // True when every entry's bytes lie inside the open file (an archive cut short has entries
    // past its end).
    bool EntriesFit();
    uint32_t CachedIndex() const { return m_cachedIndex; }
    const std::string& StoredPath() const { return m_storedPath; }
    // Name (up to 32 bytes, without the padding), offset and size of entry i < GetCount().
    std::string_view EntryName(uint32_t i) const;
    uint32_t EntryOffset(uint32_t i) const;
    uint32_t EntrySize(uint32_t i) const;
    uint32_t DataBase() const { return m_dataBase; }

    // The literal four-pass search over the directory (the indexed Find gives the same answer).
    uint32_t FindByPasses(std::string_view name);

private:
    void BuildIndex();
    uint32_t CountFromCached(uint32_t s, const std::vector<uint32_t>& sorted) const;
    // Where entry i's bytes lie; false when they do not fit in the file.
    bool EntryExtent(uint32_t i, uint64_t* start, uint64_t* size);

    std::array<unsigned char, kHeaderSize> m_header{};
    std::shared_ptr<platform::IFile> m_file;
    std::vector<unsigned char> m_directory;
    uint32_t m_cachedIndex = 0;
    uint32_t m_readChunk = 0;
    std::string m_storedPath;
    uint32_t m_dataBase = 0;
    uint64_t m_position = 0;  // the file position Read continues from
    // Folded name -> indices of the entries of that name, ascending.
    std::unordered_map<std::string, std::vector<uint32_t>> m_index;
};

// Whole-name comparison of the archive: up to the NUL (or 32 bytes), ASCII A-Z folded.
bool ArcNameEquals(std::string_view name, std::string_view entryName);
// The two-byte prefilter: both leading bytes equal, both 32 more, or both 32 less.
bool ArcPrefilter(std::string_view name, std::string_view entryName);
