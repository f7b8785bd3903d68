/*
 * Stands in for a disk with a map of file contents and a set of folder names, both keyed by
 * normalised paths joined with '/'. A call first passes its path through Route, which swaps a
 * mapped top folder for its target, and Find then turns the result into the key as stored,
 * ignoring ASCII case. Changes made through the engine's interface also respect the read-only
 * folders, while the Add methods used for setting up do not. One mutex guards the shared state;
 * the private helpers expect it to be held already.
 */
#include "support/MemFileSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/PathSplit.h"

namespace testing_support {

namespace {
class MemFile final : public platform::IFile {
public:
    // Shares ownership of the bytes. Writing a file puts a new vector in the map, so a reader
    // opened earlier keeps seeing the old contents.
    explicit MemFile(std::shared_ptr<std::vector<std::byte>> d) : m_data(std::move(d)) {}
    int64_t ReadAt(uint64_t offset, std::span<std::byte> buf) override {
        if (offset >= m_data->size() || buf.empty()) return 0;
        // Reads stop at the end of the data: with 10 bytes stored, a 4-byte read at offset 8
        // returns 2, and one at offset 10 returns 0.
        size_t n = std::min<uint64_t>(buf.size(), m_data->size() - offset);
        std::memcpy(buf.data(), m_data->data() + offset, n);
        return static_cast<int64_t>(n);
    }
    uint64_t Size() override { return m_data->size(); }

private:
    std::shared_ptr<std::vector<std::byte>> m_data;
};

// No parts give the empty string, which serves as the key of the game folder itself.
std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    for (const auto& p : parts) {
        if (!s.empty()) s += '/';
        s += p;
    }
    return s;
}
}  // namespace

std::string MemFileSystem::Normal(std::string_view enginePath) { return Join(platform::SplitEnginePath(enginePath)); }

// With top folder "save" mapped to "data/user", "SAVE/a.dat" becomes "data/user/a.dat". Only the
// first part is compared, so a "save" deeper in the path is left alone.
std::string MemFileSystem::Route(std::string_view enginePath) const {
    auto parts = platform::SplitEnginePath(enginePath);
    if (!m_mappedTop.empty() && !parts.empty() && platform::EqualsNoCaseAscii(parts.front(), m_mappedTop)) {
        parts.erase(parts.begin());
        parts.insert(parts.begin(), m_mappedTo);
    }
    return Join(parts);
}

// Tells whether a routed path lies inside a read-only folder; the folder's own path does not count
// as inside. An empty entry stands for the game folder, which covers everything when no folder is
// mapped.
bool MemFileSystem::InReadOnly(const std::string& routed) const {
    for (const std::string& folder : m_readOnly) {
        if (folder.empty() && m_mappedTo.empty()) return true;
        if (folder.empty()) {
            // The game folder: everything but the mapped folder lies in it.
            if (routed.compare(0, m_mappedTo.size(), m_mappedTo) != 0) return true;
            continue;
        }
        // The '/' check keeps "save2/a.dat" from counting as part of "save".
        if (routed.size() > folder.size() && routed.compare(0, folder.size(), folder) == 0 && routed[folder.size()] == '/')
            return true;
    }
    return false;
}

void MemFileSystem::SetReadOnly(std::string_view folder) {
    std::lock_guard lk(m_mutex);
    m_readOnly.insert(Route(folder));
}

bool MemFileSystem::CanWriteIn(std::string_view folder) {
    std::lock_guard lk(m_mutex);
    const std::string routed = Route(folder);
    // InReadOnly matches only what lies below a folder, so a made-up child name is tested. Nothing
    // is written.
    return Find(routed, true).has_value() && !InReadOnly(routed + "/x");
}

// An empty native folder removes the mapping and returns false.
bool MemFileSystem::MapFolder(std::string_view topFolder, const std::filesystem::path& nativeFolder) {
    {
        std::lock_guard lk(m_mutex);
        m_mappedTop = nativeFolder.empty() ? std::string() : std::string(topFolder);
        m_mappedTo = Normal(nativeFolder.string());
        if (m_mappedTop.empty()) return false;
        for (const std::string& folder : m_readOnly)
            if (m_mappedTo.compare(0, folder.size(), folder) == 0 && !folder.empty()) return false;
    }
    // AddDirectory takes the mutex itself, so the block above has to release it first.
    AddDirectory(std::string(topFolder));
    return true;
}

std::filesystem::path MemFileSystem::NativePath(std::string_view enginePath) const {
    std::lock_guard lk(m_mutex);
    const std::string routed = Route(enginePath);
    if (!m_mappedTo.empty() && routed.compare(0, m_mappedTo.size(), m_mappedTo) == 0) return "/" + routed;
    return GameFolder() / routed;
}

