// The whole demo game played end to end, headless, as a player plays it: every screen opened
// from where the player opens it (the title's and the extras' menus, the message window's
// system buttons, the keys, the right button) and closed again; a save with a typed comment, a
// quit, a fresh start of the program on the same profile and the load of that slot; a quick
// save and a quick load; every ending of the story reached once by its choices (read text
// skipped), then shown on the ending screen, the pictures seen in the CG gallery and a seen
// scene replayed. No box of the program may say "デバッグ" or "エラー". The presented picture of
// each screen is compared with a pinned hash (written as PNG on a mismatch).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DemoGameTest.h"
#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "graphics/engine/ScriptButtons.h"
#include "modes/gallery/GalleryPage.h"
#include "platform/Input.h"
#include "platform/TextCodec.h"
#include "platform/ffmpeg/FfmpegMovie.h"
#include "savedata/Settings.h"
#include "savedata/SlotFile.h"
#include "story/present/text/TextState.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/SystemCommands.h"
#include "support/EngineStateScope.h"
#include "support/FakeTextInput.h"

namespace fs = std::filesystem;
using platform::Point;
using testing_support::Sj;

namespace {

// One picture per screen, where the player looks at it.
const testing_support::PinnedPicture kPins[] = {
    {"logo", 0xd141609fa551402aull},                 // the first brand logo, while it stays
    {"title", 0x69491ee6ac3025dbull},                // the title's menu
    {"config", 0xdebba62f8f4d4c8aull},               // the settings screen from the title's せってい
    {"quit-box", 0x64d3c1a0f781cf3eull},             // おわる's yes/no box, "no" under the cursor
    {"extras", 0x3a62bcb9c771a500ull},               // the extras' menu
    {"gallery-empty", 0x8a982cc7a02822f9ull},        // the CG gallery before any play: nothing seen
    {"replay-empty", 0xe2e955a7c4248d67ull},         // the scene replay before any play
    {"music-room", 0xf638a813838bbda5ull},           // the music room
    {"ending-list-none", 0xe54e3a405c460079ull},     // the ending list before any play
    {"first-page", 0x84a9142d5a0a8497ull},           // the story's first page
    {"save-screen", 0x2a90b3a251ffc021ull},          // the save screen from the window's SAVE button
    {"load-screen", 0xde3d7a65ef01c36cull},          // the load screen from the window's LOAD button
    {"stigma", 0x5ce2086d87bdb69eull},               // the heroine parameters from the window's PARAM button
    {"backlog", 0xb297582524a97b1aull},              // the backlog from the window's LOG button
    {"window-hidden", 0x15aa4f15063c3e26ull},        // the window hidden by the right button
    {"quickload-box", 0x3f291c43f02b9d74ull},        // the quick load's yes/no box
    {"save-comment", 0xb814247e0f6e125cull},         // the save dialog with the typed comment
    {"load-after-restart", 0x484a57fda63a7903ull},   // the load screen after a fresh start: the slot and its comment
    {"loaded-page", 0x58b29c2b20a19e0dull},          // the saved page, loaded after the fresh start
    {"ending-list-all", 0xe10acf217b8c0739ull},      // the ending list with every ending of the story seen
    {"gallery-seen", 0xbf8f1d3737bd8db5ull},         // the CG gallery after every ending
    {"gallery-viewer", 0xab4c79445c088e75ull},       // a seen picture in the gallery's viewer
    {"replay-seen", 0xcfd5d35d65b18f32ull},          // the scene replay with the night scene seen
};

// Every ending the story's scripts mark ("global(%endNN,1)"), read from the demo's sources.
std::set<std::string> EndingsOfTheStory() {
    std::set<std::string> endings;
    const std::regex mark(R"(global\(%(end[0-9]+),\s*1\))");
    for (const auto& entry : fs::directory_iterator(fs::path(IXA_SOURCE_DIR) / "demo" / "scr")) {
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            for (std::sregex_iterator m(line.begin(), line.end(), mark), end; m != end; ++m) endings.insert((*m)[1]);
    }
    return endings;
}

// The names and groups of the CG gallery's list ("cg NAME GROUP").
std::vector<std::pair<std::string, int>> GalleryList() {
    std::vector<std::pair<std::string, int>> list;
    std::ifstream in(fs::path(IXA_SOURCE_DIR) / "demo" / "lists" / "cglist00.txt");
    std::string word, name;
    int group = 0;
    while (in >> word) {
        if (word == "cg" && in >> name >> group) list.emplace_back(name, group);
        std::getline(in, word);
    }
    return list;
}

bool GlobalIsOne(const char* name) {
    const ScriptNode* v = g_pGlobals.Find(name);
    return v && v->m_cType == ST_INT && v->GetInt() == 1;
}

class EndToEnd : public testing_support::DemoGameTest {
protected:
    void SetUp() override {
        OpenDemoGame("endtoend", [this](platform::Services& s) {
            s.movies = &movies;
            s.textInput = &text;
        });
        pins = kPins;
        // Every box the program shows is looked at as it shows.
        scope.boxes.watcher = [this] {
            const auto boxes = scope.boxes.Boxes();
            const auto& b = boxes.back();
            std::printf("box %s: %s\n", b.caption.c_str(), b.text.c_str());
            for (const char* word : {"デバッグ", "エラー"})
                if (b.caption.find(word) != std::string::npos || b.text.find(word) != std::string::npos)
                    ADD_FAILURE() << "a box in " << File() << " line " << g_ScriptRoot.m_nLine << ": " << b.caption
                                  << ": " << b.text;
        };
    }
    void TearDown() override {
        scope.boxes.watcher = nullptr;
        DemoGameTest::TearDown();
    }

