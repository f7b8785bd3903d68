#include "savedata/SaveFolder.h"

#include <string>

#include "platform/FilePath.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/TemporaryName.h"
#include "platform/TextCodec.h"

namespace {

void ShowFolderError(const std::string& path, const ShowErrorFn& showError) {
    // The message names the folder as the player finds it on disk.
    std::string shown = platform::Utf8ToCp932(platform::FileSystem().NativePath(path).string());
    showError(platform::Utf8ToCp932("指定のフォルダ ") + shown + platform::Utf8ToCp932(" が作成できません。"));
}

}  // namespace

int EnsureSaveFolder(std::string_view subFolder, const ShowErrorFn& showError) {
    auto& fs = platform::FileSystem();
    std::string path = "save";
    if (!subFolder.empty()) {
        path += '/';
        path += subFolder;
        if (!platform::IsBareFileName(subFolder)) {
            ShowFolderError(path, showError);
            return 0;
        }
    }
    // A plain file where "save" (or the subfolder) should be is never taken for the folder.
    if (!fs.IsFile("save") && !fs.IsFile(path)) {
        if (fs.IsDirectory(path)) return 1;
        if (fs.CreateDirectory(path)) return 1;
    }
    ShowFolderError(path, showError);
    return 0;
}

int WriteBmpFile(std::string_view fileName, std::span<const std::byte> bytes, const ShowErrorFn& showError) {
    if (!EnsureSaveFolder("bmp", showError)) return 0;
    auto& fs = platform::FileSystem();
    // The name comes from a script: it must stay inside the folder.
    if (!platform::IsBareFileName(fileName)) {
        showError(platform::Utf8ToCp932("出力ＢＭＰファイルの生成に失敗しました。"));
        return 0;
    }
    std::string path = "save/bmp/" + std::string(fileName);
    if (fs.Resolve(path)) return 0;  // an existing file (or folder) of that name is left alone
    if (fs.WriteAll(path, bytes, /*exclusive=*/true)) return 1;
    // Another writer may have made the file meanwhile: it is left alone too.
    if (fs.Resolve(path)) return 0;
    showError(platform::Utf8ToCp932("出力ＢＭＰファイルの生成に失敗しました。"));
    return 0;
}

void RemoveStaleTemporaries() {
    auto& fs = platform::FileSystem();
    for (const std::string folder : {"save", "save/bmp"}) {
        for (const std::string& name : fs.List(folder)) {
            if (!platform::IsTemporaryName(name)) continue;
            const std::string path = folder + "/" + name;
            if (fs.IsFile(path)) fs.Remove(path);
        }
    }
}
