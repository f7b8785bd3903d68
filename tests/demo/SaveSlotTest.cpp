// Save slots through the whole program on the demo game: a rich state saved and loaded back,
// the player's opacity setting winning over the saved one, and every slot that does not fit
// (cut, damaged, a line or script that is gone, a name that reads as a section tag, a write
// that dies before its rename) refused with the running story left exactly as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "central/AppSeams.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/LoadGraphic.h"
#include "graphics/engine/SpriteSlots.h"
#include "archive/ArcGlobals.h"
#include "platform/posix/PosixFileSystem.h"
#include "story/savegame/SaveSlot.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgPlate.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"
#include "support/BuildOutput.h"
#include "support/DisplayScope.h"
#include "support/EngineStateScope.h"
#include "support/FakeFontEngine.h"
#include "support/TimedInput.h"

namespace fs = std::filesystem;

namespace {

// The game folder's files, where a write of a chosen file dies before its rename: the temporary
// file stays half written beside the old one.
class DyingWrites final : public platform::IFileSystem {
public:
    explicit DyingWrites(fs::path root) : m_fs(std::move(root)) {}
    // Empty lets each write through. The match is on the exact string the program passes, so a
    // test sets it from SlotFilePath rather than from a disk path.
    std::string dyingPath;
    // Noted before the dying check, so a write that fails is listed too. The half written ".part"
    // file goes straight to m_fs and is not.
    std::vector<std::string> written;  // every path a write was asked for

