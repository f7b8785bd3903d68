// The single-instance lock in a bad environment: the lock's folder missing, not a folder, or
// something else in the lock's place. The program then keeps the lock in a private folder of
// its own, or runs without it, and says so; it never ends because of the lock alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/AppBase.h"
#include "app/SingleInstance.h"

namespace fs = std::filesystem;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("ixa-lock-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "runtime");
        fs::create_directories(work / "tmp");
        SaveEnv("XDG_RUNTIME_DIR");
        SaveEnv("TMPDIR");
        // The fallback folder is this test's own.
        ::setenv("TMPDIR", (work / "tmp").c_str(), 1);
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        fs::remove_all(work);
    }
    void SaveEnv(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::string LockName() const { return std::string(kSingleInstanceName) + "-" + std::to_string(::getuid()) + ".lock"; }
    fs::path Fallback() const { return work / "tmp" / ("ixa-" + std::to_string(::getuid())); }

    fs::path work;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(SingleInstanceTest, TheRuntimeFolderHoldsTheLockAndKeepsASecondCopyOutSilently) {
    ::setenv("XDG_RUNTIME_DIR", (work / "runtime").c_str(), 1);
    CSingleInstance first, second;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(first.Acquire(kSingleInstanceName));
    EXPECT_FALSE(second.Acquire(kSingleInstanceName)) << "a second copy is kept out";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing to say when the lock is where it belongs";
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(fs::path(first.Path()), work / "runtime" / LockName());
}

// Each bad runtime folder: the lock goes to the private fallback folder, stderr says why, and
// the rule still holds there (a second copy in the same environment is kept out).
TEST_F(SingleInstanceTest, ABadRuntimeFolderFallsBackToAPrivateFolderAndSaysSo) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& runtime)> make;  // the bad environment
        const char* reason;                                   // what stderr names
    } cases[] = {
        {"unset", [](const fs::path&) { ::unsetenv("XDG_RUNTIME_DIR"); }, "not set"},
        {"missing folder", [](const fs::path& r) { ::setenv("XDG_RUNTIME_DIR", (r / "gone").c_str(), 1); }, "No such file"},
        {"a file, not a folder",
         [](const fs::path& r) {
             std::ofstream(r / "file") << "x";
             ::setenv("XDG_RUNTIME_DIR", (r / "file").c_str(), 1);
         },
         "Not a directory"},
        {"a folder in the lock's place",
         [this](const fs::path& r) {
             fs::create_directories(r / LockName());
             ::setenv("XDG_RUNTIME_DIR", r.c_str(), 1);
         },
         "Is a directory"},
        {"a pipe in the lock's place",
         [this](const fs::path& r) {
             ASSERT_EQ(::mkfifo((r / LockName()).c_str(), 0600), 0);
             ::setenv("XDG_RUNTIME_DIR", r.c_str(), 1);
         },
         "something other than a file"},
        {"a link in the lock's place",
         [this](const fs::path& r) {
             fs::create_symlink(r / "elsewhere", r / LockName());
             ::setenv("XDG_RUNTIME_DIR", r.c_str(), 1);
         },
         "a link"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path runtime = work / ("case" + std::to_string(++n));
        fs::create_directories(runtime);
        c.make(runtime);
        CSingleInstance first, second;
        ::testing::internal::CaptureStderr();
        const bool runs = first.Acquire(kSingleInstanceName);
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(runs) << "the program runs";
        EXPECT_TRUE(first.Held());
        EXPECT_EQ(fs::path(first.Path()), Fallback() / LockName());
        EXPECT_NE(said.find("single-instance lock cannot be made in $XDG_RUNTIME_DIR"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find(Fallback().string()), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(runtime / "elsewhere")) << "nothing is made through a link";
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(second.Acquire(kSingleInstanceName)) << "a second copy is still kept out";
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "and ends without a word";
        struct stat st {};
        ASSERT_EQ(::stat(Fallback().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the fallback folder is private";
    }
}

// The fallback folder itself must be the user's private one: one that others may enter is
// never used, and with no place left the program runs without the lock and says so.
TEST_F(SingleInstanceTest, WithNoPlaceForTheLockTheProgramRunsWithoutItAndSaysSo) {
    ::setenv("XDG_RUNTIME_DIR", (work / "runtime" / "gone").c_str(), 1);
    for (bool sharedFolder : {true, false}) {
        SCOPED_TRACE(sharedFolder ? "fallback folder open to others" : "fallback folder cannot be made");
        fs::remove_all(work / "tmp");
        if (sharedFolder) {
            fs::create_directories(Fallback());
            fs::permissions(Fallback(), fs::perms::all);
        } else {
            std::ofstream(work / "tmp") << "x";  // TMPDIR is a file: no folder can be made in it
        }
        CSingleInstance lock;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(lock.Acquire(kSingleInstanceName));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(lock.Held());
        EXPECT_NE(said.find("runs without it"), std::string::npos) << said;
        if (sharedFolder) {
            EXPECT_NE(said.find("not a private folder"), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(Fallback() / LockName())) << "no lock in a folder others may enter";
        }
        fs::remove_all(work / "tmp");
    }
}

}  // namespace
