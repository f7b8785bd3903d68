/*
 * Checks how start-up finds the installed game. CSetupData reads SubKey from setup.ini, uses it to
 * find install.ini below the config folder, and takes from there the install path and the InstType
 * that decides where CV.AOS is looked for. The first tests cover the parsers of ini text and of
 * the mount table alone; the table of cases then runs the whole chain on fake files, with the
 * CD-ROM list and the error display replaced through SetupEnvironment.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/SetupData.h"
#include "app/SetupIni.h"
#include "platform/posix/CdRomMounts.h"
#include "support/ServicesScope.h"

namespace {

using testing_support::Sj;

constexpr const char* kNoIni = "初期化ファイルが開けませんでした。";
constexpr const char* kNoSubKey = "初期化ファイルのレジストリ指定で失敗しました。";

TEST(SetupIniTest, ReadsLikeTheProfileReader) {
    std::string ini =
        "; comment\r\n"
        "[Other]\r\nSubKey=wrong\r\n"
        "  [ reg ]  \r\n"
        "  subkey = \"Game One\"  \r\n"
        "SubKey=second\r\n"
        "Empty=\r\n";
    // Section and key match without regard to case or surrounding blanks, the quotes are dropped,
    // and the first of two equal keys wins over "second".
    EXPECT_EQ(GetProfileString(ini, "Reg", "SubKey", "0"), "Game One");
    // A key that is present but empty gives the empty string; the default is only for a missing
    // key or section.
    EXPECT_EQ(GetProfileString(ini, "REG", "Empty", "0"), "");
    EXPECT_EQ(GetProfileString(ini, "Reg", "Missing", "0"), "0");
    EXPECT_EQ(GetProfileString(ini, "Nowhere", "SubKey", "0"), "0");
    EXPECT_EQ(GetProfileString("SubKey=top\n", "Reg", "SubKey", "0"), "0");  // outside any section
    // With nullopt for the section, a key is found even though no section header precedes it.
    EXPECT_EQ(FindProfileValue("Path=/x/\nInstType=1", std::nullopt, "insttype"), "1");
}

TEST(CdRomMountsTest, ListsOpticalFileSystemsInTableOrder) {
    std::string table =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "/dev/sr0 /media/cdrom0 iso9660 ro,nosuid 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sr1 /media/My\\040Disc udf ro 0 0\n"
        "broken-line\n";
    // The file system type selects the lines, here iso9660 and udf. The table writes a blank in a
    // path as \040, which has to be decoded before the path can be opened.
    auto mounts = platform::ParseCdRomMounts(table);
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0], "/media/cdrom0");
    EXPECT_EQ(mounts[1], "/media/My Disc");
}

// One start-up: the files of the game folder, CD-ROMs and config folder, and what it learns.
struct SetupCase {
    // Free text with blanks, which gtest does not allow in test names, so the cases are named by
    // their index instead.
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> cdRoots;
    const char* message;  // expected box text (UTF-8), or nullptr for none
    std::string installPath;
    std::string cvPath;
    std::string setupIni;
};

class SetupDataTest : public ::testing::TestWithParam<SetupCase> {
protected:
    testing_support::ServicesScope scope;
};

TEST_P(SetupDataTest, LearnsWhereTheGameIsInstalled) {
    const auto& c = GetParam();
    for (const auto& [path, text] : c.files) scope.files.AddFile(path, text);
    SetupEnvironment env;
    env.cdRomRoots = [&] { return c.cdRoots; };
    env.configHome = "/cfg";
    std::vector<std::string> shown;
    // The text is copied because a string_view need not stay valid after the hook returns.
    env.showError = [&](std::string_view t) { shown.emplace_back(t); };
    CSetupData setup(env);
    setup.CheckOs();
    // The result is 1 even in the cases that show an error; those go on with the defaults ixa and
    // CV.AOS.
    EXPECT_EQ(setup.LoadSetup("ixa"), 1);
    // Must follow LoadSetup, since the voice path is built from the install path and InstType
    // learned there.
    setup.FormCvPath();
    if (c.message) {
        ASSERT_EQ(shown.size(), 1u);
        // The hook receives Shift-JIS, so the UTF-8 text of the case is converted before
        // comparing.
        EXPECT_EQ(shown[0], Sj(c.message));
    } else {
        EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown[0]);
    }
    EXPECT_EQ(setup.m_ExePath.Full(), "ixa");
    EXPECT_EQ(setup.m_InstallPath.Full(), c.installPath);
    EXPECT_EQ(setup.m_szCvPath, c.cvPath);
    EXPECT_EQ(setup.m_szSetupIni, c.setupIni);
    EXPECT_EQ(setup.m_bIsNT, 1);
    EXPECT_EQ(scope.boxes.Count(), 0u);  // everything went through the error hook
}

const std::string kIni = "[Reg]\r\nSubKey=Noct\r\n";
// The folder Noct is the SubKey in kIni, and /cfg is the configHome set in the test; a change to
// one needs the other changed too.
const std::string kKey = "/cfg/Tovin/Noct/install.ini";

// The install path is plain joining: /opt/noct without a final separator plus ixa gives
// /opt/noctixa, whose folder is /opt/, so CV.AOS is expected there. InstType 1 tries the CD-ROM
// roots in order and stops at the one holding CV.AOS; if none does, the path on the last root
// remains. Other values keep the install folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupDataTest,
    ::testing::Values(
        SetupCase{"no setup.ini anywhere", {}, {"/media/cd0"}, kNoIni, "ixa", "CV.AOS", "setup.ini"},
        SetupCase{"no SubKey", {{"setup.ini", "[Reg]\r\nOther=1\r\n"}}, {}, kNoSubKey, "ixa", "CV.AOS", "setup.ini"},
        SetupCase{"SubKey 0", {{"setup.ini", "[Reg]\r\nSubKey=0\r\n"}}, {}, kNoSubKey, "ixa", "CV.AOS", "setup.ini"},
        SetupCase{"SubKey leaves its folder",
                  {{"setup.ini", "[Reg]\r\nSubKey=../../etc\r\n"}, {"/cfg/etc/install.ini", "Path=/x/\n"}},
                  {}, kNoSubKey, "ixa", "CV.AOS", "setup.ini"},
        SetupCase{"no install key: defaults, silently", {{"setup.ini", kIni}}, {}, nullptr, "ixa", "CV.AOS",
                  "setup.ini"},
        SetupCase{"installed elsewhere",
                  {{"setup.ini", kIni}, {kKey, "Path=/opt/noct/\nInstType=0\n"}},
                  {}, nullptr, "/opt/noct/ixa", "/opt/noct/CV.AOS", "setup.ini"},
        SetupCase{"Path without a separator is joined as it stands",
                  {{"setup.ini", kIni}, {kKey, "Path=/opt/noct\n"}},
                  {}, nullptr, "/opt/noctixa", "/opt/CV.AOS", "setup.ini"},
        SetupCase{"voices on the second CD-ROM",
                  {{"setup.ini", kIni}, {kKey, "InstType=1\n"}, {"/media/cd1/CV.AOS", "arc"}},
                  {"/media/cd0", "/media/cd1"}, nullptr, "ixa", "/media/cd1/CV.AOS", "setup.ini"},
        SetupCase{"voices on no CD-ROM: the last one tried",
                  {{"setup.ini", kIni}, {kKey, "InstType=1\n"}},
                  {"/media/cd0", "/media/cd1"}, nullptr, "ixa", "/media/cd1/CV.AOS", "setup.ini"},
        SetupCase{"other InstType keeps the install folder",
                  {{"setup.ini", kIni}, {kKey, "Path=/opt/noct/\nInstType=7\n"}},
                  {"/media/cd0"}, nullptr, "/opt/noct/ixa", "/opt/noct/CV.AOS", "setup.ini"},
        SetupCase{"setup.ini only on the CD-ROM",
                  {{"/media/cd0/SETUP.INI", kIni}, {kKey, "Path=/opt/noct/\n"}},
                  {"/media/cd0"}, nullptr, "/opt/noct/ixa", "/opt/noct/CV.AOS", "/media/cd0/setup.ini"},
        SetupCase{"setup.ini beside the program wins over the CD-ROM",
                  {{"setup.ini", "[Reg]\r\nSubKey=Local\r\n"}, {"/media/cd0/setup.ini", kIni},
                   {"/cfg/Tovin/Local/install.ini", "Path=/srv/local/\n"}},
                  {"/media/cd0"}, nullptr, "/srv/local/ixa", "/srv/local/CV.AOS", "setup.ini"}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return "case" + std::to_string(info.index); });

TEST(InstallKeyTest, ReadsPathAsUtf8AndNumbersInEitherBase) {
    testing_support::ServicesScope scope;
    scope.files.AddFile("/cfg/Tovin/K/install.ini", "[Anything]\nPath=/home/ユーザー/ゲーム/\nInstType=0x1\n");
    auto key = ReadInstallKey("/cfg", "K");
    ASSERT_TRUE(key);
    // The file holds UTF-8, but the path comes back in Shift-JIS like the engine's other paths.
    EXPECT_EQ(key->path, Sj("/home/ユーザー/ゲーム/"));
    EXPECT_EQ(key->instType, 1);

    scope.files.AddFile("/cfg/Tovin/Bad/install.ini", "InstType=one\n");
    key = ReadInstallKey("/cfg", "Bad");
    // A key file without usable values still counts as found; only its fields stay empty, as "one"
    // is not a number. A missing file gives no key at all.
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->path);
    EXPECT_FALSE(key->instType);

    EXPECT_FALSE(ReadInstallKey("/cfg", "Missing"));
    EXPECT_FALSE(ReadInstallKey("", "K"));       // no config folder at all
    EXPECT_FALSE(ReadInstallKey("/cfg", ".."));  // never outside "Tovin"
}

TEST(SetupDataDefaultTest, ErrorsGoToTheIxaMessageBox) {
    testing_support::ServicesScope scope;
    SetupEnvironment env;
    env.configHome = "/cfg";
    CSetupData setup(env);  // no CD-ROM list and no error hook given: none and the message box
    setup.LoadSetup("ixa");
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].caption, "IXA");
    // Unlike the text given to the hook, the box text is UTF-8 here, so it is compared without Sj.
    EXPECT_EQ(scope.boxes.Boxes()[0].text, kNoIni);
    EXPECT_EQ(scope.boxes.Boxes()[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace
