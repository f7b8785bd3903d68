/*
 * Turns engine paths in Shift-JIS into native UTF-8 paths and does the reading, writing, renaming
 * and listing on them. A path is split into components, StartOf picks the folder to begin in, and
 * the rest is matched on disk one component at a time, without regard to ASCII case. Resolve
 * serves operations on things that exist, ResolveForCreate those that may make a new name. Writes
 * go through WriteFileAtomic, which fills a temporary file, flushes it and only then gives it the
 * final name. Failures come back as false, nullopt, nullptr or an empty list.
 */
#include "platform/posix/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <cstdio>
#include <random>

#include "platform/PathSplit.h"
#include "platform/TemporaryName.h"
#include "platform/TextCodec.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Owns the descriptor from construction on and closes it once; a copy would close the same number
// a second time, so copying is deleted.
class PosixFile final : public IFile {
public:
    explicit PosixFile(int fd) : m_fd(fd) {}
    ~PosixFile() override { ::close(m_fd); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // pread takes its own offset and leaves the descriptor's position alone, so reads do not
    // depend on each other's order. The count may be smaller than buf, 0 means end of file, and -1
    // an error other than an interrupting signal.
    int64_t ReadAt(uint64_t offset, std::span<std::byte> buf) override {
        for (;;) {
            ssize_t n = ::pread(m_fd, buf.data(), buf.size(), static_cast<off_t>(offset));
            if (n >= 0) return n;
            if (errno != EINTR) return -1;
        }
    }
    // A failed fstat gives 0, which a caller cannot tell from an empty file.
    uint64_t Size() override {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0) return 0;
        return static_cast<uint64_t>(st.st_size);
    }

private:
    int m_fd;
};

// Finds the entry of folder dir whose name equals want (UTF-8), exactly or without ASCII case.
std::optional<fs::path> MatchComponent(const fs::path& dir, const std::string& want) {
    std::error_code ec;
    fs::path exact = dir / want;
    // The exact name is tried first, which spares listing the folder and lets it win over a name
    // differing only in case. symlink_status does not follow links, so a link whose target is
    // missing still counts as an entry.
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
    fs::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    // When several entries differ only in case, the first one the directory iterator yields is
    // taken; that order is unspecified.
    for (const auto& e : it) {
        std::string name = e.path().filename().string();
        if (EqualsNoCaseAscii(name, want)) return e.path();
    }
    return std::nullopt;
}

bool IsDotDot(const std::string& s) { return s == ".."; }

}  // namespace

PosixFileSystem::PosixFileSystem(fs::path gameFolder) : m_root(std::move(gameFolder)) {}

// Changes parts: with "save" mapped, the components SAVE, a.dat become just a.dat and the mapped
// folder is returned. Callers must therefore walk parts after this call, not before.
fs::path PosixFileSystem::StartOf(std::vector<std::string>& parts, bool absolute) const {
    if (absolute) return "/";
    if (!m_mappedTop.empty() && !parts.empty() && EqualsNoCaseAscii(parts.front(), m_mappedTop)) {
        parts.erase(parts.begin());
        return m_mappedFolder;
    }
    return m_root;
}

// An empty nativeFolder removes the mapping and returns false. Otherwise the mapping is stored
// before the folder is made, so it stays in force even when false reports that the folder is not
// there.
bool PosixFileSystem::MapFolder(std::string_view topFolder, const fs::path& nativeFolder) {
    m_mappedTop = nativeFolder.empty() ? std::string() : std::string(topFolder);
    m_mappedFolder = nativeFolder;
    if (nativeFolder.empty()) return false;
    std::error_code ec;
    fs::create_directories(nativeFolder, ec);
    return fs::is_directory(nativeFolder, ec);
}

// Builds the path from the text alone: nothing is looked up on disk, so letter case stays as given
// and the result need not exist.
fs::path PosixFileSystem::NativePath(std::string_view enginePath) const {
    bool absolute = false;
    auto parts = SplitEnginePath(enginePath, &absolute);
    fs::path p = StartOf(parts, absolute);
    for (const std::string& part : parts) p /= Cp932ToUtf8(part);
    return p;
}