    fs::path GameFolder() const override { return m_fs.GameFolder(); }
    std::optional<fs::path> Resolve(std::string_view p) const override { return m_fs.Resolve(p); }
    std::unique_ptr<platform::IFile> OpenRead(std::string_view p) override { return m_fs.OpenRead(p); }
    bool IsFile(std::string_view p) const override { return m_fs.IsFile(p); }
    bool IsDirectory(std::string_view p) const override { return m_fs.IsDirectory(p); }
    std::optional<std::vector<std::byte>> ReadAll(std::string_view p) override { return m_fs.ReadAll(p); }
    bool WriteAll(std::string_view p, std::span<const std::byte> data, bool exclusive) override {
        written.emplace_back(p);
        if (!dyingPath.empty() && p == dyingPath) {
            // A slot of 1001 bytes leaves 500 in the ".part" file. The path itself is not touched,
            // so the old file stays whole while the caller is told the write failed.
            m_fs.WriteAll(std::string(p) + ".part", data.first(data.size() / 2), false);
            return false;
        }
        return m_fs.WriteAll(p, data, exclusive);
    }
    bool CreateDirectory(std::string_view p) override { return m_fs.CreateDirectory(p); }
    bool Remove(std::string_view p) override { return m_fs.Remove(p); }
    std::vector<std::string> List(std::string_view p) const override { return m_fs.List(p); }

private:
    platform::PosixFileSystem m_fs;
};

// Runs the program on its own copy of the demo game up to the title's menu, so each test starts
// with a selection pending and a story that can be captured. Tests change the engine's globals
// directly, go through SaveSlot and LoadSlot, and compare what Story() captures before and after.
class SaveSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("ixa-saveslot-" + std::to_string(::getpid()));
        game = testing_support::CopyDemoGame(root);
        ASSERT_FALSE(game.empty()) << "the build assembles the demo game in " << testing_support::BuiltGameFolder();
        files.emplace(game);
        // The file system and the fonts must be in place before Init, which already works with the
        // services.
        scope.UseFileSystem(&*files);
        // A copy of the services is changed in one field and set back whole, so what the scope
        // installed stays in use.
        platform::Services s = platform::GetServices();
        s.fonts = &fonts;
        platform::SetServices(s);
        scope.display.desktop = {1920, 1080};
        ASSERT_EQ(g_App.Init(), 1);
        MsgLoadStartupImages();
        // The title's menu: a pending selection in the message window.
        for (int i = 0; i < 5000 && g_WaitState != PND_SLCT; ++i) Turn();
        // The loop above also ends after 5000 turns (80 seconds on the fake clock), so the state
        // is checked before a test relies on it.
        ASSERT_EQ(g_WaitState, PND_SLCT);
    }
    // The program ends first, while its game folder still exists.
    void TearDown() override {
        g_App.Term();
        fs::remove_all(root);
    }
    // One frame by hand: 16 ms on the fake clock, then messages, input and the frame in that
    // order. Fades run on these steps, so a 500 ms fade needs about 32 turns.
    void Turn() {
        scope.clock.Advance(16);
        g_App.Ixa()->PumpMessage();
        g_App.Ixa()->ProcessInput();
        g_App.Ixa()->FrameTick();
    }
    // What the load replaces, without the words it sets anew.
    static SlotData Story() {
        // A load leaves the story waiting on its fade instead of on the saved state, so the wait
        // state is blanked here and tests check g_WaitState by itself.
        SlotData s = CaptureSlot();
        s.waitState = 0;
        return s;
    }
    // Written in place (no flush): the cuts and damages are many.
    void WriteSlotFile(int slot, const std::vector<std::byte>& bytes) {
        // The first five characters are the save folder and its separator. Slot 3 leaves
        // "file04.dat", which is joined to the real folder below.
        std::string name = SlotFilePath(slot).substr(5);
        // Goes past DyingWrites, so neither its list nor its dying path plays a part. Truncating
        // matters: a shorter cut must not keep the tail of the file before it.
        std::ofstream out(game / "save" / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    // The slot's file must exist, as the result is dereferenced without a check.
    std::vector<std::byte> SlotBytes(int slot) { return *platform::FileSystem().ReadAll(SlotFilePath(slot)); }
    // Caption and text joined by a colon, or an empty string when no box was shown.
    std::string LastBox() {
        auto boxes = scope.boxes.Boxes();
        return boxes.empty() ? std::string() : boxes.back().caption + ":" + boxes.back().text;
    }
    // A slot that is refused with that box, the story unchanged.
    void ExpectRefused(int slot, const std::string& box) {
        const SlotData before = Story();
        // Boxes pile up over a test, so the count is taken first and the refusal must add exactly
        // one.
        const size_t shown = scope.boxes.Boxes().size();
        EXPECT_EQ(LoadSlot(slot, 0), 0);
        EXPECT_EQ(Story(), before);
        // Story() blanks the wait state, so this line is what shows that the menu's selection is
        // still pending.
        EXPECT_EQ(g_WaitState, PND_SLCT);
        ASSERT_EQ(scope.boxes.Boxes().size(), shown + 1);
        EXPECT_EQ(LastBox(), box);
    }

    fs::path root, game;
    testing_support::DisplayScope scope;
    testing_support::FakeFontEngine fonts;
    std::optional<DyingWrites> files;
    testing_support::EngineStateScope engine;
};

TEST_F(SaveSlotTest, ARichStateLoadsBackAsItWasSaved) {
    // Variables of every kind, a constant, a call inside a gsb and a wh, a sprite, music and
    // the environment sound, a window opacity of 30 with the setting at 70.
    ScriptList& vars = g_ScriptRoot.m_pVars;
    vars.AddInt("n", -7);
    vars.AddFloat("f", 2.25f);
    vars.AddString("s", "\x82\xA0\x82\xA2 text");
    // Three entries share the name "x" with the values 10, 11 and 12, so the list must come back
    // by position and not by name.
    ScriptList* list = vars.AddList("q")->Children();
    for (int i = 0; i < 3; ++i) list->AddInt("x", 10 + i);
    vars.AddInt("y", 5);
    g_pConsts.AddInt("MYCONST", 77);
    // Strings, a number and an empty string under one name: the order, the kinds and the empty
    // entry all have to survive the slot.
    ScriptList* gsb = g_ScriptRoot.m_pStack.AddList("gsb")->Children();
    gsb->AddString("gsb", "START");
    gsb->AddString("gsb", "START");
    gsb->AddInt("gsb", 3);
    gsb->AddString("gsb", "");
    g_ScriptRoot.m_pStack.AddInt("wh", 12);
    ASSERT_GE(g_apSprite.size(), 2u);
    ASSERT_EQ(LoadGraphic(*g_apSprite[1], "ch_akari1", 0, g_pArcGrp, 1, 1), 1);
    g_apSprite[1]->x = 460;
    g_apSprite[1]->layer = 0;
    // Names and states are written straight into the globals; the test needs the values in the
    // slot, not a sound playing.
    std::snprintf(g_szBgmName, sizeof g_szBgmName, "bgm02");
    g_nBgmState = 2;
    std::snprintf(g_szEnvName, sizeof g_szEnvName, "env_wind");
    g_nEnvState = 2;
    ASSERT_FALSE(g_apMsgWindow.empty());
    // The window and the setting differ on purpose, so the value after the load tells which of
    // them won.
    g_apMsgWindow[0]->m_nOpacity = 30;
    g_nWindowOpacity = 70;
    const int choices = g_nChoiceCount;
    // The count is set to 0 before the load, so a menu without choices would prove nothing at the
    // end.
    ASSERT_GT(choices, 0);

    SlotData saved = Story();
    // No pixels are handed over, hence no thumbnail. File numbers are one above the slot: slot 3
    // is file04.dat.
    ASSERT_EQ(SaveSlot(3, nullptr, 0, 0), 1);
    EXPECT_TRUE(fs::is_regular_file(game / "save" / "file04.dat"));
    EXPECT_FALSE(fs::exists(game / "save" / "file04c.dat")) << "no thumbnail without pixels";

    // Everything changed before the load.
    vars.FreeAll();
    // A variable the slot does not know. It must be gone after the load, which shows that
    // variables are replaced and not merged.
    vars.AddInt("junk", 1);
    g_pConsts.FreeAll();
    g_ScriptRoot.m_pStack.FreeAll();
    g_nChoiceCount = 0;
    g_apSprite[1]->name[0] = '\0';
    g_apMsgWindow[0]->m_nX = 0;
    g_szBgmName[0] = '\0';
    g_szEnvName[0] = '\0';

    // With 0 as the second argument the load asks no question; TheQuestionDecides passes 1.
    ASSERT_EQ(LoadSlot(3, 0), 1);
    EXPECT_EQ(g_WaitState, PND_EFFECT) << "the load fades in";
    SlotData loaded = Story();
    EXPECT_EQ(loaded.windows.at(0).opacity, 70) << "the player's opacity, not the saved one";
    // Every window takes the player's opacity (the menus' window never set one of its own).
    for (auto& w : saved.windows) w.opacity = 70;
    EXPECT_EQ(loaded.vars, saved.vars);
    EXPECT_EQ(loaded.consts, saved.consts);
    EXPECT_EQ(loaded.stack, saved.stack);
    EXPECT_EQ(loaded.choices, saved.choices);
    EXPECT_EQ(loaded.windows, saved.windows);
    EXPECT_EQ(loaded.sprites, saved.sprites);
    EXPECT_EQ(loaded.layers, saved.layers);
    EXPECT_EQ(loaded.bgmName, "bgm02");
    EXPECT_EQ(loaded.envName, "env_wind");
    EXPECT_EQ(loaded.file, saved.file);
    EXPECT_EQ(loaded.label, saved.label);
    EXPECT_EQ(loaded.line, saved.line);
    EXPECT_EQ(loaded.page, saved.page);
    // The fade of 500 ms ends in the selection that was pending.
    for (int i = 0; i < 40 && g_WaitState != PND_SLCT; ++i) Turn();
    EXPECT_EQ(g_WaitState, PND_SLCT);
    EXPECT_EQ(g_nChoiceCount, choices);
}

TEST_F(SaveSlotTest, RunningWeatherLayersLoadBack) {
    CIxaBase& ixa = *g_App.Ixa();
    ixa.m_Particle.Start(2);
    // Away from its home position, so the check after the load can tell a fresh start from a kept
    // position.
    ixa.m_Particle.m_Particles[3].y = 400;  // fallen some way
    ASSERT_EQ(ixa.m_FrameOverlay.Set("filter01"), 1);
    ixa.m_FrameOverlay.m_nSpeedX = -2;
    ixa.m_FrameOverlay.m_nSpeedY = 1;
    ixa.m_FrameOverlay.m_nAlpha = 200;
    ASSERT_EQ(SaveSlot(4, nullptr, 0, 0), 1);

    // Both layers are switched off and the picture is released, so the states, the name and the
    // picture's width below can only come from the load.
    ixa.m_Particle.m_nState = 0;
    ixa.m_Particle.m_nKind = 0;
    ixa.m_FrameOverlay.m_nState = 0;
    ixa.m_FrameOverlay.ReleaseImage();
    ixa.m_FrameOverlay.m_szName.clear();
    ixa.m_FrameOverlay.m_nSpeedX = 0;
    ASSERT_EQ(LoadSlot(4, 0), 1);
    EXPECT_EQ(ixa.m_Particle.m_nState, 1);
    EXPECT_EQ(ixa.m_Particle.m_nKind, 2);
    EXPECT_EQ(ixa.m_Particle.m_nAlpha, 255);
    // Set up again: at home, or one step on when the load's first picture moved it.
    EXPECT_LE(ixa.m_Particle.m_Particles[3].y - ixa.m_Particle.m_Particles[3].homeY, 3);
    EXPECT_EQ(ixa.m_Particle.m_Particles[3].height, 24) << "one petal frame";
    EXPECT_EQ(ixa.m_FrameOverlay.m_nState, 1);
    EXPECT_EQ(ixa.m_FrameOverlay.m_szName, "filter01");
    EXPECT_EQ(ixa.m_FrameOverlay.m_pcPixFr.Width(), 1280) << "the picture loaded again";
    EXPECT_EQ(ixa.m_FrameOverlay.m_nSpeedX, -2);
    EXPECT_EQ(ixa.m_FrameOverlay.m_nSpeedY, 1);

    // A layer saved while fading out fades a running one, and leaves one that is off alone.
    ixa.m_Particle.m_nState = 2;
    ixa.m_FrameOverlay.m_nState = 2;
    ASSERT_EQ(SaveSlot(5, nullptr, 0, 0), 1);
    // One layer for each case: the particles are off (0) and stay 0, the overlay is running (1)
    // and goes to 2, the fading state that was saved.
    ixa.m_Particle.m_nState = 0;
    ixa.m_FrameOverlay.m_nState = 1;
    ASSERT_EQ(LoadSlot(5, 0), 1);
    EXPECT_EQ(ixa.m_Particle.m_nState, 0);
    EXPECT_EQ(ixa.m_FrameOverlay.m_nState, 2);
}

// The screens' yes/no box as the slot reader sees it: a scripted answer, -1 when it cannot run.
class ScriptedBox final : public IModeRunners {
public:
    int answer = -1;
    int asked = 0;
    // Just this runner is scripted. The kind is checked on each call, also when the answer is -1
    // and the plain box takes over.
    int RunMsgMode(int kind) override {
        ++asked;
        EXPECT_EQ(kind, 0) << "the quick-load question";
        return answer;
    }
};

TEST_F(SaveSlotTest, TheQuestionDecides) {
    ScriptedBox box;
    // The story screen is passed on as it was; only the runners are replaced.
    SetAppSeams({&SeamStoryScreen(), &box});
    ASSERT_EQ(SaveSlot(0, nullptr, 0, 0), 1);
    // The marker for the whole test: added after the save, it is still there when a load was
    // declined and gone when the slot was loaded.
    g_ScriptRoot.m_pVars.AddInt("later", 1);
    // The box answers: no question of the plain box.
    box.answer = 0;
    EXPECT_EQ(LoadSlot(0, 1), 0);
    EXPECT_NE(g_ScriptRoot.m_pVars.Find("later"), nullptr);
    box.answer = 1;
    EXPECT_EQ(LoadSlot(0, 1), 1);
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("later"), nullptr);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
    // The box cannot run: the plain box asks.
    box.answer = -1;
    // The load just above removed the marker, so it is added again for the plain box's turn.
    g_ScriptRoot.m_pVars.AddInt("later", 1);
    // The answer is queued first because the box is asked and answered inside LoadSlot.
    scope.boxes.QueueAnswer(platform::IDCANCEL);
    EXPECT_EQ(LoadSlot(0, 1), 0);
    EXPECT_EQ(LastBox(), "確認:ロードします。よろしいですか？");
    EXPECT_NE(g_ScriptRoot.m_pVars.Find("later"), nullptr);
    scope.boxes.QueueAnswer(platform::IDOK);
    EXPECT_EQ(LoadSlot(0, 1), 1);
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("later"), nullptr);
    const int asked = box.asked;
    EXPECT_EQ(LoadSlot(7, 1), 0) << "a slot never saved asks nothing";
    EXPECT_EQ(box.asked, asked);
    // These are the cancel and the OK above; the slot that was never saved added none.
    EXPECT_EQ(scope.boxes.Boxes().size(), 2u);
}

