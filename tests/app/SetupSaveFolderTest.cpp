/*
 * Exercises EnsureSaveFolder and WriteBmpFile, which make the save folder and put BMP files into
 * save/bmp, first on an in-memory game folder and then on a temporary directory. Both report
 * errors through the hook they are given, and the fixture's hook collects the texts, so a test can
 * tell a silent refusal from a reported one. Neither takes a file system as an argument: they work
 * on the one ServicesScope provides, so a test that needs another installs it with UseFileSystem
 * before its first call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "savedata/SaveFolder.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/ServicesScope.h"

namespace {

using testing_support::Sj;
namespace fs = std::filesystem;

std::vector<std::byte> Bytes(std::string_view s) {
    std::vector<std::byte> v(s.size());
    std::memcpy(v.data(), s.data(), s.size());
    return v;
}

class SetupSaveFolderTest : public ::testing::Test {
protected:
    std::vector<std::string> shown;
    // The text is copied into a string because a view need not stay valid after the call.
    ShowErrorFn hook = [this](std::string_view t) { shown.emplace_back(t); };
    testing_support::ServicesScope scope;
};

TEST_F(SetupSaveFolderTest, MakesTheSaveFolderAndItsSubfolder) {
    EXPECT_EQ(EnsureSaveFolder({}, hook), 1);
    EXPECT_TRUE(scope.files.IsDirectory("save"));
    EXPECT_EQ(EnsureSaveFolder({}, hook), 1);  // already there
    // The empty name above stands for save itself; a name stands for one folder directly below it,
    // so save has to exist first.
    EXPECT_EQ(EnsureSaveFolder("bmp", hook), 1);
    EXPECT_TRUE(scope.files.IsDirectory("save\\bmp"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(SetupSaveFolderTest, APlainFileNamedSaveIsAFailure) {
    scope.files.AddFile("save", "not a folder");
    EXPECT_EQ(EnsureSaveFolder({}, hook), 0);
    // ASSERT rather than EXPECT, since shown[0] must not be read from an empty vector.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Sj("指定のフォルダ /game/save が作成できません。"));
    EXPECT_EQ(WriteBmpFile("a.bmp", Bytes("BM"), hook), 0);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(scope.files.Get("save"), Bytes("not a folder"));
}

TEST_F(SetupSaveFolderTest, WritesANewBmpAndNeverOverwrites) {
    // In Shift_JIS the second byte of ソ is 0x5C, the code of a backslash, so a separator check
    // going byte by byte would refuse this name. No folder exists yet either: WriteBmpFile makes
    // save and save/bmp on the way.
    EXPECT_EQ(WriteBmpFile(Sj("ソ.bmp"), Bytes("BMnew"), hook), 1);
    EXPECT_EQ(scope.files.Get(Sj("save/bmp/ソ.bmp")), Bytes("BMnew"));
    EXPECT_EQ(WriteBmpFile(Sj("ソ.bmp"), Bytes("BMother"), hook), 0);
    EXPECT_EQ(WriteBmpFile(Sj("ソ.BMP"), Bytes("BMother"), hook), 0);  // names fold case like the disk
    EXPECT_EQ(scope.files.Get(Sj("save/bmp/ソ.bmp")), Bytes("BMnew"));
    EXPECT_TRUE(shown.empty());  // an existing file is left alone silently
}

TEST_F(SetupSaveFolderTest, NamesThatLeaveTheFolderAreRefused) {
    for (std::string name : {"../system.dat", "..", "", "sub/x.bmp", "sub\\x.bmp", "C:x.bmp"}) {
        // Starting from empty each time ties exactly one message to each refused name.
        shown.clear();
        EXPECT_EQ(WriteBmpFile(name, Bytes("BM"), hook), 0) << name;
        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_EQ(shown[0], Sj("出力ＢＭＰファイルの生成に失敗しました。"));
    }
    auto listed = scope.files.List("save/bmp");
    EXPECT_TRUE(listed.empty());
    // This is where "../system.dat" would land, one level above save/bmp.
    EXPECT_FALSE(scope.files.Get("save/system.dat"));
}

class SetupSaveFolderDiskTest : public SetupSaveFolderTest {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        root = fs::temp_directory_path() / ("ixa-savefolder-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        pfs = std::make_unique<platform::PosixFileSystem>(root);
        scope.UseFileSystem(pfs.get());
    }
    void TearDown() override { fs::remove_all(root); }
    std::vector<std::string> Entries(const fs::path& dir) {
        std::vector<std::string> names;
        // The iterator promises no order, so comparing the result with a fixed list works for a
        // single entry but would need a sort for more.
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }
    fs::path root;
    std::unique_ptr<platform::PosixFileSystem> pfs;
};

TEST_F(SetupSaveFolderDiskTest, ExistingFileOnDiskIsNeverReplaced) {
    ASSERT_EQ(EnsureSaveFolder({}, hook), 1);
    ASSERT_EQ(WriteBmpFile("shot.bmp", Bytes("first"), hook), 1);
    ASSERT_EQ(WriteBmpFile("SHOT.bmp", Bytes("second"), hook), 0);
    std::ifstream in(root / "save" / "bmp" / "shot.bmp", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "first");
    // On a disk that tells letter case apart, SHOT.bmp could have become a second file; the single
    // entry shows that it did not.
    EXPECT_EQ(Entries(root / "save" / "bmp"), std::vector<std::string>{"shot.bmp"});
    EXPECT_TRUE(shown.empty());
}

TEST_F(SetupSaveFolderDiskTest, SubfolderNeedsTheSaveFolder) {
    EXPECT_EQ(EnsureSaveFolder("bmp", hook), 0);  // one level at a time
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Sj("指定のフォルダ " + (root / "save/bmp").string() + " が作成できません。"));
    EXPECT_FALSE(fs::exists(root / "save"));
}

// A game folder whose writes fail, as on a full disk.
class FailingWrites final : public platform::IFileSystem {
public:
    // Keeps a reference, so the wrapped file system must outlive this object.
    explicit FailingWrites(platform::IFileSystem& inner) : m(inner) {}
    std::filesystem::path GameFolder() const override { return m.GameFolder(); }
    std::optional<std::filesystem::path> Resolve(std::string_view p) const override { return m.Resolve(p); }
    std::unique_ptr<platform::IFile> OpenRead(std::string_view p) override { return m.OpenRead(p); }
    bool IsFile(std::string_view p) const override { return m.IsFile(p); }
    bool IsDirectory(std::string_view p) const override { return m.IsDirectory(p); }
    std::optional<std::vector<std::byte>> ReadAll(std::string_view p) override { return m.ReadAll(p); }
    // Fails without touching the wrapped files, while CreateDirectory still passes through. The
    // folders therefore get made and the failure comes from the write alone.
    bool WriteAll(std::string_view, std::span<const std::byte>, bool) override { return false; }
    bool CreateDirectory(std::string_view p) override { return m.CreateDirectory(p); }
    bool Remove(std::string_view p) override { return m.Remove(p); }
    std::vector<std::string> List(std::string_view p) const override { return m.List(p); }

private:
    platform::IFileSystem& m;
};

TEST_F(SetupSaveFolderTest, AFailedWriteShowsItsMessageAndLeavesNoFile) {
    FailingWrites failing(scope.files);
    scope.UseFileSystem(&failing);
    EXPECT_EQ(WriteBmpFile("shot.bmp", Bytes("BM"), hook), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Sj("出力ＢＭＰファイルの生成に失敗しました。"));
    EXPECT_TRUE(scope.files.List("save/bmp").empty());
}

}  // namespace