    // The program starts: its logos (the first looked at, when asked), then the title's menu.
    void Start(bool lookAtLogo = false) {
        ASSERT_EQ(g_App.Init(), 1);
        bool looked = false;
        WatchStillPictures([&] {
            if (lookAtLogo && !looked) CheckPicture("logo", scope.display.Presented());
            looked = true;
        });
        Ixa()->RunBlandLogo();
        EXPECT_TRUE(looked) << "the logo stayed on the screen";
        CloseScriptScreens();
        ASSERT_TRUE(UntilPlayer());
        ExpectMenu("TITLE");
    }
    // The player ends the program from the title's おわる: yes in the box.
    void QuitFromTitle() {
        ExpectMenu("TITLE");
        bool asked = false;
        AnswerBox(true, nullptr, &asked);
        Choose("おわる");
        for (int i = 0; i < 1000 && !Quit(); ++i) Turn();
        CloseScriptScreens();
        EXPECT_TRUE(asked) << "おわる asks first";
        ASSERT_TRUE(Quit()) << "the program ends";
        Ixa()->Exit();
    }
    // A fresh start of the program on the same game folder and profile.
    void Restart() {
        g_App.Term();
        testing_support::ResetEngine();
        ResetSettings();
        turns = 0;
        Start();
    }

    void ExpectMenu(const char* file) {
        EXPECT_EQ(File(), file);
        EXPECT_EQ(g_WaitState, PND_SLCT) << "the menu of " << file;
        EXPECT_EQ(Ixa()->m_bModeRunning, 0) << "no screen left running";
        const MessageWindow* w = MsgCurrentWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->m_nState, WND_SHOWN) << "the window shows";
    }
    // The choice that reads so, pointed at and clicked.
    void Choose(const char* utf8) {
        const int i = ChoiceIndex(utf8);
        ASSERT_GE(i, 0) << "no choice " << utf8;
        PointAtChoice(i);
        Click();
    }
    // The right button.
    void RightClick() { Press(0, 1); }

