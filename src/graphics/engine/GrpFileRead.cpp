/*
 * Finds a graphic by name and reads it whole into memory, trying the loose files first and the
 * archive entries after them. ReadGraphicFile walks one candidate list through both places, and
 * the first candidate present settles the result. A packed candidate comes back still packed with
 * its flag set, so the caller passes the bytes to UnpackGraphic before decoding them.
 */
#include "graphics/engine/GrpFileRead.h"

#include <array>
#include <new>

#include "archive/CArc.h"
#include "graphics/AbmFormat.h"
#include "graphics/engine/HuffDecode.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace {
constexpr std::string_view kLooseFolder = "GRP";
}  // namespace

std::string GrpLoosePath(std::string_view fileName) { return std::string(kLooseFolder) + "\\" + std::string(fileName); }

std::string GrpFullPath(std::string_view fileName) {
    // Only the folder is converted to CP932; the file name is appended byte for byte.
    return platform::Utf8ToCp932(platform::FileSystem().GameFolder().string()) + "\\" + GrpLoosePath(fileName);
}

bool UnpackGraphic(std::span<const std::byte> packed, std::vector<std::byte>* out) {
    const uint32_t n = HuffYieldableLength(packed);
    // A code tree of a single leaf needs no further bits, so HuffYieldableLength passes its
    // declared length however large; the cap is then what bounds the allocation.
    if (n == 0 || n > kGraphicFileCap) return false;
    try {
        std::vector<std::byte> plain(n);
        if (HuffDecode(packed, plain) != n) return false;
        *out = std::move(plain);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

struct Candidate {
    std::string name;
    bool packed;
};

std::vector<Candidate> Candidates(std::string_view name, bool withPacked) {
    // A dot anywhere counts: "bg.v2" is looked for as it stands and never as "bg.v2.abm".
    if (name.find('.') != std::string_view::npos) return {{std::string(name), false}};
    std::vector<Candidate> c{{std::string(name) + ".abm", false}, {std::string(name) + ".bmp", false}};
    if (withPacked) c.push_back({std::string(name) + ".cmp", true});
    return c;
}

bool ReadWhole(platform::IFile& file, std::vector<std::byte>* out) {
    const uint64_t size = file.Size();
    if (size == 0 || size > kGraphicFileCap) return false;
    try {
        std::vector<std::byte> data(static_cast<size_t>(size));
        size_t got = 0;
        while (got < data.size()) {
            const int64_t n = file.ReadAt(got, std::span(data).subspan(got));
            // A read may return fewer bytes than asked for, so the loop goes on from got; no
            // progress before the full size is a failure, and out keeps its old content.
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        *out = std::move(data);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

GrpReadResult ReadGraphicFile(std::string_view name, CArc* archive, bool withPacked, GrpFileData* out) {
    const auto candidates = Candidates(name, withPacked);
    // Without the loose folder no candidate can be there: it is looked for once, not once a
    // candidate (each look for a missing folder searches the game folder for its name).
    const bool looseFolder = platform::FileSystem().IsDirectory(kLooseFolder);
    for (const auto& c : candidates) {
        if (!looseFolder) break;
        auto file = platform::FileSystem().OpenRead(GrpLoosePath(c.name));
        if (!file) continue;
        // Filled in before the read, so that they name the file even when the result is
        // kReadError. A failed read does not fall back to the next candidate or the archive.
        out->where = GrpFullPath(c.name);
        out->fileName = c.name;
        out->packed = c.packed;
        return ReadWhole(*file, &out->bytes) ? GrpReadResult::kOk : GrpReadResult::kReadError;
    }
    if (archive == nullptr) return GrpReadResult::kNotFound;
    for (const auto& c : candidates) {
        const int64_t size = archive->GetSize(c.name);
        // A negative size moves on to the next candidate, whereas an entry of size 0 ends the
        // search with kReadError.
        if (size < 0) continue;
        out->where = std::string(name);
        out->fileName = c.name;
        out->packed = c.packed;
        if (size == 0 || static_cast<uint64_t>(size) > kGraphicFileCap) return GrpReadResult::kReadError;
        try {
            std::vector<std::byte> data(static_cast<size_t>(size));
            if (archive->ReadEntry(c.name, data) != size) return GrpReadResult::kReadError;
            out->bytes = std::move(data);
        } catch (const std::bad_alloc&) {
            return GrpReadResult::kReadError;
        }
        return GrpReadResult::kOk;
    }
    return GrpReadResult::kNotFound;
}
