/*
 * Keeps a path both as full text and as four parts that join back into it. Split derives the parts
 * from the text and Rebuild does the reverse; each editing method changes parts and then rebuilds,
 * so the two stay in step. The scans go byte by byte but step over double-byte characters.
 * IsBareFileName works apart from the class and checks a single name.
 */
#include "platform/FilePath.h"

#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Position just past the last separator outside Shift-JIS pairs (0 when there is none).
size_t FolderEnd(std::string_view s) {
    size_t end = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // In the bytes 95 5C 5C 61 the first 5C belongs to the character, and only the second is a
        // separator, giving 3.
        if (platform::IsCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (IsSeparator(s[i])) end = i + 1;
    }
    return end;
}

// Position of the last dot outside Shift-JIS pairs, or npos.
size_t LastDot(std::string_view s) {
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (platform::IsCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        // Later dots overwrite earlier ones, so "a.b.txt" splits into "a.b" and ".txt".
        if (s[i] == '.') dot = i;
    }
    return dot;
}

bool HasDrive(std::string_view s) {
    if (s.size() < 2 || s[1] != ':') return false;
    char c = s[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void CFilePath::Split() {
    std::string_view rest = m_szFull;
    m_szDrive.clear();
    // The drive needs no separator after it: "C:data\a.txt" gives "C:", "data\", "a" and ".txt".
    if (HasDrive(rest)) {
        m_szDrive = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    size_t folderEnd = FolderEnd(rest);
    m_szFolder = rest.substr(0, folderEnd);
    rest.remove_prefix(folderEnd);
    // Searched only after the folder is cut off, so the dot in "v1.2\readme" does not start an
    // extension.
    size_t dot = LastDot(rest);
    if (dot == std::string_view::npos) {
        m_szName = rest;
        m_szExt.clear();
    } else {
        m_szName = rest.substr(0, dot);
        // The dot stays with the extension, so Rebuild can join the parts without adding anything.
        m_szExt = rest.substr(dot);
    }
}

void CFilePath::Rebuild() { m_szFull = m_szDrive + m_szFolder + m_szName + m_szExt; }

std::string CFilePath::GetFolder() {
    if (m_szName.empty()) Split();
    std::string folder = m_szFolder;
    if (!folder.empty() && !IsSeparator(folder.back())) folder += '\\';
    return m_szDrive + folder;
}

std::string CFilePath::GetFileName() {
    if (m_szName.empty()) Split();
    return m_szName + m_szExt;
}

void CFilePath::AddFolder(std::string_view folderName) {
    // An empty folder is the game folder: the new level is relative to it, not to the root.
    if (!m_szFolder.empty() && !IsSeparator(m_szFolder.back())) m_szFolder += '\\';
    m_szFolder += folderName;
    m_szFolder += '\\';
    Rebuild();
}

void CFilePath::SetName(std::string_view fileName) {
    // A temporary path does the splitting, and its drive and folder are ignored: "x\b.dat" set on
    // "data\a.txt" gives "data\b.dat".
    CFilePath arg(fileName);
    m_szName = arg.m_szName;
    m_szExt = arg.m_szExt;
    Rebuild();
}

void CFilePath::SetExtension(std::string_view extension) {
    if (extension.empty())
        m_szExt.clear();
    else if (extension.front() == '.')
        m_szExt = extension;
    else
        m_szExt = "." + std::string(extension);
    Rebuild();
}

void CFilePath::Assign(std::string_view text) {
    m_szFull = text;
    Split();
}

namespace platform {

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (size_t i = 0; i < name.size(); ++i) {
        auto b = static_cast<unsigned char>(name[i]);
        // Tested before the separators, because the second byte of a pair may equal a backslash.
        if (IsCp932Lead(b)) {
            if (i + 1 >= name.size()) return false;  // a lead byte without its trail
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7F || IsSeparator(name[i]) || name[i] == ':') return false;
    }
    return true;
}

}  // namespace platform