    // A screen that runs its own loop, opened by the player's act `open`: once its picture has
    // stayed still (or it has run a while: some screens animate), the player looks at it
    // (checkpoint, when named), does what `inside` adds, and closes it with the right button
    // (or `close`). The screen must have opened and closed, the story waiting as before.
    void VisitScreen(const char* what, std::function<bool()> running, const char* checkpoint,
                     const std::function<void()>& open, std::vector<Act> inside = {},
                     std::function<void()> close = nullptr, bool samePlace = true) {
        SCOPED_TRACE(what);
        const std::string file = File();
        const uint32_t wait = g_WaitState;
        auto since = std::make_shared<uint32_t>(0);
        auto opened = std::make_shared<bool>(false);
        std::vector<Act> acts;
        acts.push_back({[=, this] {
                            if (!running()) {
                                CloseScriptScreen();  // a movie on the way, say
                                return false;
                            }
                            if (!*opened) {
                                *opened = true;
                                *since = scope.clock.NowMs();
                            }
                            return StillFor(300) || platform::ElapsedMs(scope.clock.NowMs(), *since) > 3000;
                        },
                        [=, this] {
                            if (checkpoint) CheckPicture(checkpoint, scope.display.Presented());
                        }});
        for (Act& a : inside) acts.push_back(std::move(a));
        acts.push_back({[] { return true; }, close ? close : [this] { input.HoldButton(1, kHoldMs); }});
        PlayActs(std::move(acts));
        open();
        for (int i = 0; i < 3000 && running(); ++i) Turn();
        CloseScriptScreens();
        ASSERT_TRUE(*opened) << what << " opened";
        EXPECT_TRUE(ActsPlayed()) << what << ": the player's acts";
        EXPECT_FALSE(running()) << what << " closed";
        ASSERT_TRUE(UntilPlayer());
        if (samePlace) {
            EXPECT_EQ(File(), file) << "back where it was opened";
            EXPECT_EQ(g_WaitState, wait);
        }
        EXPECT_EQ(Ixa()->m_bModeRunning, 0);
        ++screensVisited;
    }
    std::function<bool()> Running(const IProgMode& m) {
        return [&m] { return m.m_bRunning != 0; };
    }

    // The yes/no box (the screens' own) once it has faded in: the cursor onto yes or no, a look
    // (checkpoint, when named), a click.
    void AnswerBox(bool yes, const char* checkpoint, bool* asked) {
        const Point at = yes ? Point{576, 410} : Point{748, 410};
        PlayActs({
            {[this] { return Ixa()->m_bMsgBoxOpen && StillFor(300); }, [this, at] { PointAt(at); }},
            {[this] { return StillFor(200); },
             [this, checkpoint, asked] {
                 *asked = true;
                 if (checkpoint) CheckPicture(checkpoint, scope.display.Presented());
                 input.HoldButton(0, kHoldMs);
             }},
        });
    }

    // The save screen: a click on the row of slot `row`, the comment typed into the dialog's
    // field (Enter leaves it), a look, yes.
    std::vector<Act> SaveActs(int row, const char* comment) {
        const Point at{944, 96 + 60 * row + 28};
        CSaveMode& s = Ixa()->m_SaveMode;
        return {
            {[] { return true; }, [this, at] { PointAt(at); }},
            {[&s, row] { return s.Hovered() == row; }, [this] { input.HoldButton(0, kHoldMs); }},
            {[this, &s] { return s.CommentShown() && text.started; },
             [this, comment] { text.Type(*g_App.Window(), comment); }},
            {[&s, comment] { return s.ActiveEditWindow().GetLine() == Sj(comment); },
             [this] {
                 input.HoldKey(platform::DIK_RETURN, kHoldMs);
                 g_App.Window()->PostMessage(platform::WM_KEYDOWN, platform::VK_RETURN, 0);
             }},
            {[&s] { return !s.ActiveEditWindow().HasFocus(); }, [this] { PointAt({576, 410}); }},
            {[this] { return StillFor(200); },
             [this] {
                 CheckPicture("save-comment", scope.display.Presented());
                 input.HoldButton(0, kHoldMs);
             }},
            {[&s] { return !s.CommentShown(); }, [] {}},
        };
    }

    // What the page on the screen says, and where the story is.
    struct Place {
        std::string file;
        int line = 0;
        std::string page, memo;
        bool operator==(const Place&) const = default;
        friend void PrintTo(const Place& p, std::ostream* os) {
            *os << p.file << " line " << p.line << " [" << platform::Cp932ToUtf8(p.memo) << "] "
                << platform::Cp932ToUtf8(p.page);
        }
    };
    Place Here() { return {File(), g_ScriptRoot.m_nLine, std::string(PageText()), g_szMemo}; }

