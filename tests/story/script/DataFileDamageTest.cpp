// The save folder's data files as the program meets them at start-up when they are damaged or
// cannot be read: what stays on disk, what the player is told, and what the run writes later.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TemporaryName.h"
#include "savedata/DataFiles.h"
#include "savedata/GlobalVarFile.h"
#include "savedata/ReadMarkFile.h"
#include "savedata/SaveFolder.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"
#include "story/script/GlobalVars.h"
#include "story/script/ReadMarks.h"
#include "story/script/ScriptTables.h"
#include "story/script/VarCommands.h"
#include "support/ScriptScope.h"
#include "support/ForwardingFileSystem.h"
#include "support/ServicesScope.h"

namespace {

using Bytes = std::vector<std::byte>;

const char* const kFiles[] = {"system.dat", "global.dat", "readal.dat"};

// The player's three files after some play: settings changed, seven globals, 34 read marks.
struct PlayerFiles {
    Bytes system, globals, marks;
    const Bytes& Of(const std::string& name) const {
        return name == "system.dat" ? system : name == "global.dat" ? globals : marks;
    }
};

PlayerFiles MakePlayerFiles() {
    PlayerFiles f;
    ResetSettings();
    g_nBgmVolume = 11;
    g_nTextSpeed = 1;
    g_nWindowOpacity = 90;
    f.system = BuildSystemData();
    ResetSettings();
    std::vector<GlobalVarRecord> globals{{"clear", '%', 1, 0.0f, ""},   {"end01", '%', 1, 0.0f, ""},
                                         {"end02", '%', 1, 0.0f, ""},   {"cg01", '%', 1, 0.0f, ""},
                                         {"cg02", '%', 1, 0.0f, ""},    {"rate", '!', 0, 0.5f, ""},
                                         {"name", '$', 0, 0.0f, "\x83\x5D\x83\x4E"}};
    f.globals = EncodeGlobalVars(globals);
    std::vector<ReadMarkRecord> marks;
    for (int i = 0; i < 34; ++i) marks.push_back({"STORY,S" + std::to_string(i) + ",", 10 + i});
    f.marks = EncodeReadMarks(marks);
    return f;
}

// The engine's own generator, so the "random" file is the same every run.
Bytes RandomBytes(size_t n) {
    uint32_t s = 12345;
    Bytes b(n);
    for (auto& x : b) {
        s = s * 214013u + 2531011u;
        x = static_cast<std::byte>((s >> 16) & 0xFF);
    }
    return b;
}

enum class Harm { Truncated, Zeroed, Flipped, Random, Unreadable, FolderInItsPlace };

struct HarmCase {
    Harm harm;
    const char* label;
    bool damaged;  // read but not valid: kept aside; otherwise it cannot be read at all
};
const HarmCase kHarms[] = {
    {Harm::Truncated, "truncated", true},         {Harm::Zeroed, "zeroed", true},
    {Harm::Flipped, "flipped", true},             {Harm::Random, "random", true},
    {Harm::Unreadable, "unreadable", false},      {Harm::FolderInItsPlace, "a folder in its place", false},
};

Bytes Harmed(const Bytes& file, Harm harm) {
    switch (harm) {
        case Harm::Truncated: return Bytes(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
        case Harm::Zeroed: return Bytes(file.size());
        case Harm::Flipped: {
            // Sixteen bytes in the middle of the file inverted.
            Bytes b = file;
            for (size_t i = b.size() / 2 - 8; i < b.size() / 2 + 8; ++i) b[i] = ~b[i];
            return b;
        }
        case Harm::Random: return RandomBytes(file.size());
        default: return file;
    }
}

const char* LoadMessage(const std::string& name) {
    if (name == "system.dat") return "システム情報のロードに失敗しました。";
    if (name == "global.dat") return "グローバル変数のロードに失敗しました。";
    return "既読情報のロードに失敗しました。";
}

class DataFileDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = MakePlayerFiles();
        FreshDisk();
    }
    // An empty save folder on a disk of its own.
    void FreshDisk() {
        disk = std::make_unique<testing_support::MemFileSystem>();
        disk->AddDirectory("save");
        scope.UseFileSystem(disk.get());
    }
    void Put(const PlayerFiles& f) {
        disk->AddFile("save/system.dat", f.system);
        disk->AddFile("save/global.dat", f.globals);
        disk->AddFile("save/readal.dat", f.marks);
    }
    void Damage(const std::string& name, Harm harm) {
        const std::string path = "save/" + name;
        if (harm == Harm::FolderInItsPlace) {
            disk->Remove(path);
            disk->AddFile(path + "/inside", std::string_view("the player's"));
            return;
        }
        disk->AddFile(path, Harmed(files.Of(name), harm));
        if (harm == Harm::Unreadable) disk->MakeUnreadable(path);
    }
    // Start-up as the program makes it, then what the title does at once (a global declared,
    // which writes global.dat) and the end of the run (read marks and settings written).
    void StartPlayAndQuit() {
        RemoveStaleTemporaries();
        LoadSystemData();
        LoadGlobalVars();
        LoadReadMarks();
        TellAboutKeptDataFiles();
        LoadGlobalVars();  // the slots' scan reads the globals again
        startBoxes = scope.boxes.Boxes();
        settingsAtStart = BuildSystemData();
        globalsAtStart = g_pGlobals.Size();
        marksAtStart = g_pReadMarks.Size();
        DeclareGlobal("%clear, -1)");
        SaveReadMarks();
        SaveSystemData();
    }
    std::optional<Bytes> On(const std::string& path) { return disk->Get(path); }