bool PosixFileSystem::CanWriteIn(std::string_view folderEnginePath) {
    auto dir = Resolve(folderEnginePath);
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) return false;
    std::random_device rd;
    const fs::path probe = *dir / (".ixa-probe" + std::to_string(rd() % 1000000));
    // Really creating a file also catches a read-only mount, which permission bits do not show.
    // O_EXCL ensures that the file unlinked below is one made here.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// The result carries the spelling found on disk, not the one asked for.
std::optional<fs::path> PosixFileSystem::Resolve(std::string_view enginePath) const {
    bool absolute = false;
    auto parts = SplitEnginePath(enginePath, &absolute);
    fs::path cur = StartOf(parts, absolute);
    std::error_code ec;
    // With components left, MatchComponent does the existence check; with none, the start folder
    // has to be checked here.
    if (parts.empty() && !fs::exists(cur, ec)) return std::nullopt;  // a mapped folder not made yet
    for (const auto& p : parts) {
        if (IsDotDot(p)) return std::nullopt;
        auto next = MatchComponent(cur, Cp932ToUtf8(p));
        if (!next) return std::nullopt;
        cur = *next;
    }
    return cur;
}

// For the components Save, New.dat with a folder "save" on disk, this gives save/New.dat under the
// start folder.
std::optional<fs::path> PosixFileSystem::ResolveForCreate(std::string_view enginePath) const {
    bool absolute = false;
    auto parts = SplitEnginePath(enginePath, &absolute);
    // Tested before StartOf, which can empty parts itself: nothing at all is refused here, while a
    // mapped top name alone passes and is answered below.
    if (parts.empty()) return std::nullopt;
    fs::path cur = StartOf(parts, absolute);
    if (parts.empty()) return cur;  // the mapped folder itself
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (IsDotDot(parts[i])) return std::nullopt;
        auto next = MatchComponent(cur, Cp932ToUtf8(parts[i]));
        if (!next) return std::nullopt;
        cur = *next;
    }
    if (IsDotDot(parts.back())) return std::nullopt;
    std::string last = Cp932ToUtf8(parts.back());
    // An entry already there in another letter case is reused, so a write replaces it instead of
    // adding a second file beside it.
    if (auto existing = MatchComponent(cur, last)) return existing;
    return cur / last;
}

std::unique_ptr<IFile> OpenNativeFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Opening a folder read-only succeeds on POSIX, so the type has to be checked on the
    // descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
}

std::unique_ptr<IFile> PosixFileSystem::OpenRead(std::string_view enginePath) {
    auto p = Resolve(enginePath);
    if (!p) return nullptr;
    return OpenNativeFile(*p);
}

