#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/PathSplit.h"
#include "platform/TextCodec.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/ServicesScope.h"

namespace fs = std::filesystem;
using testing_support::Sj;

TEST(TextCodec, RoundTripsJapaneseAndMarksBadBytes) {
    // Four two-byte characters and three ASCII letters give 4 * 2 + 3 = 11 bytes. The first two
    // characters have 0x5C, the backslash, as trail byte.
    std::string sj = Sj("ソ表ゾ：ABC");
    EXPECT_EQ(sj.size(), 11u);
    EXPECT_EQ(platform::Cp932ToUtf8(sj), "ソ表ゾ：ABC");
    // A lead byte with nothing after it becomes a single question mark. The explicit length 2
    // states exactly which bytes go in.
    EXPECT_EQ(platform::Cp932ToUtf8(std::string("A\x81", 2)), "A?");
    // 0xA0 starts no pair, so it is replaced alone and the Z after it survives.
    EXPECT_EQ(platform::Cp932ToUtf8(std::string("\xA0Z", 2)), "?Z");
}

TEST(PathSplit, StepsOverTrailBackslashes) {
    // "ソ" is 0x83 0x5C: its trail byte must not split the path.
    auto parts = platform::SplitEnginePath(Sj("GRP\\ソ.bmp"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], Sj("ソ.bmp"));
    bool abs = false;
    // The empty part between the double slashes and the "." are dropped, which leaves a, b and c.
    // The leading slash is reported through abs and adds no part.
    EXPECT_EQ(platform::SplitEnginePath("/a//b/./c", &abs).size(), 3u);
    EXPECT_TRUE(abs);
}

class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs in parallel out of each other's folders.
        root = fs::temp_directory_path() / ("ixa-fs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Grp");
        // Each temporary stream closes at the end of its statement, so the bytes are on disk
        // before a test body reads them.
        std::ofstream(root / "Grp" / "Bg01.BMP") << "pic";
        std::ofstream(root / "Grp" / "ソ.txt") << "so";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(PosixFileSystemTest, ResolvesWindowsPathsWithoutCase) {
    platform::PosixFileSystem pfs(root);
    ASSERT_TRUE(pfs.Resolve("grp\\bg01.bmp"));
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(*pfs.Resolve("GRP/BG01.bmp"), root / "Grp" / "Bg01.BMP");
    EXPECT_TRUE(pfs.IsFile(Sj("grp\\ソ.txt")));
    EXPECT_TRUE(pfs.IsDirectory("GRP"));
    // Taken literally this path leads back to an existing file, so the refusal is for the ".."
    // itself.
    EXPECT_FALSE(pfs.Resolve("grp\\..\\grp\\bg01.bmp"));
    EXPECT_FALSE(pfs.Resolve("grp\\missing.bmp"));
    auto bytes = pfs.ReadAll("GRP\\BG01.BMP");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 3u);
}

TEST_F(PosixFileSystemTest, WritesWholeFilesAndHonoursExclusive) {
    platform::PosixFileSystem pfs(root);
    std::string a = "first", b = "second";
    ASSERT_TRUE(pfs.CreateDirectory("save"));
    ASSERT_TRUE(pfs.WriteAll("SAVE\\system.dat", std::as_bytes(std::span(a)), false));
    // Another spelling of the same name must land in the same file: its size goes from 5 to 6
    // bytes.
    ASSERT_TRUE(pfs.WriteAll("save\\SYSTEM.DAT", std::as_bytes(std::span(b)), false));
    EXPECT_EQ(pfs.ReadAll("save\\system.dat")->size(), b.size());
    // With the last argument true an existing file is refused, and its 6 bytes stay.
    EXPECT_FALSE(pfs.WriteAll("save\\system.dat", std::as_bytes(std::span(a)), true));
    EXPECT_EQ(pfs.ReadAll("save\\system.dat")->size(), b.size());
    // Writing does not create the missing parent folder.
    EXPECT_FALSE(pfs.WriteAll("nofolder\\x.dat", std::as_bytes(std::span(a)), false));
    // The same bytes again leave the file as it is (the same inode); other bytes of the same
    // size replace it.
    const fs::path file = root / "save" / "system.dat";
    // Gives 0 when the file cannot be examined.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    ASSERT_TRUE(pfs.WriteAll("save\\system.dat", std::as_bytes(std::span(b)), false));
    EXPECT_EQ(inode(), before);
    // Six bytes, as "second" has: a comparison of sizes alone would miss the change.
    std::string c = "secone";
    ASSERT_TRUE(pfs.WriteAll("save\\system.dat", std::as_bytes(std::span(c)), false));
    EXPECT_NE(inode(), before);
    auto back = pfs.ReadAll("save\\system.dat");
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->data()), back->size()), c);
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(root / "save")) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file may be left behind";
}

