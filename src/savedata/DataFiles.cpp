#include "savedata/DataFiles.h"

#include <array>
#include <string>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace {

struct DataFileInfo {
    std::string_view path;
    std::string_view name;
    const char* holds;     // what the player keeps in it (UTF-8)
    const char* defaults;  // what the program starts from instead (UTF-8)
};

constexpr std::array<DataFileInfo, 3> kFiles{{
    {"save\\system.dat", "system.dat", "設定", "設定は初期設定で始めます。"},
    {"save\\global.dat", "global.dat", "クリア・CG・回想などの記録", "記録は何もない状態で始めます。"},
    {"save\\readal.dat", "readal.dat", "既読の記録", "既読は何もない状態で始めます。"},
}};

// How many kept names are tried after "NAME.damaged" before giving up.
constexpr int kMaxKeptCopies = 99;

struct KeptFile {
    DataFile file;
    std::string keptName;  // Shift-JIS, the bare name in the save folder
    std::function<void()> writeFresh;
};

struct DataFilesState {
    std::array<bool, 3> unwritten{};
    std::vector<KeptFile> kept;  // not yet told
};
DataFilesState g_DataFiles;

const DataFileInfo& Info(DataFile file) { return kFiles[static_cast<size_t>(file)]; }

std::string SaveFolderPath(std::string_view file) { return std::string("save\\") + std::string(file); }

}  // namespace

std::string_view DataFilePath(DataFile file) { return Info(file).path; }

std::optional<std::vector<std::byte>> ReadDataFileToLoad(DataFile file, const std::function<bool()>& makeNew,
                                                         const std::function<void()>& showLoadFailed) {
    if (!MayWriteDataFile(file)) return std::nullopt;
    platform::IFileSystem& fs = platform::FileSystem();
    // Anything in the file's place counts: a folder or a broken link there is a file that
    // cannot be read, never a missing one to be made anew.
    if (!fs.Resolve(Info(file).path)) {
        if (!makeNew()) showLoadFailed();
        return std::nullopt;
    }
    auto data = fs.ReadAll(Info(file).path);
    if (!data) {
        // The player's file stays as it is: the run uses the defaults and never writes it.
        showLoadFailed();
        KeepDataFileUnwritten(file);
    }
    return data;
}

bool MayWriteDataFile(DataFile file) { return !g_DataFiles.unwritten[static_cast<size_t>(file)]; }

void KeepDataFileUnwritten(DataFile file) { g_DataFiles.unwritten[static_cast<size_t>(file)] = true; }

bool KeepDamagedDataFile(DataFile file, std::function<void()> writeFresh) {
    platform::IFileSystem& fs = platform::FileSystem();
    const std::string base = std::string(Info(file).name) + ".damaged";
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        const std::string kept = n == 1 ? base : base + std::to_string(n);
        // Rename never replaces: a name taken meanwhile only moves on to the next.
        if (fs.Resolve(SaveFolderPath(kept))) continue;
        if (fs.Rename(Info(file).path, SaveFolderPath(kept))) {
            g_DataFiles.kept.push_back({file, kept, std::move(writeFresh)});
            return true;
        }
        if (!fs.Resolve(SaveFolderPath(kept))) break;  // the rename itself failed
    }
    KeepDataFileUnwritten(file);
    return false;
}

void TellAboutKeptDataFiles() {
    if (g_DataFiles.kept.empty()) return;
    std::vector<KeptFile> kept = std::move(g_DataFiles.kept);
    g_DataFiles.kept.clear();
    using platform::Utf8ToCp932;
    std::string text = Utf8ToCp932("セーブデータのファイルが壊れていて、読み込めませんでした。\n"
                                   "壊れたファイルは消さずに、名前を変えて残してあります。\n");
    for (const KeptFile& k : kept) {
        const DataFileInfo& info = Info(k.file);
        text += Utf8ToCp932("\n・") + std::string(info.name) + Utf8ToCp932(std::string("（") + info.holds + "）は ") +
                k.keptName + Utf8ToCp932(std::string(" として残しました。\n　") + info.defaults);
    }
    if (auto folder = platform::FileSystem().Resolve("save"))
        text += Utf8ToCp932("\n\n場所: ") + Utf8ToCp932(folder->string());
    platform::MessageBox().Show(Utf8ToCp932("警告"), text, platform::MB_OK);
    for (const KeptFile& k : kept)
        if (k.writeFresh) k.writeFresh();
}

void ResetDataFiles() { g_DataFiles = DataFilesState{}; }
