#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "central/Central.h"
#include "platform/FilePath.h"

// ShowErrorFn and the default ShowEngineError come with the central object's interface.

// Where the set-up data looks besides the game folder.
struct SetupEnvironment {
    // Roots (engine paths) of the mounted CD-ROM file systems, searched in order.
    std::function<std::vector<std::string>()> cdRomRoots;
    // Folder (engine path) holding the "Tovin" install keys; empty when there is none.
    std::string configHome;
    ShowErrorFn showError;
};

// The real environment: the iso9660/udf mounts of this process and
// ${XDG_CONFIG_HOME:-$HOME/.config}.
SetupEnvironment DefaultSetupEnvironment();

// The install key "Tovin/<SubKey>": read-only, from <configHome>/Tovin/<SubKey>/install.ini
// ("Path=" and "InstType=" lines). nullopt when the file is absent or the sub-key is not a
// bare name.
struct InstallKey {
    std::optional<std::string> path;      // engine path (Shift-JIS)
    std::optional<int64_t> instType;
};
std::optional<InstallKey> ReadInstallKey(std::string_view configHome, std::string_view subKey);

// What the central object learns at start-up about where it is installed. Paths are engine
// paths relative to the game folder (the executable's folder) or absolute.
class CSetupData {
public:
    explicit CSetupData(SetupEnvironment env = DefaultSetupEnvironment());

    // Always the NT platform here.
    void CheckOs();
    // Executable path, setup.ini and the install key. exeFileName is the executable's file
    // name; its folder is the game folder. Returns 1.
    int LoadSetup(std::string_view exeFileName);
    // Finds and reads the set-up file named pattern (a file name in the game folder or at
    // the root of a CD-ROM) and the install key it names. Problems show their message and
    // leave the defaults.
    void ReadSetupIni(std::string_view pattern);
    // Tries pattern at the root of every CD-ROM in order; 1 with outPath set to the first that
    // opens, else 0 with outPath the last path tried (unchanged when there is no CD-ROM).
    int FindOnCdRom(std::string_view pattern, std::string& outPath);
    // The voice archive's path into m_szCvPath: "CV.AOS" in the install folder, or on the
    // first CD-ROM that holds it.
    void FormCvPath();

    CFilePath m_ExePath;
    CFilePath m_InstallPath;
    int m_bCvInInstallDir = 1;
    std::string m_szCvPath;
    std::string m_szSetupIni;
    int m_bIsNT = 1;

private:
    SetupEnvironment m_env;
};