TEST_F(SaveSlotTest, CutAndDamagedSlotsLeaveTheStoryAsItWas) {
    ASSERT_EQ(SaveSlot(3, nullptr, 0, 0), 1);
    const std::vector<std::byte> good = SlotBytes(3);
    const SlotData before = Story();
    // Every cut of the header's bytes, then one in each word (the reader's own test cuts at
    // every byte).
    for (size_t n = 4; n < good.size(); n += n < 256 ? 1 : 4) {
        // The loop stops short of the full size, so at least one byte is missing each time. The
        // first word is kept whole even in the shortest cut.
        WriteSlotFile(4, std::vector<std::byte>(good.begin(), good.begin() + static_cast<long>(n)));
        ASSERT_EQ(LoadSlot(4, 0), 0) << "cut at " << n;
        ASSERT_EQ(Story(), before) << "cut at " << n;
    }
    EXPECT_EQ(LastBox(), "エラー:ロードに失敗しました。");
    // A fixed seed gives the same damages on each run, so a failure can be repeated by its number.
    std::mt19937 rnd(5103);
    for (int i = 0; i < 100; ++i) {
        std::vector<std::byte> b = good;
        // Flips one bit at each of three random places. The offset starts at 4, so the first word
        // stays good: in a slot of 1000 bytes the places run from 4 to 999.
        for (int k = 0; k < 3; ++k) b[4 + rnd() % (b.size() - 4)] ^= static_cast<std::byte>(1u << (rnd() % 8));
        WriteSlotFile(4, b);
        // Damage inside a value loads as that value; any other is refused with nothing changed.
        const SlotData was = Story();
        // A damaged slot may still load and replace the story, which is why the comparison state
        // is taken anew in each round.
        if (LoadSlot(4, 0) == 0) {
            ASSERT_EQ(Story(), was) << "damage " << i;
        }
    }
    // The last damage that loaded may have left a fade running, and ExpectRefused needs the
    // selection pending. 40 turns are 640 ms, longer than the fade.
    for (int t = 0; t < 40 && g_WaitState == PND_EFFECT; ++t) Turn();
    // A first word of 2 and nothing more: this is answered as a slot without saved data, not as a
    // failed load.
    WriteSlotFile(4, {std::byte{2}, std::byte{0}, std::byte{0}, std::byte{0}});
    ExpectRefused(4, "警告:データがセーブされていません。");
}

