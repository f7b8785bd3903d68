/*
 * Works out at start-up where the game is installed and where its voice archive lies. LoadSetup
 * takes the executable's own path as the default, then ReadSetupIni finds the set-up file, takes a
 * sub-key from it and lets the values of ReadInstallKey override the defaults. FormCvPath builds
 * on the folder and the flag they leave, so it belongs after LoadSetup. Disc roots, configuration
 * folder and error display all come through SetupEnvironment.
 */
#include "app/SetupData.h"

#include <charconv>
#include <cstdlib>

#include "app/SetupIni.h"
#include "app/UserFolders.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/posix/CdRomMounts.h"

namespace {

constexpr std::string_view kSetupIni = "setup.ini";
constexpr std::string_view kCvArchive = "CV.AOS";

// Adds a '/' only where the folder is not empty and has no separator at its end: "a" and "b" give
// "a/b", while an empty folder leaves "b" relative.
std::string JoinEngine(std::string_view folder, std::string_view name) {
    std::string s(folder);
    if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
    s += name;
    return s;
}

bool CanOpen(const std::string& path) { return platform::FileSystem().OpenRead(path) != nullptr; }

std::string TextOf(const std::vector<std::byte>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Takes the whole text or nothing: "0x10" gives 16 and "12" gives 12, but "12a", an empty text or
// a value beyond 64 bits gives nullopt.
std::optional<int64_t> ParseNumber(std::string_view s) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::string ConfigHomeFromEnvironment() {
    return platform::Utf8ToCp932(XdgUserFolder("XDG_CONFIG_HOME", ".config").string());
}

}  // namespace


SetupEnvironment DefaultSetupEnvironment() {
    SetupEnvironment env;
    // The mounts are asked for at each search, not once here.
    env.cdRomRoots = [] {
        std::vector<std::string> roots;
        for (const auto& m : platform::ReadCdRomMounts()) roots.push_back(platform::Utf8ToCp932(m));
        return roots;
    };
    env.configHome = ConfigHomeFromEnvironment();
    env.showError = ShowEngineError;
    return env;
}

std::optional<InstallKey> ReadInstallKey(std::string_view configHome, std::string_view subKey) {
    // The sub-key comes from setup.ini: it must stay one folder below "Tovin".
    if (configHome.empty() || !platform::IsBareFileName(subKey)) return std::nullopt;
    std::string path = JoinEngine(JoinEngine(JoinEngine(configHome, "Tovin"), subKey), "install.ini");
    auto bytes = platform::FileSystem().ReadAll(path);
    if (!bytes) return std::nullopt;
    std::string text = TextOf(*bytes);
    InstallKey key;
    // The file is the user's own configuration: its text is UTF-8 like every native path.
    if (auto p = FindProfileValue(text, std::nullopt, "Path")) key.path = platform::Utf8ToCp932(*p);
    if (auto t = FindProfileValue(text, std::nullopt, "InstType")) key.instType = ParseNumber(*t);
    return key;
}

CSetupData::CSetupData(SetupEnvironment env) : m_env(std::move(env)) {
    if (!m_env.showError) m_env.showError = ShowEngineError;
    if (!m_env.cdRomRoots) m_env.cdRomRoots = [] { return std::vector<std::string>{}; };
}

void CSetupData::CheckOs() { m_bIsNT = 1; }

int CSetupData::LoadSetup(std::string_view exeFileName) {
    m_ExePath.Assign(exeFileName);
    // The defaults must stand before ReadSetupIni runs, because its early returns leave them as
    // they are.
    m_InstallPath.Assign(m_ExePath);
    m_bCvInInstallDir = 1;
    ReadSetupIni(kSetupIni);
    return 1;
}

int CSetupData::FindOnCdRom(std::string_view pattern, std::string& outPath) {
    for (const auto& root : m_env.cdRomRoots()) {
        outPath = JoinEngine(root, pattern);
        if (CanOpen(outPath)) return 1;
    }
    return 0;
}

void CSetupData::ReadSetupIni(std::string_view pattern) {
    std::string cdPath;
    // The disc is searched first, but its file is used only when the one in the game folder does
    // not open.
    bool onCd = FindOnCdRom(pattern, cdPath) == 1;

    m_szSetupIni = m_ExePath.GetFolder() + std::string(pattern);
    if (!CanOpen(m_szSetupIni)) {
        if (!onCd) {
            m_env.showError(platform::Utf8ToCp932("初期化ファイルが開けませんでした。"));
            return;
        }
        m_szSetupIni = cdPath;
    }

    auto bytes = platform::FileSystem().ReadAll(m_szSetupIni);
    // An unreadable file counts as empty text, so the default "0" comes back and the check below
    // reports it.
    std::string subKey = GetProfileString(bytes ? TextOf(*bytes) : std::string(), "Reg", "SubKey", "0");
    // A sub-key that would leave its folder is refused like a missing one.
    if (subKey == "0" || !platform::IsBareFileName(subKey)) {
        m_env.showError(platform::Utf8ToCp932("初期化ファイルのレジストリ指定で失敗しました。"));
        return;
    }

    auto key = ReadInstallKey(m_env.configHome, subKey);
    // A missing install key is no error: the game then counts as installed beside its executable.
    if (!key) {
        m_InstallPath.Assign(m_ExePath);
        m_bCvInInstallDir = 1;
        return;
    }
    // Path is joined to the file name as it stands (a missing separator is not added).
    if (key->path) m_InstallPath.Assign(*key->path + m_ExePath.GetFileName());
    // 1 means the archive is read from disc, 0 from the install folder; another number, or text
    // that ParseNumber refuses, leaves the flag alone.
    if (key->instType) {
        if (*key->instType == 1)
            m_bCvInInstallDir = 0;
        else if (*key->instType == 0)
            m_bCvInInstallDir = 1;
    }
}

void CSetupData::FormCvPath() {
    if (m_bCvInInstallDir == 1)
        m_szCvPath = m_InstallPath.GetFolder() + std::string(kCvArchive);
    else
        FindOnCdRom(kCvArchive, m_szCvPath);
}
