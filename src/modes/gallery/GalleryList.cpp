/*
 * Reads the gallery list files and tells which of their entries are unlocked. ReadListFile fetches
 * the bytes, and the two parsers turn them into entries, trusting the sizes in the trailer only as
 * far as the file bears them out. FindListFiles probes the numbered names without reading them.
 * Unlocking looks only at whether a global exists, not at its value.
 */
#include "modes/gallery/GalleryList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/PathSplit.h"
#include "platform/Services.h"
#include "story/script/ScriptTables.h"

namespace {

// A name may fill all 32 bytes without a terminator, so the search for its end is bounded.
std::string RecordName(std::span<const std::byte> record) {
    const char* p = reinterpret_cast<const char*>(record.data());
    return std::string(p, strnlen(p, kListNameSize));
}

int32_t WordAt(std::span<const std::byte> d, size_t at) {
    return static_cast<int32_t>(platform::ByteReader::U32At(d, at).value_or(0));
}

}  // namespace

std::optional<CGList> ParseCGList(std::span<const std::byte> file) {
    if (file.size() < kCGListTrailer) return std::nullopt;
    const size_t body = file.size() - kCGListTrailer;
    const int32_t stated = WordAt(file, body);
    const int32_t statedGroups = WordAt(file, body + 4);
    // A negative count becomes 0 and a partial record is dropped. A file of 152 bytes has 144
    // before the trailer, room for 3 records, so a stated 5 gives 3.
    const size_t count = std::min(static_cast<size_t>(std::max(stated, 0)), body / kListRecordSize);
    CGList list;
    list.entries.reserve(count);
    int32_t runs = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto record = file.subspan(i * kListRecordSize, kListRecordSize);
        CGListEntry e{RecordName(record), 0, WordAt(record, 36)};
        // Counts a run at each change of id, so ids 1, 1, 2, 1 make three runs, and a stated group
        // count of 7 is then cut to 3.
        if (list.entries.empty() || list.entries.back().group != e.group) ++runs;
        list.entries.push_back(std::move(e));
    }
    list.groupCount = std::clamp(statedGroups, 0, runs);
    return list;
}

std::optional<HmList> ParseHmList(std::span<const std::byte> file) {
    if (file.size() < kHmListTrailer) return std::nullopt;
    const size_t body = file.size() - kHmListTrailer;
    // Only the first byte of the trailer counts, so a replay list holds at most 255 scenes.
    const size_t count = std::min(static_cast<size_t>(std::to_integer<uint8_t>(file[body])), body / kListRecordSize);
    HmList list;
    list.entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto record = file.subspan(i * kListRecordSize, kListRecordSize);
        list.entries.push_back({RecordName(record), 0, WordAt(record, 44)});
    }
    return list;
}

std::string ListFileName(std::string_view prefix, int n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return std::string(prefix) + digits + ".dat";
}

std::optional<std::vector<std::byte>> ReadListFile(std::string_view name) {
    // A file in the folder hides the archive's entry: the outcome of ReadAll is returned as it is,
    // and the archive is not tried after a failure.
    if (platform::IFileSystem* fs = platform::GetServices().fileSystem; fs && fs->IsFile(name)) return fs->ReadAll(name);
    if (!g_pArcScr) return std::nullopt;
    const int64_t size = g_pArcScr->GetSize(name);
    if (size < 0) return std::nullopt;
    std::vector<std::byte> data(static_cast<size_t>(size));
    // An empty entry yields an empty vector without a read; a short read counts as a failure.
    if (size > 0 && g_pArcScr->ReadEntry(name, data) != size) return std::nullopt;
    return data;
}

bool ListFileExists(std::string_view name) {
    if (platform::IFileSystem* fs = platform::GetServices().fileSystem; fs && fs->IsFile(name)) return true;
    return g_pArcScr && g_pArcScr->GetSize(name) != -1;
}

std::array<bool, kListFileCount> FindListFiles(std::string_view prefix) {
    std::array<bool, kListFileCount> found{};
    for (int n = 0; n < kListFileCount; ++n) found[n] = ListFileExists(ListFileName(prefix, n));
    return found;
}

bool IsUnlockedByGlobal(std::string_view name) {
    if (name.empty()) return false;
    for (const ScriptNode* v = g_pGlobals.Head(); v; v = v->m_pNext)
        if (platform::EqualsNoCaseAscii(v->Name(), name)) return true;
    return false;
}