TEST_F(SaveSlotTest, AGoneLineOrScriptIsRefused) {
    // A well formed slot of the running story with one value changed, so the refusal comes from
    // that value and not from the reading. Each case captures afresh to keep the changes apart.
    SlotData data = CaptureSlot();
    data.line = 99999;
    WriteSlotFile(5, EncodeSlot(data));
    ExpectRefused(5, "ロード:ロードできませんでした。");
    data = CaptureSlot();
    data.file = "GONE";
    WriteSlotFile(5, EncodeSlot(data));
    ExpectRefused(5, "ロード:ロードできませんでした。");
    data = CaptureSlot();
    data.label = "NOLABEL";
    WriteSlotFile(5, EncodeSlot(data));
    ExpectRefused(5, "ロード:ロードできませんでした。");
    data = CaptureSlot();
    data.currentWindow = 9;
    WriteSlotFile(5, EncodeSlot(data));
    // A window number that does not fit gets the box of a damaged slot, unlike a script, label or
    // line that is gone.
    ExpectRefused(5, "エラー:ロードに失敗しました。");
}

TEST_F(SaveSlotTest, ANameThatReadsAsASectionTagIsNotSaved) {
    ASSERT_EQ(SaveSlot(3, nullptr, 0, 0), 1);
    const std::vector<std::byte> old = SlotBytes(3);
    g_ScriptRoot.m_pVars.AddInt("DEF", 1);
    EXPECT_EQ(SaveSlot(3, nullptr, 0, 0), 0);
    EXPECT_EQ(LastBox(), "確認:セーブできません。\n変数 DEF はセーブデータの区切りと同じ名前です。");
    // The refusal leaves the earlier save in this slot byte for byte.
    EXPECT_EQ(SlotBytes(3), old);
    // Without this the next refusal could still come from the variable, and the constant would go
    // untested.
    g_ScriptRoot.m_pVars.Remove(g_ScriptRoot.m_pVars.Find("DEF"));
    g_pConsts.AddInt("SEL", 1);
    EXPECT_EQ(SaveSlot(3, nullptr, 0, 0), 0);
    EXPECT_EQ(SlotBytes(3), old);
}

