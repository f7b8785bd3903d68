// The player's data files in a real save folder while the demo game is played: settings and
// read marks reach the disk at the moments the player would lose them to a crash, and a start
// over damaged, unreadable or half-written files keeps everything the player had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoGameTest.h"
#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "platform/MenuBar.h"
#include "platform/Msg.h"
#include "platform/Window.h"
#include "savedata/GlobalVarFile.h"
#include "savedata/ReadMarkFile.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"
#include "story/savegame/SaveSlot.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"
#include "support/EngineStateScope.h"
#include "support/FakeTextInput.h"

namespace fs = std::filesystem;
using platform::Point;

namespace {

using Bytes = std::vector<std::byte>;

std::optional<Bytes> ReadDisk(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in || fs::is_directory(p)) return std::nullopt;
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes b(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) b[i] = static_cast<std::byte>(raw[i]);
    return b;
}

void WriteDisk(const fs::path& p, const Bytes& b) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

int32_t WordOf(const Bytes& b, size_t w) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b.at(w * 4 + i)) << (8 * i);
    return static_cast<int32_t>(u);
}

// The highest line read in a script file, from a readal.dat on disk (0 when it has none).
int HighestMarkIn(const fs::path& file, std::string_view script) {
    auto bytes = ReadDisk(file);
    if (!bytes) return -1;
    auto marks = DecodeReadMarks(*bytes);
    if (!marks) return -2;
    int highest = 0;
    for (const auto& m : *marks)
        if (m.key.starts_with(std::string(script) + ",")) highest = std::max(highest, m.line);
    return highest;
}

class DataFilesPlay : public testing_support::DemoGameTest {
protected:
    void SetUp() override {
        OpenDemoGame("datafiles", [this](platform::Services& s) { s.textInput = &text; });
    }
    fs::path Save(const std::string& name) const { return game / "save" / name; }
    CSaveMode& SaveScreen() { return Ixa()->m_SaveMode; }
    testing_support::FakeTextInput text;
    testing_support::EngineStateScope engine;
};

// A settings change, the read marks of a saved slot and of a return to the title are on the
// disk as soon as they happen: a crash, a kill or a power cut afterwards loses none of them.
TEST_F(DataFilesPlay, SettingsAndReadMarksAreOnDiskWithoutACleanQuit) {
    ASSERT_EQ(g_App.Init(), 1);
    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    ASSERT_EQ(WordOf(*ReadDisk(Save("system.dat")), 8), 3) << "the default text speed on disk";

    // The settings screen from the title's menu: the slowest text speed, then back.
    const auto onScreen = [&] { return Ixa()->m_ConfigMode.IsRunning() && Settled(300, 1000); };
    PlayActs({
        {onScreen, [&] { PointAt({121, 366}); }},
        {[] { return true; }, [&] { input.HoldButton(0, kHoldMs); }},
        {onScreen, [&] { PointAt({853, 684}); }},
        {[] { return true; }, [&] { input.HoldButton(0, kHoldMs); }},
    });
    PointAtChoice(3);  // せってい
    Click();
    ASSERT_TRUE(UntilPlayer());
    input.watcher = nullptr;
    ASSERT_TRUE(ActsPlayed());
    ASSERT_EQ(g_nTextSpeed, 0);
    EXPECT_EQ(WordOf(*ReadDisk(Save("system.dat")), 8), 0) << "the change is on disk once the screen has closed";

    // The story's first pages, then a save into No.01: the marks of the pages read are on disk.
    PointAtChoice(0);  // はじめから
    Click();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "STORY");
    Click();
    ASSERT_TRUE(UntilPlayer());
    const int savedAt = g_ScriptRoot.m_nLine;
    ASSERT_GT(savedAt, 0);
    const int markBefore = HighestMarkIn(Save("readal.dat"), "STORY");
    EXPECT_LT(markBefore, savedAt) << "the marks of this session are not on disk before the save";
    const Point row1{944, 96 + 28}, yes{576, 410};
    PlayActs({
        {[&] { return SaveScreen().m_bRunning && SaveScreen().Kind() == CSaveMode::kSave; }, [&] { PointAt(row1); }},
        {[&] { return SaveScreen().Hovered() == 0; }, [&] { input.HoldButton(0, kHoldMs); }},
        {[&] { return SaveScreen().CommentShown() && text.started; },
         [&] {
             input.HoldKey(platform::DIK_RETURN, kHoldMs);
             g_App.Window()->PostMessage(platform::WM_KEYDOWN, platform::VK_RETURN, 0);
         }},
        {[&] { return !SaveScreen().ActiveEditWindow().HasFocus(); }, [&] { PointAt(yes); }},
        {[] { return true; }, [&] { input.HoldButton(0, kHoldMs); }},
        {[&] { return !SaveScreen().CommentShown(); }, [&] { input.HoldButton(1, kHoldMs); }},
    });
    Press(platform::DIK_Z);
    for (int i = 0; i < 2000 && SaveScreen().m_bRunning; ++i) Turn();
    input.watcher = nullptr;
    ASSERT_TRUE(ActsPlayed());
    ASSERT_TRUE(fs::is_regular_file(game / "save" / "file01.dat")) << "No.01 saved";
    EXPECT_GE(HighestMarkIn(Save("readal.dat"), "STORY"), savedAt) << "the marks up to the saved page";

    // A page further, then back to the title by the menu: the marks of that page too.
    ASSERT_TRUE(UntilPlayer());
    Click();
    ASSERT_TRUE(UntilPlayer());
    const int leftAt = g_ScriptRoot.m_nLine;
    ASSERT_GT(leftAt, savedAt);
    // The menu's back-to-title, and yes in the yes/no box once it has faded in.
    PlayActs({
        {[&] { return Ixa()->m_bMsgBoxOpen && Settled(300, 1000); }, [&] { PointAt(yes); }},
        {[] { return true; }, [&] { input.HoldButton(0, kHoldMs); }},
    });
    g_App.Window()->PostMessage(platform::WM_COMMAND, platform::IDM_BACK_TO_TITLE, 0);
    for (int i = 0; i < 3000 && File() != "TITLE"; ++i) Turn();
    input.watcher = nullptr;
    ASSERT_TRUE(ActsPlayed());
    ASSERT_EQ(File(), "TITLE");
    EXPECT_GE(HighestMarkIn(Save("readal.dat"), "STORY"), leftAt) << "the marks of the story left";
    for (const auto& b : scope.boxes.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
}

