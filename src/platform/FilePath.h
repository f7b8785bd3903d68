#pragma once
#include <string>
#include <string_view>

// A path split into drive, folder, name and extension. Paths are engine paths: Shift-JIS
// bytes with '\' or '/' separators (a trail byte 0x5C is not a separator). The folder keeps its
// closing separator; an empty folder means the game folder. There is no length limit.
class CFilePath {
public:
    CFilePath() = default;
    explicit CFilePath(std::string_view path) { Assign(path); }

    // Splits the full path: drive ("X:" or empty), folder (up to and including the last
    // separator), name (up to the last dot) and extension (from the last dot).
    void Split();
    // Full path := drive + folder + name + extension.
    void Rebuild();
    // Drive and folder, the folder ending with a separator (empty for the game folder).
    std::string GetFolder();
    // Name and extension.
    std::string GetFileName();
    // Appends one folder level to the folder.
    void AddFolder(std::string_view folderName);
    // Keeps drive and folder, takes the name and extension of fileName.
    void SetName(std::string_view fileName);
    // Sets the extension; one without a leading dot gets one, an empty one removes it.
    void SetExtension(std::string_view extension);
    void Assign(const CFilePath& other) { *this = other; }
    void Assign(std::string_view text);

    const std::string& Full() const { return m_szFull; }
    const std::string& Drive() const { return m_szDrive; }
    const std::string& Folder() const { return m_szFolder; }
    const std::string& Name() const { return m_szName; }
    const std::string& Extension() const { return m_szExt; }

private:
    std::string m_szFull;
    std::string m_szDrive;
    std::string m_szFolder;
    std::string m_szName;
    std::string m_szExt;
};

namespace platform {
// True when name is one path component that stays in its folder: not empty, not "." or "..",
// no separator, no drive colon and no control byte (Shift-JIS pairs are stepped over).
bool IsBareFileName(std::string_view name);
}  // namespace platform