    // A screen the script opens by itself (the heroine parameters after a choice, the movie):
    // the player closes it with the right button once it has run a while. The player watches
    // for them whenever nothing else is being done inside a screen.
    void CloseScriptScreens() {
        input.watcher = [this] { CloseScriptScreen(); };
    }
    void CloseScriptScreen() {
        const bool running = Ixa()->m_StigmaMode.m_bRunning || Ixa()->m_MovieMode.m_bRunning;
        if (running != m_scriptScreen) {
            m_scriptScreen = running;
            m_scriptScreenSince = scope.clock.NowMs();
            if (running) ++scriptScreens;
        }
        if (running && !input.Holding() && platform::ElapsedMs(scope.clock.NowMs(), m_scriptScreenSince) > 800) {
            input.HoldButton(1, kHoldMs);
            m_scriptScreenSince = scope.clock.NowMs();
        }
    }

    // One play from the title's はじめから to the title's menu again (PlayOn: from where the
    // story is). Each selection (a choice, or a wait for script buttons) takes the one `picks`
    // names (the first past its end) and notes how many it offered; each page is clicked, or
    // with `skip` skipped (the skip key, or Ctrl held, in turn), which runs over the text
    // already read.
    struct Play {
        std::vector<int> picks;
        bool skip = false;
        std::vector<int> offered;
        int pages = 0;
    };
    void PlayToTitle(Play& play) {
        ExpectMenu("TITLE");
        Choose("はじめから");
        PlayOn(play);
    }
    // The choice or button a play takes at its n-th selection of `count`, noted.
    static int Pick(Play& play, size_t n, int count) {
        if (n >= play.offered.size()) play.offered.push_back(count);
        const int pick = n < play.picks.size() ? play.picks[n] : 0;
        EXPECT_LT(pick, count);
        return std::min(pick, count - 1);
    }
    void PlayOn(Play& play) {
        CloseScriptScreens();
        bool inStory = false;
        size_t selection = 0;
        while (!Quit()) {
            ASSERT_TRUE(UntilPlayer()) << "turn limit in " << File() << " line " << g_ScriptRoot.m_nLine;
            if (File() != "TITLE") inStory = true;
            if (File() == "TITLE" && inStory) {
                if (g_WaitState == PND_SLCT) break;
                Turns(kSettleTurns);
                Click();  // the title's line after an ending
                continue;
            }
            switch (g_WaitState) {
                case PND_SLCT: {
                    const int pick = Pick(play, selection++, g_nChoiceCount);
                    PointAtChoice(pick);
                    Click();
                    break;
                }
                case PND_BUTTON: {
                    // The telescope's stars: the cursor onto one, a click.
                    const int pick = Pick(play, selection++, static_cast<int>(g_apScriptButton.size()));
                    const GrpImage& img = g_apScriptButton[static_cast<size_t>(pick)]->image;
                    PointAt({img.x + img.width / 2, img.y + img.height / 6});
                    Turns(4);
                    Click();
                    PointAt({640, 300});
                    break;
                }
                case PND_AVI:
                    // A click while skipping is not taken: the right button ends the skip first.
                    if (IsSkipping()) RightClick();
                    EXPECT_FALSE(IsSkipping());
                    Click();
                    EXPECT_NE(g_WaitState, PND_AVI) << "the click ends the clip";
                    break;
                default:
                    ++play.pages;
                    if (!play.skip) {
                        Click();
                    } else if (play.picks.size() % 2 == 0) {
                        Press(platform::DIK_V);  // skip mode, until text not read yet
                    } else {
                        // Ctrl held skips while it is held.
                        input.HoldKey(platform::DIK_LCONTROL, 600);
                        while (input.Holding() && !Quit()) Turn();
                        Turns(2);
                    }
                    break;
            }
        }
        CloseScriptScreens();
        ASSERT_TRUE(inStory);
    }
    // The next choices to take after a play: the last selection that has another choice left
    // takes it, those after it start again; false when every way was played.
    static bool NextPicks(Play& play) {
        std::vector<int> picks = play.picks;
        picks.resize(play.offered.size(), 0);
        for (size_t i = picks.size(); i-- > 0;) {
            if (picks[i] + 1 < play.offered[i]) {
                ++picks[i];
                picks.resize(i + 1);
                play.picks = picks;
                play.offered.clear();
                play.pages = 0;
                return true;
            }
        }
        return false;
    }