    testing_support::ServicesScope scope;
    std::unique_ptr<testing_support::MemFileSystem> disk;
    testing_support::ScriptScope engine;
    PlayerFiles files;
    std::vector<testing_support::FakeMessageBox::Shown> startBoxes;
    Bytes settingsAtStart;
    size_t globalsAtStart = 0, marksAtStart = 0;
};

Bytes DefaultSettingsFile() {
    ResetSettings();
    return BuildSystemData();
}

// Each data file truncated, zeroed, flipped, replaced by random bytes or made unreadable: the
// player's file is never written over. A damaged one is kept beside its place with its bytes
// as they were, the player is told once in plain words what was kept and that the defaults are
// used, and only after that is a fresh file written; one that cannot be read is never written
// during the run, after the message the program gives for it.
TEST_F(DataFileDamageTest, NoFileThePlayerHadIsLostOrWrittenOver) {
    for (const char* name : kFiles) {
        for (const HarmCase& h : kHarms) {
            SCOPED_TRACE(std::string(name) + ", " + h.label);
            testing_support::ResetScriptLayers();
            FreshDisk();
            Put(files);
            Damage(name, h.harm);
            const std::optional<Bytes> harmed = On(std::string("save/") + name);
            // What is on disk when the player reads the box.
            std::optional<Bytes> atTheBox;
            bool freshBeforeTheBox = false;
            scope.boxes.watcher = [&] {
                atTheBox = On(std::string("save/") + name + ".damaged");
                freshBeforeTheBox = On(std::string("save/") + name).has_value();
            };
            scope.boxes.Clear();
            StartPlayAndQuit();
            scope.boxes.watcher = nullptr;

            ASSERT_EQ(startBoxes.size(), 1u) << "told once";
            const auto& box = startBoxes[0];
            if (h.damaged) {
                EXPECT_EQ(box.caption, "警告");
                EXPECT_NE(box.text.find(name), std::string::npos) << box.text;
                EXPECT_NE(box.text.find(std::string(name) + ".damaged"), std::string::npos) << box.text;
                EXPECT_NE(box.text.find("/game/save"), std::string::npos) << "where to find it: " << box.text;
                EXPECT_EQ(atTheBox, harmed) << "kept aside before the player is told";
                EXPECT_FALSE(freshBeforeTheBox) << "the fresh file only after the box";
                EXPECT_EQ(On(std::string("save/") + name + ".damaged"), harmed) << "kept as it was";
                EXPECT_TRUE(On(std::string("save/") + name)) << "a fresh file after the box";
            } else {
                EXPECT_EQ(box.caption, "エラー");
                EXPECT_EQ(box.text, LoadMessage(name));
                EXPECT_FALSE(On(std::string("save/") + name + ".damaged"));
                EXPECT_EQ(On(std::string("save/") + name), harmed) << "never written during the run";
                EXPECT_EQ(disk->IsDirectory(std::string("save/") + name), h.harm == Harm::FolderInItsPlace);
            }
            EXPECT_EQ(scope.boxes.Count(), 1u) << "no save message for a file the run leaves alone";

            // What the run starts from: the defaults of that file, the player's other files.
            const std::string n = name;
            EXPECT_EQ(settingsAtStart, n == "system.dat" ? DefaultSettingsFile() : files.system);
            EXPECT_EQ(globalsAtStart, n == "global.dat" ? 0u : 7u);
            EXPECT_EQ(marksAtStart, n == "readal.dat" ? 0u : 34u);
            for (const char* other : kFiles)
                if (std::string(other) != n) {
                    auto now = On(std::string("save/") + other);
                    ASSERT_TRUE(now) << other;
                    if (std::string(other) == "system.dat") EXPECT_EQ(*now, files.system) << other;
                    if (std::string(other) == "global.dat") EXPECT_EQ(DecodeGlobalVars(*now)->size(), 7u) << other;
                    if (std::string(other) == "readal.dat") EXPECT_GE(DecodeReadMarks(*now)->size(), 34u) << other;
                }
            if (h.damaged) {
                // The fresh file reads, and holds what the run wrote.
                auto fresh = *On(std::string("save/") + name);
                if (n == "system.dat") EXPECT_EQ(fresh, DefaultSettingsFile());
                if (n == "global.dat") EXPECT_TRUE(DecodeGlobalVars(fresh));
                if (n == "readal.dat") EXPECT_TRUE(DecodeReadMarks(fresh));
            }
        }
    }
}

