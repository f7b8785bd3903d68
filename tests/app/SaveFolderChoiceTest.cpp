// Where the saves go: the game folder's "save" folder while the player can write there, else a
// folder of the player's own, one per game folder, said on stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/SaveFolderChoice.h"
#include "platform/posix/PosixFileSystem.h"
#include "savedata/SaveFolder.h"
#include "support/ServicesScope.h"

namespace fs = std::filesystem;

namespace {

// Copies the characters into a vector that owns them. The braces select the iterator-pair
// constructor, because a pointer does not convert to std::byte. No terminator is added, so "RF"
// gives two bytes.
std::vector<std::byte> Bytes(std::string_view s) {
    auto p = reinterpret_cast<const std::byte*>(s.data());
    return {p, p + s.size()};
}

TEST(SaveFolderChoice, TheGameFolderKeepsItsSavesWhileThePlayerCanWriteThere) {
    // Both starting states must end the same way: the folder exists, can be written, and nothing
    // goes to stderr.
    for (bool saveExists : {false, true}) {
        SCOPED_TRACE(saveExists ? "save folder there" : "save folder made");
        testing_support::MemFileSystem files;
        if (saveExists) files.AddDirectory("save");
        ::testing::internal::CaptureStderr();
        // An empty optional means the saves were not redirected.
        EXPECT_FALSE(ChooseSaveFolder(files, "/data").has_value());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(files.IsDirectory("save"));
        EXPECT_TRUE(files.WriteAll("save/system.dat", Bytes("x"), false));
        EXPECT_TRUE(files.Get("save/system.dat").has_value());
        EXPECT_EQ(files.NativePath("save/system.dat"), fs::path("/game/save/system.dat"));
    }
}

TEST(SaveFolderChoice, AGameFolderThePlayerCannotWriteSendsTheSavesToAFolderOfTheirOwn) {
    // The expected folder comes from the function itself, and the next two checks pin only its
    // shape: directly under /data/ixa, with a name starting "game-". What follows that prefix is
    // left open. "/game" has to match the root that the in-memory file system reports through
    // NativePath.
    const fs::path user = UserSaveFolder("/data", "/game");
    EXPECT_EQ(user.parent_path(), fs::path("/data/ixa"));
    EXPECT_EQ(user.filename().string().substr(0, 5), "game-");
    struct Case {
        const char* label;
        // Puts a fresh file system into the state the label names, so no case sees what another
        // one left behind.
        std::function<void(testing_support::MemFileSystem&)> make;
    } cases[] = {
        {"read-only game folder without save", [](auto& f) { f.SetReadOnly(""); }},
        {"read-only game folder with save", [](auto& f) {
             f.AddDirectory("save");
             f.SetReadOnly("");
         }},
        {"read-only save folder", [](auto& f) {
             f.AddDirectory("save");
             f.SetReadOnly("save");
         }},
        {"a file named save", [](auto& f) { f.AddFile("save", "not a folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::MemFileSystem files;
        testing_support::ServicesScope scope;
        // EnsureSaveFolder takes no file system argument, so the one under test has to be
        // registered here. The scope is declared after files and is therefore destroyed before it.
        scope.UseFileSystem(&files);
        c.make(files);
        ::testing::internal::CaptureStderr();
        const auto chosen = ChooseSaveFolder(files, "/data");
        const std::string said = ::testing::internal::GetCapturedStderr();
        // An empty optional compares unequal to any path, so this also fails when no folder was
        // chosen. The failure leaves the whole test, and the remaining cases do not run.
        ASSERT_EQ(chosen, user);
        EXPECT_NE(said.find("/game/save"), std::string::npos) << said;
        EXPECT_NE(said.find(user.string()), std::string::npos) << "the player is told where: " << said;
        // The engine's "save" paths land there from now on.
        EXPECT_TRUE(files.WriteAll("save\\system.dat", Bytes("settings"), false));
        // The in-memory file system is asked for the same place without the leading slash:
        // /data/ixa/... is looked up as data/ixa/.... Finding the bytes there proves that the
        // write through "save\" was redirected.
        EXPECT_EQ(files.Get("data/ixa/" + user.filename().string() + "/system.dat"), Bytes("settings"));
        EXPECT_EQ(files.NativePath("save\\system.dat"), user / "system.dat");
        EXPECT_TRUE(files.IsFile("SAVE/system.dat")) << "in any letter case";
        // The callback fails the test if it is called at all, so the subfolder must be made
        // without any report.
        EXPECT_EQ(EnsureSaveFolder("bmp", [](std::string_view) { ADD_FAILURE() << "no message"; }), 1);
        EXPECT_TRUE(files.IsDirectory("save/bmp"));
    }
}

TEST(SaveFolderChoice, WithNowhereToWriteTheSavesStayAndStderrSaysSo) {
    for (bool noHome : {true, false}) {
        SCOPED_TRACE(noHome ? "no folder of the player's" : "that folder cannot be written either");
        testing_support::MemFileSystem files;
        files.SetReadOnly("");
        // This blocks the fallback under /data for the second pass. The first pass offers an empty
        // path, so it has no fallback to try.
        files.SetReadOnly("data");
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(ChooseSaveFolder(files, noHome ? fs::path() : fs::path("/data")).has_value());
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("saves cannot be written in /game/save"), std::string::npos) << said;
        // A failed choice must leave no redirection behind: "save" still resolves inside the game
        // folder.
        EXPECT_EQ(files.NativePath("save/system.dat"), fs::path("/game/save/system.dat"));
    }
}

// On disk: a file in the place of the save folder, and two game folders of one name.
TEST(SaveFolderChoice, OnDiskEachGameFolderGetsItsOwnFolder) {
    // The process id keeps test runs going on at the same time apart, and the removal below clears
    // what an earlier process with the same id may have left.
    const fs::path work = fs::temp_directory_path() / ("ixa-savechoice-" + std::to_string(::getpid()));
    fs::remove_all(work);
    for (const char* g : {"a/game", "b/game"}) {
        fs::create_directories(work / g);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the choice is made. A regular file in this place blocks the folder even for a user whom
        // permission bits would not stop.
        std::ofstream(work / g / "save") << "a file where the folder should be";
    }
    // Both paths end in "game", so a folder named from the last component alone would be shared by
    // the two.
    platform::PosixFileSystem first(work / "a/game"), second(work / "b/game");
    testing_support::ServicesScope scope;
    // Only first is registered, so the EnsureSaveFolder call below acts on the folder chosen for
    // a/game.
    scope.UseFileSystem(&first);
    ::testing::internal::CaptureStderr();
    const auto one = ChooseSaveFolder(first, work / "data");
    const auto two = ChooseSaveFolder(second, work / "data");
    ::testing::internal::GetCapturedStderr();
    // Both optionals are dereferenced from here on, so the test must stop if either is empty.
    ASSERT_TRUE(one && two);
    EXPECT_NE(*one, *two);
    EXPECT_TRUE(fs::is_directory(*one));
    EXPECT_TRUE(first.WriteAll("save\\global.dat", Bytes("RF"), false));
    // Looks at the disk directly rather than through first, so a wrong mapping cannot hide itself.
    EXPECT_TRUE(fs::is_regular_file(*one / "global.dat"));
    EXPECT_EQ(EnsureSaveFolder("bmp"), 1);
    EXPECT_TRUE(fs::is_directory(*one / "bmp"));
    EXPECT_EQ(first.ReadAll("save/global.dat"), Bytes("RF"));
    EXPECT_TRUE(fs::is_regular_file(work / "a/game/save")) << "the game folder is left as it was";
    // The bare name maps to the chosen folder too, not just the paths below it.
    EXPECT_EQ(first.NativePath("save"), *one);
    fs::remove_all(work);
}

}  // namespace