    platform::FfmpegMovieOpener movies;
    testing_support::FakeTextInput text;
    testing_support::EngineStateScope engine;
    int screensVisited = 0;
    int scriptScreens = 0;
    bool m_scriptScreen = false;
    uint32_t m_scriptScreenSince = 0;
};

// From the title, its extras and the message window: every screen opened where the player
// opens it and closed again, the quick save and the quick load, skip and auto, the window
// hidden and shown by the right button; then the story played to its end and the program left.
TEST_F(EndToEnd, EveryScreenOpensWhereThePlayerOpensItAndClosesAgain) {
    Start(true);
    Check("title");
    CIxaBase& ixa = *Ixa();

    VisitScreen("settings from the title", [&] { return ixa.m_ConfigMode.IsRunning(); }, "config",
                [&] { Choose("せってい"); });
    ExpectMenu("TITLE");
    bool asked = false;
    AnswerBox(false, "quit-box", &asked);
    Choose("おわる");
    ASSERT_TRUE(UntilPlayer());
    CloseScriptScreens();
    EXPECT_TRUE(asked);
    ASSERT_FALSE(Quit()) << "no to the question keeps the game";
    ExpectMenu("TITLE");

    Choose("おまけ");
    ASSERT_TRUE(UntilPlayer());
    ExpectMenu("EXTRA");
    Check("extras");
    VisitScreen("CG gallery", Running(ixa.m_CGMode), "gallery-empty", [&] { Choose("ＣＧモード"); });
    EXPECT_EQ(std::count(ixa.m_CGMode.m_abSlotOpen.begin(), ixa.m_CGMode.m_abSlotOpen.end(), 1), 0) << "nothing seen";
    VisitScreen("scene replay", Running(ixa.m_HMode), "replay-empty", [&] { Choose("回想"); });
    VisitScreen("music room", Running(ixa.m_BGMMode), "music-room", [&] { Choose("おんがく"); });
    VisitScreen("ending list", Running(ixa.m_EndMode), "ending-list-none", [&] { Choose("エンディング"); }, {},
                [this] { input.HoldButton(0, kHoldMs); });
    Choose("もどる");
    ASSERT_TRUE(UntilPlayer());
    ExpectMenu("TITLE");

    Choose("はじめから");
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "STORY");
    Check("first-page");
    const Place first = Here();

    // The window's system buttons and the keys that open screens, each on the first page.
    VisitScreen("save screen (SAVE)", Running(ixa.m_SaveMode), "save-screen", [&] { ClickWindowButton("savemenu"); });
    VisitScreen("save screen (Z)", Running(ixa.m_SaveMode), nullptr, [&] { Press(platform::DIK_Z); });
    VisitScreen("load screen (LOAD)", Running(ixa.m_SaveMode), "load-screen", [&] { ClickWindowButton("loadmenu"); });
    VisitScreen("load screen (X)", Running(ixa.m_SaveMode), nullptr, [&] { Press(platform::DIK_X); });
    VisitScreen("settings (CONFIG)", [&] { return ixa.m_ConfigMode.IsRunning(); }, nullptr,
                [&] { ClickWindowButton("config"); });
    VisitScreen("heroine parameters (PARAM)", Running(ixa.m_StigmaMode), "stigma",
                [&] { ClickWindowButton("stigma"); });
    EXPECT_EQ(Here(), first) << "the screens leave the page as it was";

    // The backlog: from the LOG button, the C key, Page Up and Home; the right button leaves it.
    ClickWindowButton("calllog");
    ASSERT_EQ(g_WaitState, PND_BACKLOG) << "LOG opens the backlog";
    Check("backlog");
    for (uint8_t key : {platform::DIK_C, platform::DIK_PRIOR, platform::DIK_HOME}) {
        SCOPED_TRACE(static_cast<int>(key));
        if (g_WaitState != PND_BACKLOG) {
            Press(key);
            Turns(kSettleTurns);
            ASSERT_EQ(g_WaitState, PND_BACKLOG) << "the key opens the backlog";
        }
        RightClick();
        Turns(kSettleTurns);
        EXPECT_NE(g_WaitState, PND_BACKLOG) << "the right button leaves it";
        ASSERT_TRUE(UntilPlayer());
        EXPECT_EQ(Here(), first);
    }

    // The right button hides the window, a second one shows it again.
    RightClick();
    Turns(kSettleTurns);
    ASSERT_EQ(MsgCurrentWindow()->m_nState, WND_HIDDEN);
    Check("window-hidden");
    RightClick();
    Turns(kSettleTurns);
    EXPECT_EQ(MsgCurrentWindow()->m_nState, WND_SHOWN);
    EXPECT_EQ(Here(), first);

    // AUTO: the page goes on by itself; a second click of the button stops it.
    ClickWindowButton("automode");
    EXPECT_EQ(g_bAutoMode, 1);
    for (int i = 0; i < 2000 && PageText() == first.page && g_WaitState != PND_SLCT; ++i) Turn();
    ASSERT_TRUE(UntilPlayer());
    EXPECT_NE(Here(), first) << "auto turned the page";
    ClickWindowButton("automode");
    EXPECT_EQ(g_bAutoMode, 0);

    // The quick save (QSAVE), two pages on, the quick load (QLOAD, yes): the saved page again.
    ASSERT_NE(g_WaitState, PND_SLCT) << "the story has pages enough before its first choice";
    const Place saved = Here();
    ClickWindowButton("quicksave");
    EXPECT_TRUE(fs::is_regular_file(game / "save" / "file101.dat"));
    std::vector<Place> after;
    for (int i = 0; i < 2 && g_WaitState != PND_SLCT; ++i) {
        Click();
        ASSERT_TRUE(UntilPlayer());
        after.push_back(Here());
    }
    ASSERT_FALSE(after.empty());
    asked = false;
    AnswerBox(true, "quickload-box", &asked);
    ClickWindowButton("quickload");
    CloseScriptScreens();
    EXPECT_TRUE(asked) << "the quick load asks first";
    ASSERT_TRUE(UntilPlayer());
    EXPECT_EQ(Here(), saved) << "the quick load continues at the saved page";

    // SKIP: over the pages read since, up to the page the story had reached (it counts as read
    // only once the story goes past it).
    ClickWindowButton("startskip");
    ASSERT_TRUE(UntilPlayer());
    Turns(kSettleTurns);
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL) << "the skip stops by itself";
    EXPECT_EQ(Here(), after.back()) << "the skip stopped where the story had been";

    // The rest of the story: the first choice by the keys (down, Enter), the screens the script
    // opens closed by the right button, every page clicked, to the title's menu again.
    while (g_WaitState != PND_SLCT) {
        Click();
        ASSERT_TRUE(UntilPlayer());
    }
    ASSERT_EQ(File(), "STORY");
    const int highlight = g_nChoiceHighlight;
    Press(platform::DIK_DOWN);
    EXPECT_EQ(g_nChoiceHighlight, highlight < 0 ? 0 : std::min(highlight + 1, g_nChoiceCount - 1))
        << "down moves the highlight";
    CloseScriptScreens();
    Press(platform::DIK_RETURN);
    EXPECT_EQ(g_nChoiceCount, 0) << "Enter took the choice";
    CloseScriptScreens();
    Play rest;
    PlayOn(rest);
    EXPECT_GE(scriptScreens, 2) << "the parameters after the choice and the movie";
    EXPECT_EQ(screensVisited, 11);

    QuitFromTitle();
}