// Several damaged files at one start are named in one box.
TEST_F(DataFileDamageTest, SeveralDamagedFilesAreToldInOneBox) {
    disk->AddFile("save/system.dat", Harmed(files.system, Harm::Zeroed));
    disk->AddFile("save/global.dat", Harmed(files.globals, Harm::Truncated));
    disk->AddFile("save/readal.dat", Harmed(files.marks, Harm::Random));
    StartPlayAndQuit();
    ASSERT_EQ(startBoxes.size(), 1u);
    for (const char* name : kFiles) {
        EXPECT_NE(startBoxes[0].text.find(std::string(name) + ".damaged"), std::string::npos) << startBoxes[0].text;
        EXPECT_TRUE(On(std::string("save/") + name + ".damaged")) << name;
    }
    EXPECT_EQ(g_nWindowOpacity, 70) << "the title's window shows at the default opacity, not 0";
    EXPECT_EQ(g_nBgmVolume, 60);
}

// A file kept aside at an earlier start is never replaced: the next one takes a number.
TEST_F(DataFileDamageTest, AnEarlierKeptFileIsNeverReplaced) {
    Put(files);
    disk->AddFile("save/global.dat.damaged", std::string_view("first"));
    disk->AddFile("save/global.dat.damaged2", std::string_view("second"));
    disk->AddFile("save/global.dat", Harmed(files.globals, Harm::Zeroed));
    StartPlayAndQuit();
    EXPECT_EQ(On("save/global.dat.damaged"), Bytes({std::byte{'f'}, std::byte{'i'}, std::byte{'r'}, std::byte{'s'},
                                                    std::byte{'t'}}));
    EXPECT_EQ(On("save/global.dat.damaged2")->size(), 6u);
    EXPECT_EQ(On("save/global.dat.damaged3"), Harmed(files.globals, Harm::Zeroed));
    ASSERT_EQ(startBoxes.size(), 1u);
    EXPECT_NE(startBoxes[0].text.find("global.dat.damaged3"), std::string::npos) << startBoxes[0].text;
}

// A file system where a damaged file cannot be renamed (a folder that takes no new names):
// the file then stays as it is, as one that cannot be read.
class NoRenames final : public testing_support::ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;
    bool Rename(std::string_view, std::string_view) override { return false; }
};

TEST_F(DataFileDamageTest, ADamagedFileThatCannotBeKeptAsideIsNeverWritten) {
    NoRenames fs(*disk);
    scope.UseFileSystem(&fs);
    Put(files);
    const Bytes cut = Harmed(files.marks, Harm::Truncated);
    disk->AddFile("save/readal.dat", cut);
    StartPlayAndQuit();
    ASSERT_EQ(startBoxes.size(), 1u);
    EXPECT_EQ(startBoxes[0].text, "既読情報のロードに失敗しました。");
    EXPECT_EQ(On("save/readal.dat"), cut);
    EXPECT_EQ(scope.boxes.Count(), 1u);
}

// What writes cut off before their rename leave behind goes at start-up; nothing else does.
TEST_F(DataFileDamageTest, StartUpRemovesOnlyTheTemporariesOfCutOffWrites) {
    EXPECT_EQ(platform::TemporaryNameFor("global.dat", 42), "global.dat.tmp000042");
    const char* const stale[] = {"save/global.dat.tmp000042", "save/file03.dat.tmp918273", "save/system.dat.tmp7",
                                 "save/bmp/shot.bmp.tmp123456"};
    const char* const kept[] = {"save/global.dat",        "save/global.dat.damaged", "save/notes.tmp",
                                "save/tmp123456",         "save/x.dat.tmp1234567",   "save/x.dat.tmp12a",
                                "save/bmp/shot.bmp",      "save/other/a.dat.tmp123456"};
    for (const char* p : stale) disk->AddFile(p, std::string_view("left over"));
    for (const char* p : kept) disk->AddFile(p, std::string_view("the player's"));
    disk->AddDirectory("save/dir.tmp000001");
    RemoveStaleTemporaries();
    for (const char* p : stale) EXPECT_FALSE(On(p)) << p;
    for (const char* p : kept) EXPECT_TRUE(On(p)) << p;
    EXPECT_TRUE(disk->IsDirectory("save/dir.tmp000001")) << "only files";
}

}  // namespace