void MemFileSystem::AddDirectory(std::string_view enginePath) {
    std::lock_guard lk(m_mutex);
    auto parts = platform::SplitEnginePath(Route(enginePath));
    std::vector<std::string> acc;
    // Each parent is entered too: "a/b/c" adds "a", "a/b" and "a/b/c". Find looks folders up by
    // their whole path and would otherwise miss the parents.
    for (const auto& p : parts) {
        acc.push_back(p);
        m_dirs.insert(Join(acc));
    }
}

void MemFileSystem::AddFile(std::string_view enginePathGiven, std::vector<std::byte> data) {
    const std::string enginePath = Route(enginePathGiven);
    auto parts = platform::SplitEnginePath(enginePath);
    // The parent folders are added before the lock is taken, since AddDirectory locks for itself.
    if (parts.size() > 1) {
        parts.pop_back();
        AddDirectory(Join(parts));
    }
    std::lock_guard lk(m_mutex);
    m_files[Normal(enginePath)] = std::make_shared<std::vector<std::byte>>(std::move(data));
    m_unreadable.erase(Normal(enginePath));
    m_times[Normal(enginePath)] = m_nextTime;
    // Stepping the time by 60 seconds gives each later write a newer time without a real clock.
    m_nextTime += 60;
}

void MemFileSystem::AddFile(std::string_view enginePath, std::string_view bytes) {
    std::vector<std::byte> d(bytes.size());
    if (!bytes.empty()) std::memcpy(d.data(), bytes.data(), bytes.size());
    AddFile(enginePath, std::move(d));
}

// Returns the key as stored, not as asked for, so callers can index the maps with it. An exact
// match is preferred over one that differs in case. Paths with a ".." part find nothing.
std::optional<std::string> MemFileSystem::Find(std::string_view enginePath, bool wantDir) const {
    for (const auto& p : platform::SplitEnginePath(enginePath))
        if (p == "..") return std::nullopt;
    std::string want = Route(enginePath);
    if (wantDir) {
        for (const auto& d : m_dirs)
            if (d == want) return d;
        for (const auto& d : m_dirs)
            if (platform::EqualsNoCaseAscii(d, want)) return d;
        return std::nullopt;
    }
    if (m_files.count(want)) return want;
    for (const auto& [k, v] : m_files)
        if (platform::EqualsNoCaseAscii(k, want)) return k;
    return std::nullopt;
}

// Hands out a copy and ignores the unreadable mark, so a test can still inspect such a file.
std::optional<std::vector<std::byte>> MemFileSystem::Get(std::string_view enginePath) const {
    std::lock_guard lk(m_mutex);
    auto k = Find(enginePath, false);
    if (!k) return std::nullopt;
    return *m_files.at(*k);
}

// The file still exists for IsFile, but OpenRead and ReadAll fail. Writing it anew lifts the mark;
// a missing file is ignored.
void MemFileSystem::MakeUnreadable(std::string_view enginePath) {
    std::lock_guard lk(m_mutex);
    if (auto k = Find(enginePath, false)) m_unreadable.insert(*k);
}

std::optional<std::filesystem::path> MemFileSystem::Resolve(std::string_view enginePath) const {
    std::lock_guard lk(m_mutex);
    if (auto k = Find(enginePath, false)) return GameFolder() / *k;
    if (auto k = Find(enginePath, true)) return GameFolder() / *k;
    return std::nullopt;
}

std::unique_ptr<platform::IFile> MemFileSystem::OpenRead(std::string_view enginePath) {
    std::lock_guard lk(m_mutex);
    auto k = Find(enginePath, false);
    if (!k || m_unreadable.count(*k)) return nullptr;
    return std::make_unique<MemFile>(m_files.at(*k));
}

bool MemFileSystem::IsFile(std::string_view enginePath) const {
    std::lock_guard lk(m_mutex);
    return Find(enginePath, false).has_value();
}

bool MemFileSystem::IsDirectory(std::string_view enginePath) const {
    std::lock_guard lk(m_mutex);
    return Find(enginePath, true).has_value();
}

std::optional<std::vector<std::byte>> MemFileSystem::ReadAll(std::string_view enginePath) {
    {
        // Held only for the check, because Get locks again.
        std::lock_guard lk(m_mutex);
        auto k = Find(enginePath, false);
        if (k && m_unreadable.count(*k)) return std::nullopt;
    }
    return Get(enginePath);
}