TEST_F(SaveSlotTest, AWriteThatDiesBeforeItsRenameKeepsTheOldSlot) {
    // Four bytes for each pixel, the size the thumbnail file must have.
    std::vector<uint8_t> thumb(static_cast<size_t>(kThumbnailWidth) * kThumbnailHeight * 4, 0x40);
    ASSERT_EQ(SaveSlot(3, thumb.data(), kThumbnailWidth, kThumbnailHeight), 1);
    EXPECT_EQ(fs::file_size(game / "save" / "file04c.dat"), thumb.size());
    const SlotData old = Story();
    g_ScriptRoot.m_pVars.AddInt("newer", 1);
    files->dyingPath = SlotFilePath(3);
    // Drops the paths of the first, successful save, so the list starts with the failing one.
    files->written.clear();
    EXPECT_EQ(SaveSlot(3, thumb.data(), kThumbnailWidth, kThumbnailHeight), 0);
    EXPECT_EQ(LastBox(), "確認:セーブに失敗しました。");
    ASSERT_GE(files->written.size(), 4u);
    EXPECT_EQ(files->written.front(), SlotThumbnailPath(3)) << "the thumbnail first";
    EXPECT_EQ(files->written[1], SlotFilePath(3));
    // Taken from the end, so other writes may come between the slot and these two. A failed slot
    // does not stop them.
    const std::vector<std::string> last(files->written.end() - 2, files->written.end());
    EXPECT_EQ(last, (std::vector<std::string>{"save\\global.dat", "save\\readal.dat"})) << "still written";
    files->dyingPath.clear();
    ASSERT_EQ(LoadSlot(3, 0), 1);
    // The load read the old slot and not the half written file beside it: the variable added after
    // the first save is gone.
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("newer"), nullptr);
    EXPECT_EQ(Story().vars, old.vars);
}