// A file kept aside takes a new name only where nothing is: an earlier kept file (in any letter
// case) is never replaced.
TEST_F(PosixFileSystemTest, RenamesNeverReplaceAnything) {
    platform::PosixFileSystem pfs(root);
    ASSERT_TRUE(pfs.CreateDirectory("save"));
    std::ofstream(root / "save" / "global.dat") << "damaged";
    std::ofstream(root / "save" / "Global.dat.Damaged") << "kept before";
    // The existing name differs from the target only in case, so an exact look-up on a
    // case-sensitive disk would not find it.
    EXPECT_FALSE(pfs.Rename("save\\global.dat", "save\\global.dat.damaged"));
    EXPECT_FALSE(pfs.Rename("save\\global.dat", "save\\Global.dat.Damaged"));
    EXPECT_FALSE(pfs.Rename("save\\missing.dat", "save\\other.dat"));
    ASSERT_TRUE(pfs.Rename("SAVE\\GLOBAL.DAT", "save\\global.dat.damaged2"));
    EXPECT_FALSE(fs::exists(root / "save" / "global.dat"));
    auto kept = pfs.ReadAll("save\\global.dat.damaged2");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 7u);
    // The lower-case name finds Global.dat.Damaged, whose 11 bytes tell it from the 7 of the file
    // just renamed.
    auto before = pfs.ReadAll("save\\global.dat.damaged");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size(), 11u) << "the earlier kept file as it was";
}

TEST(MemFileSystem, BehavesLikeTheRealOne) {
    testing_support::ServicesScope scope;
    auto& m = scope.files;
    m.AddFile("GRP/Bg01.bmp", std::string_view("abc"));
    EXPECT_TRUE(m.IsFile("grp\\BG01.BMP"));
    auto f = m.OpenRead("grp/bg01.bmp");
    ASSERT_TRUE(f);
    std::byte buf[8];
    // From offset 1 of a 3-byte file only 2 bytes remain, though the buffer has room for 8. A read
    // at the end gives 0, not an error.
    EXPECT_EQ(f->ReadAt(1, buf), 2);
    EXPECT_EQ(f->ReadAt(3, buf), 0);
    EXPECT_FALSE(m.WriteAll("none\\x", {}, false));
    EXPECT_TRUE(m.CreateDirectory("save"));
    EXPECT_TRUE(m.WriteAll("SAVE\\x", {}, true));
    // The exclusive write just above made this file, so the same name in other case is now taken.
    EXPECT_FALSE(m.WriteAll("save\\X", {}, true));
    EXPECT_EQ(m.List("save").size(), 1u);
    // Renames never replace; an unreadable file is there but reads fail.
    m.AddFile("save/y", std::string_view("y"));
    EXPECT_FALSE(m.Rename("save\\x", "save\\Y"));
    EXPECT_TRUE(m.Rename("save\\x", "save\\z"));
    EXPECT_FALSE(m.IsFile("save\\x"));
    EXPECT_TRUE(m.IsFile("save\\z"));
    m.MakeUnreadable("save/y");
    EXPECT_TRUE(m.IsFile("save\\y"));
    EXPECT_TRUE(m.Resolve("save\\y"));
    EXPECT_FALSE(m.ReadAll("save\\y"));
    EXPECT_FALSE(m.OpenRead("save\\y"));
}