bool PosixFileSystem::IsFile(std::string_view enginePath) const {
    auto p = Resolve(enginePath);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<int64_t> PosixFileSystem::LastWriteTime(std::string_view enginePath) const {
    auto p = Resolve(enginePath);
    struct stat st{};
    if (!p || ::stat(p->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<int64_t>(st.st_mtime);
}

bool PosixFileSystem::IsDirectory(std::string_view enginePath) const {
    auto p = Resolve(enginePath);
    std::error_code ec;
    return p && fs::is_directory(*p, ec);
}

// The size is taken once. A file that shrinks meanwhile makes ReadAt return 0 early and gives
// nullopt, not a short buffer; an empty file gives an empty vector.
std::optional<std::vector<std::byte>> PosixFileSystem::ReadAll(std::string_view enginePath) {
    auto f = OpenRead(enginePath);
    if (!f) return std::nullopt;
    uint64_t size = f->Size();
    std::vector<std::byte> data(size);
    uint64_t done = 0;
    while (done < size) {
        int64_t n = f->ReadAt(done, std::span(data).subspan(done));
        if (n <= 0) return std::nullopt;
        done += static_cast<uint64_t>(n);
    }
    return data;
}

namespace {

// True when the file at `path` holds exactly `data`.
bool HoldsAlready(const fs::path& path, std::span<const std::byte> data) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A different size settles the matter without reading any content.
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == data.size();
    std::vector<std::byte> buf(same ? std::min<size_t>(data.size(), 1 << 16) : 0);
    // Compares in pieces of at most 65536 bytes: 150000 bytes take full reads of 65536, 65536 and
    // 18928. Empty data against an empty file skips the loop and counts as the same.
    for (size_t done = 0; same && done < data.size();) {
        const ssize_t n = ::read(fd, buf.data(), std::min(buf.size(), data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A read error or an early end of file counts as different, so the caller writes the file
        // anew.
        same = n > 0 && std::memcmp(buf.data(), data.data() + done, static_cast<size_t>(n)) == 0;
        if (same) done += static_cast<size_t>(n);
    }
    ::close(fd);
    return same;
}

}  // namespace

namespace {

// Puts a folder's entries (a file renamed or linked into it) on the disk: without it a power
// cut soon after a rename can leave the old name in place. A file system that cannot flush
// folders refuses with EINVAL; nothing more can be done there.
void SyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (::fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

// Creates a new temporary file beside path; -1 when none could be made. A name taken already
// (a leftover of an earlier cut-off write) is stepped over.
int CreateTemporary(const fs::path& path, fs::path* tmp) {
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        *tmp = path.parent_path() / TemporaryNameFor(path.filename().string(), rd());
        const int fd = ::open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a taken name is worth another try; any other error would meet the next name too, so
        // its -1 is returned at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Renames from to to unless something is at to already.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    // The kernel checks the target and renames in one step, so no file can appear in between and
    // be overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

// With exclusive, an existing target is a failure even when it holds the same bytes, so the
// comparison is skipped.
bool WriteFileAtomic(const fs::path& path, std::span<const std::byte> data, bool exclusive) {
    // A file that already holds these bytes stays as it is: rewriting it would only wait for
    // the disk (the flush takes tens of milliseconds, at every start for the globals).
    if (!exclusive && HoldsAlready(path, data)) return true;
    fs::path tmp;
    int fd = CreateTemporary(path, &tmp);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than offered; the loop goes on from where it stopped.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The contents must reach the disk before the name does, or a power cut could leave the final
    // name on incomplete data.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok) {
        if (exclusive) {
            // link() fails when the target exists, so an existing file is never replaced.
            ok = ::link(tmp.c_str(), path.c_str()) == 0;
            ::unlink(tmp.c_str());
            if (ok) SyncFolder(path.parent_path());
            return ok;
        }
        // rename replaces the target in one step: a reader opening path finds either the old
        // contents or the new, never a part.
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    }
    if (!ok) ::unlink(tmp.c_str());
    else SyncFolder(path.parent_path());
    return ok;
}

bool PosixFileSystem::WriteAll(std::string_view enginePath, std::span<const std::byte> data, bool exclusive) {
    auto p = ResolveForCreate(enginePath);
    if (!p) return false;
    std::error_code ec;
    if (fs::is_directory(*p, ec)) return false;
    return WriteFileAtomic(*p, data, exclusive);
}

bool PosixFileSystem::CreateDirectory(std::string_view enginePath) {
    auto p = ResolveForCreate(enginePath);
    if (!p) return false;
    std::error_code ec;
    fs::create_directory(*p, ec);
    // Judged by what is there afterwards, so a folder that existed already is a success. Missing
    // parent folders are not made.
    return fs::is_directory(*p, ec);
}

bool PosixFileSystem::Rename(std::string_view enginePath, std::string_view newEnginePath) {
    auto from = Resolve(enginePath);
    auto to = ResolveForCreate(newEnginePath);
    // A name taken in another letter case counts as taken too.
    if (!from || !to || Resolve(newEnginePath)) return false;
    // Still refuses a target that appeared after the check above.
    if (!RenameNoReplace(*from, *to)) return false;
    SyncFolder(to->parent_path());
    // A move between folders changes both, so each has to be flushed.
    if (from->parent_path() != to->parent_path()) SyncFolder(from->parent_path());
    return true;
}

bool PosixFileSystem::Remove(std::string_view enginePath) {
    auto p = Resolve(enginePath);
    if (!p) return false;
    std::error_code ec;
    // Removes a file or an empty folder; a folder with entries stays and gives false.
    return fs::remove(*p, ec);
}

// Names files and subfolders of this one folder, in no set order. A missing or unreadable folder
// gives the same empty list as an empty one.
std::vector<std::string> PosixFileSystem::List(std::string_view enginePath) const {
    std::vector<std::string> names;
    auto p = Resolve(enginePath);
    if (!p) return names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(*p, ec)) names.push_back(Utf8ToCp932(e.path().filename().string()));
    return names;
}

}  // namespace platform