// A save with a typed comment on the first page after the first choice, a page on, the program
// closed by its window (yes to the question); a fresh start on the same profile, the load
// screen by the X key at the title: the slot with its comment, loaded, continues on the saved
// page and goes on to the page that followed it.
TEST_F(EndToEnd, ASlotSavedBeforeAQuitLoadsAfterAFreshStartAndContinues) {
    Start();
    Choose("はじめから");
    CloseScriptScreens();
    bool chosen = false;
    while (!chosen || g_WaitState == PND_SLCT) {
        ASSERT_TRUE(UntilPlayer());
        ASSERT_EQ(File(), "STORY");
        if (g_WaitState == PND_SLCT) {
            PointAtChoice(1);
            chosen = true;
        }
        Click();
    }
    ASSERT_TRUE(UntilPlayer());
    CloseScriptScreens();
    ASSERT_NE(g_WaitState, PND_SLCT);
    const Place saved = Here();
    ASSERT_NE(g_ScriptRoot.m_pVars.Find("item"), nullptr);
    const std::string item(g_ScriptRoot.m_pVars.Find("item")->GetString());
    const int trust = g_ScriptRoot.m_pVars.Find("trust")->GetInt();

    const char* comment = "丘へ向かう前";
    VisitScreen("save screen", Running(Ixa()->m_SaveMode), nullptr, [&] { ClickWindowButton("savemenu"); },
                SaveActs(1, comment));
    EXPECT_EQ(Here(), saved);
    const auto slot = platform::FileSystem().ReadAll(SlotFilePath(1));
    ASSERT_TRUE(slot.has_value()) << "No.02";
    Click();
    ASSERT_TRUE(UntilPlayer());
    const Place next = Here();
    ASSERT_NE(next, saved);

    // The window's close button: yes in the box ends the program.
    bool asked = false;
    AnswerBox(true, nullptr, &asked);
    g_App.Window()->PostMessage(platform::WM_CLOSE, 0, 0);
    for (int i = 0; i < 1000 && !Quit(); ++i) Turn();
    CloseScriptScreens();
    EXPECT_TRUE(asked);
    ASSERT_TRUE(Quit());
    Ixa()->Exit();

    Restart();
    ASSERT_NE(g_ScriptRoot.m_pVars.Find("item"), nullptr);
    ASSERT_EQ(g_ScriptRoot.m_pVars.Find("item")->GetString(), std::string()) << "a fresh start";
    CSaveMode& screen = Ixa()->m_SaveMode;
    VisitScreen("load screen after the restart", Running(screen), nullptr, [&] { Press(platform::DIK_X); },
                {
                    {[] { return true; }, [this] { PointAt({944, 96 + 60 + 28}); }},
                    {[&] { return screen.Hovered() == 1 && StillFor(200); },
                     [&] {
                         EXPECT_EQ(screen.RowAt(1).comment, Sj(comment));
                         EXPECT_EQ(screen.Newest(), 1) << "the newest slot";
                         CheckPicture("load-after-restart", scope.display.Presented());
                         input.HoldButton(0, kHoldMs);
                     }},
                    {[] { return true; }, [this] { PointAt({576, 410}); }},
                },
                [this] { input.HoldButton(0, kHoldMs); }, false);
    Turns(kSettleTurns);
    EXPECT_EQ(Here(), saved) << "the load continues on the saved page";
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("item")->GetString(), item);
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("trust")->GetInt(), trust);
    CheckPicture("loaded-page", scope.display.Presented());
    Click();
    ASSERT_TRUE(UntilPlayer());
    EXPECT_EQ(Here(), next) << "and goes on as it went before the quit";
}

