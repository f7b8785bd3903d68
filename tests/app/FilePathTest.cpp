/*
 * Checks how CFilePath cuts a path into drive, folder, name and extension and joins them again,
 * and which strings IsBareFileName accepts. Paths are Shift-JIS bytes, where the second byte of a
 * character can equal a backslash, so separators must be found character by character. The edit
 * test changes one object step by step, so its expected paths build on the calls before them.
 */
#include <gtest/gtest.h>

#include "platform/FilePath.h"
#include "support/ServicesScope.h"

namespace {

using testing_support::Sj;

TEST(FilePathTest, SplitsIntoDriveFolderNameAndExtension) {
    struct Case {
        std::string path, drive, folder, name, ext;
    } cases[] = {
        {"C:\\Game\\ixa.exe", "C:", "\\Game\\", "ixa", ".exe"},
        {"/opt/game/ixa", "", "/opt/game/", "ixa", ""},
        {"ixa", "", "", "ixa", ""},
        {"save\\bmp\\", "", "save\\bmp\\", "", ""},
        {"a.b/c.tar.gz", "", "a.b/", "c.tar", ".gz"},
        {"dir.d/name", "", "dir.d/", "name", ""},
        // 0x5C after a lead byte is the second half of a character, not a separator.
        {Sj("ソフト\\表.bmp"), "", Sj("ソフト\\"), Sj("表"), ".bmp"},
        {Sj("表示"), "", "", Sj("表示"), ""},
    };
    // The extension starts at the last dot after the last separator: a.b/c.tar.gz gives c.tar and
    // .gz, while the dot in dir.d/name belongs to the folder.
    for (const auto& c : cases) {
        CFilePath p(c.path);
        EXPECT_EQ(p.Drive(), c.drive) << c.path;
        EXPECT_EQ(p.Folder(), c.folder) << c.path;
        EXPECT_EQ(p.Name(), c.name) << c.path;
        EXPECT_EQ(p.Extension(), c.ext) << c.path;
        // Joining the four parts must give back the input byte for byte, whichever separator it
        // used.
        p.Rebuild();
        EXPECT_EQ(p.Full(), c.path);
    }
}

TEST(FilePathTest, EditsRebuildTheFullPath) {
    CFilePath p("C:\\Game\\ixa.exe");
    EXPECT_EQ(p.GetFolder(), "C:\\Game\\");
    EXPECT_EQ(p.GetFileName(), "ixa.exe");
    p.SetName("setup.ini");
    EXPECT_EQ(p.Full(), "C:\\Game\\setup.ini");
    p.SetName("other\\CV.AOS");  // only the name and extension of the argument count
    EXPECT_EQ(p.Full(), "C:\\Game\\CV.AOS");
    p.SetExtension("dat");
    EXPECT_EQ(p.Full(), "C:\\Game\\CV.dat");
    // The leading dot is optional: dat above and .bmp here both end up with one dot.
    p.SetExtension(".bmp");
    EXPECT_EQ(p.Full(), "C:\\Game\\CV.bmp");
    p.AddFolder("save");
    EXPECT_EQ(p.Full(), "C:\\Game\\save\\CV.bmp");

    // A path in the game folder stays relative when a folder is added.
    CFilePath rel("ixa");
    EXPECT_EQ(rel.GetFolder(), "");
    rel.AddFolder("save");
    EXPECT_EQ(rel.Full(), "save\\ixa");
    CFilePath copy;
    copy.Assign(rel);
    EXPECT_EQ(copy.GetFolder(), "save\\");

    // There is no length limit.
    std::string longFolder(400, 'd');
    CFilePath big(longFolder + "/x.bin");
    big.SetName("y.bin");
    EXPECT_EQ(big.Full(), longFolder + "/y.bin");
}

TEST(FilePathTest, BareFileNamesStayInTheirFolder) {
    struct Case {
        std::string name;
        bool bare;
    } cases[] = {
        {"shot01.bmp", true},   {Sj("ソ.bmp"), true},   {"..", false},       {".", false},
        {"", false},            {"../x.bmp", false},    {"a/b.bmp", false},  {"a\\b.bmp", false},
        {"C:x.bmp", false},     {"x\n.bmp", false},     {"\x83", false},     {"..bmp", true},
    };
    // A lone lead byte 0x83 is refused as half a character, while ソ, the bytes 0x83 0x5C, passes.
    for (const auto& c : cases) EXPECT_EQ(platform::IsBareFileName(c.name), c.bare) << c.name;
}

}  // namespace