// A start over a zeroed system.dat, a truncated global.dat, a folder where readal.dat should be
// and the leftovers of writes cut off before their rename: the damaged files are kept aside with
// their bytes and named in one box, the unreadable one has the program's message and is never
// written, the leftovers are gone, and the title's menu shows at the default settings.
TEST_F(DataFilesPlay, AStartOverDamagedAndUnreadableFilesKeepsThemAll) {
    const Bytes zeroed(kSystemDataSize);
    std::vector<GlobalVarRecord> globals;
    for (const char* name : {"clear", "end01", "end02", "end05", "cg_sky", "cg_room", "cg_night"})
        globals.push_back({name, '%', 1, 0.0f, ""});
    Bytes cut = EncodeGlobalVars(globals);
    cut.resize(cut.size() / 2);
    WriteDisk(Save("system.dat"), zeroed);
    WriteDisk(Save("global.dat"), cut);
    WriteDisk(Save("readal.dat/marks"), Bytes(8));
    WriteDisk(Save("system.dat.tmp483920"), Bytes(705600));
    WriteDisk(Save("file02.dat.tmp77"), Bytes(100));
    WriteDisk(Save("bmp/room.bmp.tmp000001"), Bytes(100));
    WriteDisk(Save("bmp/room.bmp"), Bytes(54));

    ASSERT_EQ(g_App.Init(), 1);
    auto boxes = scope.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "既読情報のロードに失敗しました。");
    EXPECT_EQ(boxes[1].caption, "警告");
    for (const char* kept : {"system.dat.damaged", "global.dat.damaged"})
        EXPECT_NE(boxes[1].text.find(kept), std::string::npos) << boxes[1].text;
    EXPECT_NE(boxes[1].text.find((game / "save").string()), std::string::npos) << boxes[1].text;
    EXPECT_EQ(ReadDisk(Save("system.dat.damaged")), zeroed);
    EXPECT_EQ(ReadDisk(Save("global.dat.damaged")), cut);
    EXPECT_TRUE(fs::is_directory(Save("readal.dat")));
    for (const char* gone : {"system.dat.tmp483920", "file02.dat.tmp77", "bmp/room.bmp.tmp000001"})
        EXPECT_FALSE(fs::exists(Save(gone))) << gone;
    EXPECT_TRUE(fs::exists(Save("bmp/room.bmp")));

    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    EXPECT_EQ(g_nWindowOpacity, 70) << "the title's menu window shows";
    EXPECT_EQ(g_nBgmVolume, 60);
    // The title declared its globals: global.dat is a fresh file, its damaged one untouched.
    auto fresh = ReadDisk(Save("global.dat"));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(DecodeGlobalVars(*fresh));
    Ixa()->Exit();
    EXPECT_EQ(ReadDisk(Save("global.dat.damaged")), cut);
    EXPECT_EQ(ReadDisk(Save("system.dat.damaged")), zeroed);
    EXPECT_TRUE(fs::is_directory(Save("readal.dat"))) << "never replaced, not even at the end";
    EXPECT_EQ(ReadDisk(Save("readal.dat/marks")), Bytes(8));
    EXPECT_EQ(scope.boxes.Count(), 2u) << "nothing more is said about the file left alone";
    for (const auto& e : fs::directory_iterator(game / "save"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