// Every way through the story's choices until every ending the story has was reached (read
// text skipped with the skip key); then the ending list shows them all, the CG gallery the
// pictures the plays showed (one looked at in its viewer) and the replay plays the seen night
// scene and comes back to its screen.
TEST_F(EndToEnd, EveryEndingIsReachedThenTheExtrasShowWhatWasSeen) {
    const std::set<std::string> endings = EndingsOfTheStory();
    ASSERT_FALSE(endings.empty());
    Start();
    Play play;
    std::set<std::string> reached;
    std::vector<int> pages;
    do {
        SCOPED_TRACE(::testing::Message() << "play " << pages.size() + 1);
        for (const std::string& e : endings) ASSERT_TRUE(reached.count(e) || !GlobalIsOne(e.c_str()));
        PlayToTitle(play);
        ASSERT_FALSE(Quit());
        int now = 0;
        for (const std::string& e : endings)
            if (GlobalIsOne(e.c_str()) && reached.insert(e).second) ++now;
        EXPECT_LE(now, 1) << "one ending a play";
        pages.push_back(play.pages);
        play.skip = true;
    } while (reached.size() < endings.size() && NextPicks(play) && pages.size() < 40);
    EXPECT_EQ(reached, endings) << "every ending was reached";
    ASSERT_GE(pages.size(), 2u);
    EXPECT_LT(pages.back(), pages.front()) << "the skip ran over the text read before";
    std::printf("%zu plays, pages %d first, %d last, %d turns\n", pages.size(), pages.front(), pages.back(), turns);

    Choose("おまけ");
    ASSERT_TRUE(UntilPlayer());
    ExpectMenu("EXTRA");
    CIxaBase& ixa = *Ixa();
    VisitScreen("ending list", Running(ixa.m_EndMode), "ending-list-all", [&] { Choose("エンディング"); }, {},
                [this] { input.HoldButton(0, kHoldMs); });
    for (const auto& row : CEndMode::kRows)
        if (row.variable) {
            EXPECT_EQ(CEndMode::IsEndingSeen(row.variable), endings.count(row.variable) == 1) << row.variable;
        }

    // The gallery: a slot for every group of the list with a picture the plays showed.
    std::set<int> seenGroups;
    for (const auto& [name, group] : GalleryList())
        if (g_pGlobals.Find(name.c_str())) seenGroups.insert(group);
    ASSERT_FALSE(seenGroups.empty());
    CCGMode& cg = ixa.m_CGMode;
    int viewerOpen = -1;
    VisitScreen("CG gallery", Running(cg), "gallery-seen", [&] { Choose("ＣＧモード"); },
                {
                    {[] { return true; },
                     [&] {
                         EXPECT_EQ(static_cast<size_t>(std::count(cg.m_abSlotOpen.begin(), cg.m_abSlotOpen.end(), 1)),
                                   std::min<size_t>(seenGroups.size(), kGallerySlots));
                         PointAt(ButtonCentre(kGalleryButtonTable[kGallerySlot0]));
                     }},
                    {[] { return true; }, [this] { input.HoldButton(0, kHoldMs); }},
                    {[&] { return Settled(300, 2000); },
                     [&] {
                         viewerOpen = cg.m_nViewState;
                         CheckPicture("gallery-viewer", scope.display.Presented());
                         input.HoldButton(1, kHoldMs);  // the viewer closes to the page
                     }},
                    {[&] { return Settled(300, 2000); }, [] {}},
                });
    EXPECT_EQ(viewerOpen, 0) << "the first slot's picture was in the viewer";

    // The replay: the night scene from its slot plays, and at its end the replay screen again.
    CHMode& hm = ixa.m_HMode;
    int replayRuns = 0;
    PlayActs({
        {[&] { return hm.m_bRunning && StillFor(300); },
         [&] {
             ++replayRuns;
             EXPECT_EQ(hm.m_abSlotOpen[0], 1) << "the night scene was seen";
             CheckPicture("replay-seen", scope.display.Presented());
             PointAt(ButtonCentre(kGalleryButtonTable[kGallerySlot0]));
         }},
        {[] { return true; }, [this] { input.HoldButton(0, kHoldMs); }},
    });
    Choose("回想");
    ASSERT_TRUE(UntilPlayer());
    CloseScriptScreens();
    EXPECT_EQ(replayRuns, 1);
    ASSERT_EQ(File(), "STORY") << "the chosen scene plays";
    EXPECT_EQ(std::string(g_szMemo), Sj("流星の夜"));
    VisitScreen("scene replay after the scene", Running(hm), nullptr,
                [&] {
                    while (!hm.m_bRunning && File() == "STORY") {
                        ASSERT_TRUE(UntilPlayer());
                        if (g_WaitState == PND_SLCT) {
                            PointAtChoice(0);
                            Click();
                        } else {
                            Press(platform::DIK_V);
                        }
                    }
                },
                {}, nullptr, false);
    ExpectMenu("EXTRA");
    Choose("もどる");
    ASSERT_TRUE(UntilPlayer());
    // After an ending the title says a line before its menu.
    for (int i = 0; i < 5 && File() == "TITLE" && g_WaitState != PND_SLCT; ++i) {
        Click();
        ASSERT_TRUE(UntilPlayer());
    }
    QuitFromTitle();
}

}  // namespace