bool MemFileSystem::WriteAll(std::string_view enginePath, std::span<const std::byte> data, bool exclusive) {
    std::lock_guard lk(m_mutex);
    for (const auto& p : platform::SplitEnginePath(enginePath))
        if (p == "..") return false;
    auto parts = platform::SplitEnginePath(Route(enginePath));
    if (parts.empty()) return false;
    if (InReadOnly(Join(parts))) return false;
    std::string name = parts.back();
    parts.pop_back();
    std::string dir = Join(parts);
    // The parent folder must already exist; it is not created here.
    auto realDir = Find(dir, true);
    if (!realDir) return false;
    std::string key = realDir->empty() ? name : *realDir + "/" + name;
    // An existing file keeps its spelling: writing "Save/DATA.bin" over "save/data.bin" replaces
    // the contents under the old key. An exclusive write fails instead.
    if (auto existing = Find(key, false)) {
        if (exclusive) return false;
        key = *existing;
    }
    // A folder of the same name blocks the file.
    if (Find(key, true)) return false;
    m_files[key] = std::make_shared<std::vector<std::byte>>(data.begin(), data.end());
    m_unreadable.erase(key);
    m_times[key] = m_nextTime;
    m_nextTime += 60;
    return true;
}

std::optional<int64_t> MemFileSystem::LastWriteTime(std::string_view enginePath) const {
    std::lock_guard lk(m_mutex);
    auto key = Find(enginePath, false);
    if (!key) return std::nullopt;
    auto it = m_times.find(*key);
    return it == m_times.end() ? std::optional<int64_t>(0) : std::optional<int64_t>(it->second);
}

void MemFileSystem::SetLastWriteTime(std::string_view enginePath, int64_t seconds) {
    std::lock_guard lk(m_mutex);
    if (auto key = Find(enginePath, false)) m_times[*key] = seconds;
}

bool MemFileSystem::CreateDirectory(std::string_view enginePath) {
    {
        std::lock_guard lk(m_mutex);
        if (Find(enginePath, false)) return false;
        // A folder that already exists counts as success, even inside a read-only one. A file of
        // that name is a failure.
        if (Find(enginePath, true)) return true;
        if (InReadOnly(Route(enginePath))) return false;
    }
    AddDirectory(enginePath);
    return true;
}

bool MemFileSystem::Remove(std::string_view enginePath) {
    std::lock_guard lk(m_mutex);
    if (InReadOnly(Route(enginePath))) return false;
    if (auto k = Find(enginePath, false)) {
        m_files.erase(*k);
        m_unreadable.erase(*k);
        return true;
    }
    // A folder goes only when it is empty, as on disk.
    auto dir = Find(enginePath, true);
    // The empty key is the game folder, which cannot be removed.
    if (!dir || dir->empty()) return false;
    // The trailing '/' limits the search to real children, so "save2" does not keep "save" from
    // being removed.
    const std::string prefix = *dir + "/";
    for (const auto& [k, v] : m_files)
        if (k.compare(0, prefix.size(), prefix) == 0) return false;
    for (const auto& d : m_dirs)
        if (d.compare(0, prefix.size(), prefix) == 0) return false;
    m_dirs.erase(*dir);
    return true;
}

// Moves files only and does not overwrite. Because Find ignores case, renaming "a.dat" to "A.DAT"
// is refused as well, the target being found already.
bool MemFileSystem::Rename(std::string_view enginePath, std::string_view newEnginePath) {
    std::lock_guard lk(m_mutex);
    auto from = Find(enginePath, false);
    auto to = platform::SplitEnginePath(newEnginePath);
    if (!from || to.empty() || Find(newEnginePath, false) || Find(newEnginePath, true)) return false;
    if (InReadOnly(*from) || InReadOnly(Route(newEnginePath))) return false;
    const std::string name = to.back();
    to.pop_back();
    auto dir = Find(Join(to), true);
    if (!dir || name == "..") return false;
    const std::string key = dir->empty() ? name : *dir + "/" + name;
    m_files[key] = std::move(m_files.at(*from));
    m_files.erase(*from);
    // The write time and the unreadable mark travel with the file, so a rename does not make it
    // look newer.
    m_times[key] = m_times[*from];
    m_times.erase(*from);
    if (m_unreadable.erase(*from)) m_unreadable.insert(key);
    return true;
}

// Gives the names of direct children, files before folders, and an empty list for a missing
// folder.
std::vector<std::string> MemFileSystem::List(std::string_view enginePath) const {
    std::lock_guard lk(m_mutex);
    std::vector<std::string> names;
    auto dir = Find(enginePath, true);
    if (!dir) return names;
    std::string prefix = dir->empty() ? "" : *dir + "/";
    auto addChild = [&](const std::string& path) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return;
        std::string rest = path.substr(prefix.size());
        // For "save", the file "save/sub/b.dat" is skipped here, while "sub" is listed through its
        // own folder entry.
        if (rest.find('/') != std::string::npos) return;
        names.push_back(rest);
    };
    for (const auto& [k, v] : m_files) addChild(k);
    for (const auto& d : m_dirs) addChild(d);
    return names;
}

}  // namespace testing_support