TEST_F(SaveSlotTest, FloatSevenAndEightQuickSaveAndLoadWhileAllowed) {
    CIxaBase& ixa = *g_App.Ixa();
    ixa.m_bSaveEnabled = 0;
    SeamModes().RunFloat(7, 0);
    EXPECT_FALSE(fs::exists(game / "save" / "file101.dat")) << "saving is not allowed";
    ixa.m_bSaveEnabled = 1;
    SeamModes().RunFloat(7, 0);
    ASSERT_TRUE(fs::exists(game / "save" / "file101.dat"));
    // A quick save takes its picture from the screen itself, so it has a thumbnail where SaveSlot
    // without pixels has none.
    EXPECT_TRUE(fs::exists(game / "save" / "file101c.dat"));
    g_ScriptRoot.m_pVars.AddInt("later", 1);
    // The slot exists by now, so the silence comes from the switch and not from a missing file.
    ixa.m_bLoadEnabled = 0;
    SeamModes().RunFloat(8, 0);
    EXPECT_TRUE(scope.boxes.Boxes().empty()) << "loading is not allowed: nothing asks";
    ixa.m_bLoadEnabled = 1;
    // Yes in the yes/no box, by a player on the clock.
    testing_support::TimedInput player(scope.clock);
    platform::Services s = platform::GetServices();
    s.input = &player;
    platform::SetServices(s);
    player.Start();
    // The cursor is on yes at 200 ms, before the button goes down at 300. Both acts are planned
    // ahead because RunFloat returns only once the box is answered.
    player.MoveAt(200, g_App.VirtualToClient({576, 410}));
    player.HoldButtonAt(300, 0, 40);
    SeamModes().RunFloat(8, 0);
    // The player is local to this test, while TearDown still runs the program's end, so the
    // services must not keep pointing at it.
    s.input = &scope.input;
    platform::SetServices(s);
    EXPECT_TRUE(scope.boxes.Boxes().empty()) << "the yes/no box asked";
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("later"), nullptr);
    EXPECT_EQ(g_WaitState, PND_EFFECT);
}

