// ixa-aos: writes, lists and extracts .AOS archives.
//   ixa-aos pack OUT.AOS FILE...        entry names are the files' base names
//   ixa-aos list ARCHIVE                one line per entry: NAME SIZE OFFSET
//   ixa-aos extract ARCHIVE NAME OUT    the entry found as the engine finds it
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AosWriter.h"
#include "FileIo.h"
#include "ToolServices.h"
#include "archive/CArc.h"
#include "platform/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit status, so a caller can report and leave with one return statement.
int Fail(const std::string& msg) {
    std::fprintf(stderr, "ixa-aos: %s\n", msg.c_str());
    return 1;
}

// Every input is read into memory and the archive built before OUT is opened, so an unreadable
// input or a failed build leaves an existing OUT as it was.
int Pack(const fs::path& out, const std::vector<fs::path>& files) {
    std::vector<tools::AosEntry> entries;
    for (const auto& f : files) {
        auto data = tools::ReadFileBytes(f);
        if (!data) return Fail("cannot read " + f.string());
        // Only the base name is kept, so a/x.txt and b/x.txt both become x.txt. The name is
        // converted to code page 932, as Extract does with the name it looks up.
        entries.push_back({platform::Utf8ToCp932(f.filename().string()), std::move(*data)});
    }
    std::vector<std::byte> archive;
    std::string error;
    if (!tools::BuildAos(out.filename().string(), entries, &archive, &error)) return Fail(error);
    if (!tools::WriteFileBytes(out, archive)) return Fail("cannot write " + out.string());
    return 0;
}

// Only a result of 1 counts as opened; any other value is treated as failure.
bool OpenArchive(CArc& arc, const fs::path& path) {
    return arc.Open(tools::ToolServices::EnginePath(path)) == 1;
}

int List(const fs::path& path) {
    // Declared before the archive, so it is destroyed after it and stays alive for the archive's
    // whole lifetime.
    tools::ToolServices services(fs::current_path());
    CArc arc;
    if (!OpenArchive(arc, path)) return Fail("not a readable archive: " + path.string());
    for (uint32_t i = 0; i < arc.GetCount(); ++i) {
        std::string_view name = arc.EntryName(i);
        // A string_view need not end in a NUL, so the length is passed explicitly. The bytes are
        // printed without conversion to UTF-8.
        std::printf("%.*s %u %u\n", static_cast<int>(name.size()), name.data(), arc.EntrySize(i), arc.EntryOffset(i));
    }
    return 0;
}

int Extract(const fs::path& path, const std::string& name, const fs::path& out) {
    tools::ToolServices services(fs::current_path());
    CArc arc;
    if (!OpenArchive(arc, path)) return Fail("not a readable archive: " + path.string());
    std::string sjis = platform::Utf8ToCp932(name);
    int64_t size = arc.GetSize(sjis);
    // Tested before the cast below, because a negative size turned into size_t would ask for an
    // enormous buffer.
    if (size < 0) return Fail("no entry named " + name);
    std::vector<std::byte> data(static_cast<size_t>(size));
    // An empty entry skips the read and still produces an empty OUT; otherwise a short read counts
    // as failure.
    if (size > 0 && arc.ReadEntry(sjis, data) != size) return Fail("cannot read entry " + name);
    if (!tools::WriteFileBytes(out, data)) return Fail("cannot write " + out.string());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Two arguments are enough, so "pack OUT.AOS" without files reaches Pack with an empty list.
    if (args.size() >= 2 && args[0] == "pack") {
        std::vector<fs::path> files(args.begin() + 2, args.end());
        return Pack(args[1], files);
    }
    if (args.size() == 2 && args[0] == "list") return List(args[1]);
    if (args.size() == 4 && args[0] == "extract") return Extract(args[1], args[2], args[3]);
    return Fail("usage: ixa-aos pack OUT.AOS FILE... | list ARCHIVE | extract ARCHIVE NAME OUTFILE");
}