TEST_F(SaveSlotTest, TheQuickSaveThumbnailIsTheScreenScaledDown) {
    ASSERT_EQ(QuickSaveSlot(), 1);
    const auto thumb = platform::FileSystem().ReadAll(SlotThumbnailPath(kQuickSaveSlot));
    ASSERT_TRUE(thumb);
    ASSERT_EQ(thumb->size(), static_cast<size_t>(kThumbnailWidth) * kThumbnailHeight * 4);
    // Nearest neighbour: thumbnail pixel (x, y) is screen pixel (round(x * 1280 / 560), ...).
    const std::vector<uint8_t> screen = ScreenThumbnail();
    // No turn runs between the quick save and this capture, so both are taken from the same
    // screen.
    EXPECT_EQ(std::memcmp(thumb->data(), screen.data(), screen.size()), 0);
    const uint8_t* px = g_pvsScreen->pixels;
    for (int y : {0, 100, 314})
        for (int x : {0, 250, 559}) {
            // Adding 0.5 and cutting rounds to the nearest pixel: x = 250 gives 571.9, so 571, and
            // x = 559 gives 1278.2, so 1278. The minimum keeps the index inside the row.
            const int sx = std::min(1279, static_cast<int>(x * 1280.0 / 560 + 0.5));
            const int sy = std::min(719, static_cast<int>(y * 720.0 / 315 + 0.5));
            // Compares three of a pixel's four bytes with the screen; the fourth is left out.
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(std::to_integer<uint8_t>((*thumb)[(static_cast<size_t>(y) * kThumbnailWidth + x) * 4 + c]),
                          px[(static_cast<size_t>(sy) * 1280 + sx) * 4 + c]);
        }
}

std::string RunSaveTool(const std::string& args) { return testing_support::RunBuiltTool("ixa-save", args); }

TEST_F(SaveSlotTest, TheSaveToolShowsASlotAndNamesWhereABrokenOneStops) {
    g_ScriptRoot.m_pVars.AddString("s", "\x82\xA0");
    ASSERT_EQ(SaveSlot(3, nullptr, 0, 0), 1);
    // The tool is a separate program, so it gets the path on disk and not the game's own form of
    // it.
    const std::string file = (game / "save" / "file04.dat").string();
    const std::string out = RunSaveTool("dump " + file);
    // Each piece is searched for by itself, so their order is not checked. The leading newline
    // ties a section name to the start of a line, and the two bytes stored above must be printed
    // as readable text.
    for (const char* line : {"position \"TITLE\" ", "\nSTK\n  \"top\"\n", "\n  \"s\" $ \"あ\"\n", "\nWND\n  aux ",
                             "\n    BTN\n      \"btn_qsave\" \"quicksave\" ", "\nSEL 4\n", "\nGG\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    std::vector<std::byte> cut = SlotBytes(3);
    // Slot 4 gets the first 300 bytes, and the tool must say that file05.dat is not readable
    // instead of printing it as a slot.
    cut.resize(300);
    WriteSlotFile(4, cut);
    EXPECT_NE(RunSaveTool("dump " + (game / "save" / "file05.dat").string()).find("not a readable slot: "),
              std::string::npos);
    EXPECT_NE(RunSaveTool("").find("usage: ixa-save dump FILE"), std::string::npos);
}

}  // namespace
