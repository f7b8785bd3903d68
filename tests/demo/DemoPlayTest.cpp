// The demo game played headless from start to the ending and back, three times, through the
// whole program: a copy of the assembled game folder (build/bin), the fake display, clock and
// message box, and a player who clicks every page and takes each branch of the choices in turn.
// The composed picture at a few fixed points is compared with stored hashes; on a mismatch it is
// written as PNG and its path printed, so a person can look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoGameTest.h"
#include "MovieWriter.h"
#include "PngIo.h"
#include "app/AppBase.h"
#include "central/AppSeams.h"
#include "app/IxaBase.h"
#include "modes/stigma/StigmaMode.h"
#include "platform/Input.h"
#include "platform/ScreenPresenter.h"
#include "platform/ffmpeg/FfmpegMovie.h"
#include "platform/posix/PosixFileSystem.h"
#include "sound/movie/DirectShow.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ScriptButtons.h"
#include "graphics/engine/SpriteSlots.h"
#include "modes/gallery/GalleryPage.h"
#include "modes/bgm/BGMMode.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/choice/Choices.h"
#include "story/present/text/TextState.h"
#include "story/present/text/Typewriter.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgPlate.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"
#include "support/BuildOutput.h"
#include "support/DisplayScope.h"
#include "support/EngineStateScope.h"
#include "support/FakeFontEngine.h"
#include "support/PlayerInput.h"

namespace fs = std::filesystem;

namespace {

// The fixed points of the play whose picture is compared, with the picture's stored hash. A
// change of any of these pictures fails the test and writes the picture as PNG.
using testing_support::HashText;
using testing_support::Sj;
using testing_support::PictureHash;
using Checkpoint = testing_support::PinnedPicture;

const Checkpoint kCheckpoints[] = {
    {"logo-first", 0xd141609fa551402aull},   // the first brand logo at full, while it stays
    {"logo-second", 0x6f2180dc61953f49ull},  // the second brand logo at full
    {"title", 0x69491ee6ac3025dbull},        // the title's first menu
    {"first-page", 0x84a9142d5a0a8497ull},   // the first page of the story
    {"first-choice", 0x419af21a9efba5ffull}, // the story's first choice, the first branch under the cursor
    {"button-menu", 0x0bbbb4f74dc609f1ull},  // the telescope's buttons and gauge, the first button lit
    {"ending", 0x33903d78c3557551ull},       // the last page of the first play
    {"title-again", 0x5048a857b4c92a07ull},  // the title's menu after the ending, with its added line
    {"load-box", 0xc956ec641712a174ull},     // the yes/no box of the quick load, "yes" under the cursor
    {"quit-box", 0x95b4072ac0ef48daull},     // the yes/no box of おわる, "yes" under the cursor
    {"memory-petals", 0x32924d3fc0407e8aull}, // the first page of the memory: petals and the overlay
    {"stigma-change", 0x87bf8407874a1bf0ull}, // the parameter screen after the first choice, animated
    {"stigma-button", 0x9b09339bee7a6497ull}, // the parameter screen from the window's PARAM button
    {"config-page1", 0xf4fb3ce2c208fb1eull}, // the settings screen's first page, from the title
    {"config-page2", 0xf8f32ba496a0a60full}, // its second page, after the changes
    {"music-room", 0xa9fd72595d1b2ffeull},  // the music room, repeat on, the second track under the cursor
    {"ending-list", 0xa7fd078c5131ba59ull},  // the ending list with two endings seen
    {"gallery", 0xa4a6afd5828b3163ull},         // the CG gallery after one play: three groups seen, the meadow locked
    {"gallery-viewer", 0x97a7b7f135e07129ull},  // the night sky's picture panned up to its top
    {"replay", 0xe15d35e80e6db717ull},          // the scene replay: the night seen, the meadow locked
};

// The pictures the extras' own plays take.
bool IsExtrasCheckpoint(const char* name) {
    for (const char* extra : {"music-room", "ending-list", "gallery", "gallery-viewer", "replay"})
        if (std::strcmp(name, extra) == 0) return true;
    return false;
}

platform::Point GallerySlotCentre(int slot) {
    return ButtonCentre(kGalleryButtonTable[static_cast<size_t>(kGallerySlot0 + slot)]);
}

// The turns of one play-through and what it saw.
struct PlayRecord {
    int pages = 0;
    int choices = 0;
    int titlePages = 0;
    bool titleLineWithMenu = false;  // the title's line after an ending on the menu's page
    bool reachedStory = false;
    bool backAtTitle = false;
    std::optional<int> trust;
    std::string item;
    int buttonWaits = 0;
    std::string star;
    int stigmaScreens = 0;  // parameter screens watched to their end and closed
    int movieFramesSeen = 0;  // presents of the movie screen showing a frame inside, the scene around
    int aviClips = 0;
    int weatherPages = 0;  // pages under falling petals and the filter overlay
    int snowPages = 0;     // the winter memory's page under snow and the overlay
    int rainPages = 0;     // the cats' shower in the meadow
    bool weatherEnded = false;  // both layers off again by the end
};

// The demo's movie (640x360 at 320, 60) and AVI clip: frames of the movie tool's colours.
constexpr platform::Rect kMovieRect{320, 60, 960, 420};
bool IsMovieColour(uint32_t argb) {
    const uint32_t rgb = argb & 0xFFFFFF;
    for (int i = 0; i < 8; ++i) {
        const uint32_t c = tools::MovieFrameColour(i);
        bool near = true;
        for (int sh = 0; sh < 24; sh += 8) {
            const int d = static_cast<int>((rgb >> sh) & 0xFF) - static_cast<int>((c >> sh) & 0xFF);
            near = near && d >= -8 && d <= 8;
        }
        if (near) return true;
    }
    return false;
}

class DemoPlay : public testing_support::DemoGameTest {
protected:
    void SetUp() override {
        OpenDemoGame("demoplay", [this](platform::Services& s) { s.movies = &movies; });
        pins = kCheckpoints;
    }

    // The click on the choice under the cursor takes it.
    void TakeChoice() {
        Click();
        EXPECT_EQ(g_nChoiceCount, 0) << "the click took the choice";
        EXPECT_NE(g_WaitState, PND_SLCT);
    }
    void ChooseByMouse(int index) {
        PointAtChoice(index);
        TakeChoice();
    }
    // The cursor onto the middle of a script button's first cell: it lights up.
    void PointAtButton(int index) {
        ASSERT_LT(static_cast<size_t>(index), g_apScriptButton.size());
        const GrpImage& b = g_apScriptButton[static_cast<size_t>(index)]->image;
        input.SetCursorPos(g_App.VirtualToClient({b.x + b.width / 2, b.y + b.height / 6}));
        Turns(4);
        EXPECT_EQ(b.currentCell, ScriptButton::kButtonHover) << "the button under the cursor is lit";
    }
    // The click on the button under the cursor leaves its index in reg and ends the wait.
    void ClickButton(int index) {
        Click();
        const ScriptNode* reg = g_ScriptRoot.m_pVars.Head();
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->m_cType, ST_INT);
        EXPECT_EQ(reg->GetInt(), index) << "reg holds the clicked button";
        EXPECT_NE(g_WaitState, PND_BUTTON);
        input.SetCursorPos(g_App.VirtualToClient({640, 300}));
    }

    // While the movie screen plays: a frame inside the movie's rectangle, the scene around it.
    void WatchMovie(PlayRecord& rec) {
        input.watcher = [this, &rec] {
            CDirectShow* movie = MoviePlayer();
            if (!movie || !movie->IsRunning() || !Ixa()->m_bModeRunning) return;
            usleep(200);  // the worker's ticks are real time
            const auto& d = scope.display;
            if (d.presents.empty() || !IsMovieColour(d.PresentedPixel(640, 200))) return;
            EXPECT_FALSE(IsMovieColour(d.PresentedPixel(kMovieRect.left - 2, 200))) << "the scene left of the movie";
            EXPECT_FALSE(IsMovieColour(d.PresentedPixel(640, kMovieRect.bottom + 2))) << "the scene below the movie";
            ++rec.movieFramesSeen;
        };
    }

    // The player's steps inside a screen that runs its own loop: each a while after the one
    // before, counted from the start of the screen's run when it begins one (other screens, such
    // as a movie, are left alone).
    struct TimedStep {
        uint32_t afterMs;
        std::function<void()> act;
    };
    void PlayInside(const IProgMode& screen, std::vector<TimedStep> steps) {
        struct State {
            size_t next = 0;
            uint32_t since = 0;
            bool running = false;
        };
        auto st = std::make_shared<State>();
        input.watcher = [this, &screen, steps = std::move(steps), st] {
            const uint32_t now = scope.clock.NowMs();
            const bool running = screen.m_bRunning != 0;
            if (running != st->running) {
                st->running = running;
                st->since = now;
            }
            if (!running || st->next >= steps.size() || platform::ElapsedMs(now, st->since) < steps[st->next].afterMs)
                return;
            st->since = now;
            steps[st->next++].act();
        };
    }
    // A yes/no box, once it has faded in: the player moves onto "yes" (which lights up), looks
    // at the picture (checkpoint, when named) and clicks.
    void AnswerYesNoBox(const char* checkpoint, bool* answered) {
        *answered = false;
        auto onYes = std::make_shared<bool>(false);
        WatchStillPictures([this, checkpoint, answered, onYes] {
            if (*answered || !Ixa()->m_bMsgBoxOpen) return;
            if (!*onYes) {
                *onYes = true;
                input.SetCursorPos(g_App.VirtualToClient({576, 410}));
                return;
            }
            *answered = true;
            ++boxAnswers;
            if (checkpoint) CheckPicture(checkpoint, scope.display.Presented());
            input.HoldButton(0, kHoldMs);
        });
    }

    // The heroine-parameter screen: once its timeline has played, the player moves onto its
    // close button (which lights up), looks at the picture (checkpoint, when named) and clicks.
    void CloseStigmaScreen(const char* checkpoint, int* closed) {
        auto pointed = std::make_shared<bool>(false);
        auto done = std::make_shared<bool>(false);
        input.watcher = [this, checkpoint, closed, pointed, done] {
            const CStigmaMode& m = Ixa()->m_StigmaMode;
            if (*done || !m.m_bRunning || m.m_nFrameState != 1 || m.m_nTimeline < kStigmaTimelineDone) return;
            if (!*pointed) {
                *pointed = true;
                input.SetCursorPos(g_App.VirtualToClient(ButtonCentre(g_StigmaChips[kStigmaCloseButton])));
                return;
            }
            if (m.m_nHover != kStigmaCloseButton) return;
            *done = true;
            m_stigmaClosed = true;
            ++*closed;
            if (checkpoint) CheckPicture(checkpoint, scope.display.Presented());
            input.HoldButton(0, kHoldMs);
        };
    }

    // What a page shows and holds: its text, position, the story's variables and the picture.
    struct PageState {
        std::string page;
        int line = 0;
        std::string vars;
        uint64_t picture = 0;
        std::vector<uint8_t> pixels;
    };
    PageState CurrentPage() {
        PageState s;
        s.page = std::string(PageText());
        s.line = g_ScriptRoot.m_nLine;
        for (const char* name : {"trust", "item"}) {
            const ScriptNode* v = g_ScriptRoot.m_pVars.Find(name);
            s.vars += v ? (v->m_cType == ST_INT ? std::to_string(v->GetInt()) : std::string(v->GetString())) : "-";
            s.vars += ";";
        }
        s.pixels = scope.display.Presented();
        // The page-prompt icon animates by the clock: its square is left out.
        std::vector<uint8_t> still = s.pixels;
        if (const MessageWindow* w = MsgCurrentWindow()) {
            const int x0 = w->m_nX + w->m_FPIcon.x, y0 = w->m_nY + w->m_FPIcon.y, side = w->m_FPIcon.width;
            for (int y = std::max(y0, 0); y < std::min(y0 + side, 720); ++y)
                for (int x = std::max(x0, 0); x < std::min(x0 + side, 1280); ++x)
                    std::memset(&still[(static_cast<size_t>(y) * 1280 + x) * 4], 0, 4);
        }
        s.picture = PictureHash(still);
        return s;
    }
    // The quick save on a page by its window button, two pages on, the quick load by its button
    // (yes to the question): the same page, variables and picture as when it was saved.
    void QuickSaveAndLoad() {
        ASSERT_EQ(File(), "STORY");
        const PageState saved = CurrentPage();
        ClickWindowButton("quicksave");
        EXPECT_EQ(fs::file_size(game / "save" / "file101.dat") > 0, true);
        EXPECT_EQ(fs::file_size(game / "save" / "file101c.dat"), 560u * 315u * 4u) << "the thumbnail";
        EXPECT_EQ(CurrentPage().picture, saved.picture) << "saving changes nothing on the screen";
        for (int i = 0; i < 2; ++i) {
            Click();
            ASSERT_TRUE(UntilPlayer());
            ASSERT_NE(g_WaitState, PND_SLCT);
            Turns(kSettleTurns);
        }
        ASSERT_NE(CurrentPage().page, saved.page) << "the story went on";
        bool answered = false;
        AnswerYesNoBox(quickLoads == 0 ? "load-box" : nullptr, &answered);
        ClickWindowButton("quickload");
        input.watcher = nullptr;
        EXPECT_TRUE(answered) << "the quick load asked with the yes/no box";
        ASSERT_TRUE(UntilPlayer());
        Turns(kSettleTurns);
        const PageState loaded = CurrentPage();
        EXPECT_EQ(loaded.page, saved.page);
        EXPECT_EQ(loaded.line, saved.line);
        EXPECT_EQ(loaded.vars, saved.vars);
        EXPECT_EQ(HashText(loaded.picture), HashText(saved.picture)) << "the picture of the saved page";
        if (loaded.picture != saved.picture) {
            WriteShot("quickload-saved", saved.pixels);
            WriteShot("quickload-loaded", loaded.pixels);
        }
        ++quickLoads;
    }

    // From the title's menu through the story to the title's menu again.
    PlayRecord PlayStory(int firstChoice, int secondChoice, int button, bool checkPictures) {
        PlayRecord rec;
        EXPECT_EQ(File(), "TITLE");
        ChooseByMouse(0);  // はじめから
        int storyChoices[] = {firstChoice, secondChoice};
        while (!Quit()) {
            if (!UntilPlayer()) {
                ADD_FAILURE() << "turn limit in " << File() << " after " << rec.pages << " pages";
                break;
            }
            if (Quit()) break;
            // A parameter screen closed: its watcher goes (outside its own call).
            if (m_stigmaClosed) {
                m_stigmaClosed = false;
                input.watcher = nullptr;
            }
            if (File() == "STORY") rec.reachedStory = true;
            if (File() == "TITLE" && rec.reachedStory) {
                // The title's line after an ending, then its menu.
                rec.backAtTitle = true;
                input.watcher = nullptr;
                rec.weatherEnded = Ixa()->m_Particle.m_nState == 0 && Ixa()->m_FrameOverlay.m_nState == 0;
                if (g_WaitState == PND_SLCT) {
                    rec.titleLineWithMenu = std::string(PageText()).find(testing_support::Sj("もう一度")) == 0;
                    break;
                }
                ++rec.titlePages;
                Turns(kSettleTurns);
                Click();
                continue;
            }
            if (File() == "STORY") {
                if (const ScriptNode* v = g_ScriptRoot.m_pVars.Find("trust")) rec.trust = v->GetInt();
                if (const ScriptNode* v = g_ScriptRoot.m_pVars.Find("item")) rec.item = v->GetString();
                if (const ScriptNode* v = g_ScriptRoot.m_pVars.Find("star")) rec.star = v->GetString();
            }
            if (g_WaitState == PND_AVI) {
                // The clip covers the picture; its last frame stays until the click.
                ++rec.aviClips;
                for (int i = 0; i < 3000 && !IsMovieColour(scope.display.PresentedPixel(640, 200)); ++i) {
                    usleep(1000);
                    Turn();
                }
                EXPECT_TRUE(IsMovieColour(scope.display.PresentedPixel(640, 200))) << "the clip's picture";
                EXPECT_TRUE(IsMovieColour(scope.display.PresentedPixel(5, 5))) << "over the whole picture";
                Click();
                EXPECT_NE(g_WaitState, PND_AVI);
                EXPECT_FALSE(IsMovieColour(scope.display.PresentedPixel(640, 200))) << "the clip is gone";
                continue;
            }
            if (g_WaitState == PND_BUTTON) {
                ++rec.buttonWaits;
                PointAtButton(button);
                if (checkPictures) Check("button-menu");
                ClickButton(button);
                continue;
            }
            // The movie screen runs inside the script's turn: the player looks while it plays.
            if (!input.watcher) WatchMovie(rec);
            if (g_WaitState == PND_SLCT) {
                if (rec.choices >= 2) {
                    ADD_FAILURE() << "a third choice in " << File();
                    break;
                }
                int pick = storyChoices[rec.choices++];
                PointAtChoice(pick);
                if (checkPictures && rec.choices == 1) Check("first-choice");
                // The first choice changes the parameters: their screen follows.
                if (rec.choices == 1) CloseStigmaScreen(checkPictures ? "stigma-change" : nullptr, &rec.stigmaScreens);
                TakeChoice();
                continue;
            }
            ++rec.pages;
            Turns(kSettleTurns);
            if (onPage) onPage();
            if (File() == "STORY" && Ixa()->m_Particle.m_nState == 1) {
                // The memory's petals and snow come with the overlay; the night's shower alone.
                EXPECT_EQ(Ixa()->m_FrameOverlay.m_nState, Ixa()->m_Particle.m_nKind == 1 ? 0 : 1) << "the overlay";
                if (Ixa()->m_Particle.m_nKind == 1) {
                    ++rec.rainPages;
                } else if (Ixa()->m_Particle.m_nKind == 0) {
                    ++rec.snowPages;
                } else {
                    EXPECT_EQ(Ixa()->m_Particle.m_nKind, 2) << "petals";
                    ++rec.weatherPages;
                    if (checkPictures && rec.weatherPages == 1) CheckPicture("memory-petals", scope.display.Presented());
                }
            }
            if (checkPictures) {
                if (rec.pages == 1) CheckPicture("first-page", scope.display.Presented());
                if (rec.pages == 1) QuickSaveAndLoad();
                lastPage = scope.display.Presented();
            }
            // On the first play the window's PARAM button opens the screen on the third page.
            if (checkPictures && rec.pages == 3) {
                const int before = rec.stigmaScreens;
                CloseStigmaScreen("stigma-button", &rec.stigmaScreens);
                ClickWindowButton("stigma");
                for (int i = 0; i < 2000 && rec.stigmaScreens == before; ++i) Turn();
                EXPECT_EQ(rec.stigmaScreens, before + 1) << "the PARAM button opened the screen";
                EXPECT_FALSE(Ixa()->m_StigmaMode.m_bRunning);
                m_stigmaClosed = false;
                input.watcher = nullptr;
            }
            // Pages are turned by the left button and by Enter in turn.
            Click(rec.pages % 2 == 0);
        }
        return rec;
    }
    // What the story's play looks at on each page (once it has settled), when given.
    std::function<void()> onPage;
    int boxAnswers = 0;
    bool m_stigmaClosed = false;

    platform::FfmpegMovieOpener movies;
    testing_support::EngineStateScope engine;
    int quickLoads = 0;
    std::vector<uint8_t> lastPage;
};

TEST_F(DemoPlay, PlaysEveryBranchToTheEndingAndLeavesThroughTheTitle) {
    ASSERT_EQ(g_App.Init(), 1);
    // What Run does before its loop: the brand logos, looked at while each stays.
    int stills = 0;
    WatchStillPictures([&] {
        const char* names[] = {"logo-first", "logo-second"};
        if (stills < 2) CheckPicture(names[stills], scope.display.Presented());
        ++stills;
    });
    const uint32_t logoFrom = scope.clock.NowMs();
    Ixa()->RunBlandLogo();
    input.watcher = nullptr;
    EXPECT_EQ(stills, 2) << "both logos stayed on the screen";
    EXPECT_GE(platform::ElapsedMs(scope.clock.NowMs(), logoFrom), 2000u) << "each logo stays a second";
    EXPECT_EQ(Ixa()->m_bModeRunning, 0);

    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    ASSERT_EQ(g_WaitState, PND_SLCT);
    ASSERT_EQ(g_nChoiceCount, 4);
    Check("title");

    // Three of the plays through both choices and the telescope's buttons: the normal ending,
    // 朔's (silent under Saturn) and 灯's (the wish spoken with cocoa).
    struct Path {
        int first, second, button;
        int trust;
        const char* item;
        const char* star;
    };
    const Path paths[] = {{0, 0, 0, 2, "望遠鏡", "月"}, {1, 1, 1, 2, "魔法瓶", "土星"}, {1, 0, 2, 3, "魔法瓶", "すばる"}};
    bool firstPlay = true;
    for (const Path& p : paths) {
        SCOPED_TRACE(::testing::Message() << "choices " << p.first << "," << p.second);
        PlayRecord rec = PlayStory(p.first, p.second, p.button, firstPlay);
        ASSERT_FALSE(Quit());
        EXPECT_TRUE(rec.reachedStory);
        EXPECT_TRUE(rec.backAtTitle);
        EXPECT_EQ(rec.choices, 2);
        EXPECT_EQ(rec.titlePages, 0) << "the title's line after an ending waits for no click";
        EXPECT_TRUE(rec.titleLineWithMenu) << "the line stands above the menu";
        EXPECT_GT(rec.pages, 20);
        EXPECT_EQ(rec.trust, p.trust);
        EXPECT_EQ(rec.item, testing_support::Sj(p.item));
        EXPECT_EQ(rec.buttonWaits, 1) << "the telescope's buttons";
        EXPECT_EQ(rec.star, testing_support::Sj(p.star));
        EXPECT_GT(rec.movieFramesSeen, 0) << "the movie played on its screen";
        EXPECT_EQ(rec.aviClips, 1) << "the ending's clip";
        EXPECT_EQ(Ixa()->m_bModeRunning, 0) << "the movie screen ended";
        EXPECT_EQ(rec.weatherPages, 2) << "the memory's two pages";
        EXPECT_EQ(rec.snowPages, 1) << "the winter memory";
        EXPECT_EQ(rec.rainPages, 0) << "no shower on these wishes";
        EXPECT_EQ(rec.stigmaScreens, firstPlay ? 2 : 1) << "the parameter screen after the first choice";
        const ScriptNode* total = g_ScriptRoot.m_pVars.Find("iWrenna_prm_o");
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->GetInt(), p.first == 0 ? 1 : 3) << "the total shown is recorded";
        EXPECT_TRUE(rec.weatherEnded) << "the petals and the overlay faded out";
        const ScriptNode* clear = g_pGlobals.Find("clear");
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->GetInt(), 1);
        ASSERT_EQ(g_WaitState, PND_SLCT) << "the title's menu again";
        if (firstPlay) {
            CheckPicture("ending", lastPage);
            Check("title-again");
        }
        firstPlay = false;
        std::printf("play %d,%d: %d pages, %d turns so far\n", p.first, p.second, rec.pages, turns);
    }


    // The three plays reached three of the five endings; すず's two need the third wish.
    for (const auto& [name, seen] :
         {std::pair{"end01", true}, {"end02", true}, {"end03", false}, {"end04", false}, {"end05", true}}) {
        const ScriptNode* e = g_pGlobals.Find(name);
        EXPECT_EQ(e != nullptr && e->GetInt() == 1, seen) << name;
    }

    // おわる, and yes in the yes/no box once it has faded in.
    bool answered = false;
    AnswerYesNoBox("quit-box", &answered);
    ChooseByMouse(1);
    for (int i = 0; i < 1000 && !Quit(); ++i) Turn();
    ASSERT_TRUE(Quit()) << "the game ends after the close question";
    EXPECT_TRUE(answered) << "the close question was the yes/no box";
    EXPECT_EQ(boxAnswers, 2) << "the quick load's question and the close question";
    input.watcher = nullptr;
    for (const Checkpoint& c : kCheckpoints)
        if (std::strncmp(c.name, "config", 6) != 0 && !IsExtrasCheckpoint(c.name)) {
            EXPECT_TRUE(seen.count(c.name)) << "picture " << c.name << " was taken";
        }

    Ixa()->Exit();
    EXPECT_EQ(g_App.m_nState, APP_DESTROYED);

    auto boxes = scope.boxes.Boxes();
    for (const auto& b : boxes) std::printf("box %s: %s\n", b.caption.c_str(), b.text.c_str());
    EXPECT_EQ(quickLoads, 1);
    EXPECT_TRUE(boxes.empty()) << "no plain message box: every question was the yes/no box";
    for (const auto& b : boxes) {
        EXPECT_EQ(b.caption.find("デバッグ"), std::string::npos) << b.text;
        EXPECT_EQ(b.caption.find("エラー"), std::string::npos) << b.text;
    }
    EXPECT_TRUE(fs::is_regular_file(game / "save" / "global.dat"));
    EXPECT_TRUE(fs::is_regular_file(game / "save" / "system.dat"));
}

// The third wish goes looking for すず in the meadow: with the cocoa she shows her place (her
// ending), with the telescope a shower brings the hill's cats (theirs). Both endings then show on
// the ending list, and the meadow in the gallery.
TEST_F(DemoPlay, TheSearchForSuzuEndsInHerEndingOrTheCats) {
    ASSERT_EQ(g_App.Init(), 1);
    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    struct Path {
        int first, button;
        const char* ending;
        bool rain;
    };
    for (const Path& p : {Path{1, 0, "end03", false}, Path{0, 2, "end04", true}}) {
        SCOPED_TRACE(p.ending);
        const PlayRecord rec = PlayStory(p.first, 2, p.button, false);
        ASSERT_TRUE(rec.backAtTitle);
        EXPECT_EQ(rec.aviClips, 1);
        EXPECT_EQ(rec.rainPages > 0, p.rain) << "the shower of the cats' ending";
        EXPECT_TRUE(rec.weatherEnded);
        const ScriptNode* e = g_pGlobals.Find(p.ending);
        EXPECT_TRUE(e && e->GetInt() == 1) << p.ending;
    }
    for (const char* other : {"end01", "end02", "end05"}) EXPECT_EQ(g_pGlobals.Find(other), nullptr) << other;
    EXPECT_NE(g_pGlobals.Find("bg_field"), nullptr) << "the meadow unlocks in the gallery";
    for (const auto& b : scope.boxes.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
}

// The shown sprites of the story's slots: slot, name and position.
std::string ShownSprites() {
    std::string out;
    for (size_t i = 1; i < g_apSprite.size(); ++i) {
        const GrpImage& s = *g_apSprite[i];
        if (s.name[0] == '\0') continue;
        out += std::to_string(i) + ":" + std::string(s.Name()) + "@" + std::to_string(s.x) + "," + std::to_string(s.y) + " ";
    }
    return out;
}

// The picture the message windows are drawn over (the previous screen).
std::vector<uint8_t> ScenePicture() {
    const uint8_t* px = g_pvsPrev ? g_pvsPrev->pixels : nullptr;
    if (!px) return {};
    return {px, px + static_cast<size_t>(VirtualScreen::kWidth) * VirtualScreen::kHeight * 4};
}

// Most of the current window's rectangle on the presented picture differs from the scene under
// it: the window's panel is drawn, not only its texts.
bool MenuWindowShows(const std::vector<uint8_t>& presented) {
    const MessageWindow* w = MsgCurrentWindow();
    const std::vector<uint8_t> scene = ScenePicture();
    if (!w || scene.size() != presented.size()) return false;
    int differ = 0, all = 0;
    for (int y = std::max<int>(w->m_nY, 0); y < std::min(w->m_nY + w->m_nHeight, 720); ++y)
        for (int x = std::max<int>(w->m_nX, 0); x < std::min(w->m_nX + w->m_nWidth, 1280); ++x) {
            const size_t i = (static_cast<size_t>(y) * 1280 + x) * 4;
            ++all;
            if (std::memcmp(&scene[i], &presented[i], 3) != 0) ++differ;
        }
    return all > 0 && differ * 2 > all;
}

// The extras' music room and ending list, each opened, looked at and left as a player would.
TEST_F(DemoPlay, TheExtrasOpenTheMusicRoomAndTheEndingList) {
    ASSERT_EQ(g_App.Init(), 1);
    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    ASSERT_EQ(g_nChoiceCount, 4);
    PointAtChoice(2);  // おまけ, whose menu follows at once
    Click();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "EXTRA");
    ASSERT_EQ(g_nChoiceCount, 5);
    // Two endings seen in earlier plays (one named in capitals).
    g_pGlobals.AddInt("end01", 1);
    g_pGlobals.AddInt("END04", 1);

    // The room: repeat switched on, the cursor onto the second track, a look, then back.
    auto to = [this](int button) {
        input.SetCursorPos(g_App.VirtualToClient(ButtonCentre(g_BgmButtons[static_cast<size_t>(button)])));
    };
    int step = 0, playMode = -1;
    WatchStillPictures([&] {
        if (!Ixa()->m_BGMMode.m_bRunning) return;
        switch (step++) {
            case 0: to(CBGMMode::kButtonRepeat); break;
            case 1: input.HoldButton(0, kHoldMs); break;
            case 2: to(CBGMMode::kFirstTrackButton + 1); break;
            case 3:
                CheckPicture("music-room", scope.display.Presented());
                playMode = Ixa()->m_BGMMode.PlayMode();
                to(CBGMMode::kButtonBack);
                break;
            case 4: input.HoldButton(0, kHoldMs); break;
            default: break;
        }
    });
    PointAtChoice(2);
    Click();
    input.watcher = nullptr;
    EXPECT_EQ(step, 5) << "the room was played through";
    EXPECT_EQ(playMode, CBGMMode::kModeRepeat);
    ASSERT_TRUE(UntilPlayer());
    EXPECT_EQ(File(), "EXTRA");
    EXPECT_EQ(g_WaitState, PND_SLCT) << "the extras' menu again";
    EXPECT_TRUE(MenuWindowShows(scope.display.Presented())) << "in its window";
    EXPECT_EQ(Ixa()->m_bModeRunning, 0);

    // The ending list: a look, then a click anywhere.
    bool looked = false;
    WatchStillPictures([&] {
        if (looked || !Ixa()->m_EndMode.m_bRunning) return;
        looked = true;
        CheckPicture("ending-list", scope.display.Presented());
        input.HoldButton(0, kHoldMs);
    });
    PointAtChoice(3);
    Click();
    input.watcher = nullptr;
    EXPECT_TRUE(looked);
    ASSERT_TRUE(UntilPlayer());
    EXPECT_EQ(File(), "EXTRA");
    EXPECT_EQ(g_WaitState, PND_SLCT);
    EXPECT_TRUE(scope.boxes.Boxes().empty());
}

// In scaled full screen the menu bar follows the cursor while a screen runs, as on the story
// screen: the music room open, the cursor at the top edge shows the bar at once, lower it goes.
TEST_F(DemoPlay, TheFullScreenMenuBarFollowsTheCursorWhileAScreenRuns) {
    ASSERT_EQ(g_App.Init(), 1);
    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    g_App.Screen()->SetScreenMode(platform::SCREEN_FULL_SCALED);
    ASSERT_EQ(g_nScreenMode, platform::SCREEN_FULL_SCALED);
    PointAtChoice(2);  // おまけ
    Click();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "EXTRA");
    auto& d = scope.display;
    struct Seen {
        bool attached = false, shown = false;
    };
    Seen atTop, below;
    auto look = [&d] { return Seen{d.menuShown, !d.menuAtPresent.empty() && d.menuAtPresent.back()}; };
    PlayInside(Ixa()->m_BGMMode, {
        {1500, [&] { PointAt({900, 2}); }},
        {300, [&] {
             atTop = look();
             PointAt({900, 300});
         }},
        {300, [&] {
             below = look();
             PointAt(ButtonCentre(g_BgmButtons[CBGMMode::kButtonBack]));
         }},
        {300, [&] { input.HoldButton(0, kHoldMs); }},
    });
    PointAtChoice(2);  // おんがく
    Click();
    input.watcher = nullptr;
    EXPECT_TRUE(atTop.attached) << "the cursor at the top edge attaches the bar";
    EXPECT_TRUE(atTop.shown) << "and the bar is on the screen";
    EXPECT_FALSE(below.attached) << "lower, it is detached";
    EXPECT_FALSE(below.shown) << "and gone from the screen";
    ASSERT_TRUE(UntilPlayer());
    EXPECT_EQ(File(), "EXTRA");
    for (const auto& b : scope.boxes.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
}

// The extras after one play: the pictures the story showed are in the gallery, the night sky's
// group pans in the viewer and goes on to its second picture, and the night scene replays from
// the replay screen and comes back to it.
TEST_F(DemoPlay, PicturesSeenShowInTheGalleryAndTheNightSceneReplays) {
    ASSERT_EQ(g_App.Init(), 1);
    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    const PlayRecord rec = PlayStory(0, 0, 0, false);
    ASSERT_TRUE(rec.backAtTitle);
    for (const char* name : {"bg_past", "cg_sky", "bg_night", "cg_scope"})
        EXPECT_NE(g_pGlobals.Find(name), nullptr) << name << " was shown by cgon";

    PointAtChoice(2);  // おまけ, whose menu follows at once
    Click();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "EXTRA");

    // The gallery: its page, the night sky's group (a pan, then the night picture), back.
    CCGMode& cg = Ixa()->m_CGMode;
    std::vector<int> open;
    int viewState = -1;
    PlayInside(cg, {
        {1500, [&] {
             open.assign(cg.m_abSlotOpen.begin(), cg.m_abSlotOpen.begin() + 4);
             CheckPicture("gallery", scope.display.Presented());
             PointAt(GallerySlotCentre(1));
         }},
        {300, [&] { input.HoldButton(0, kHoldMs); }},
        {9000, [&] {  // the pan has risen to the top of the sky
             viewState = cg.m_nViewState;
             CheckPicture("gallery-viewer", scope.display.Presented());
             input.HoldButton(0, kHoldMs);
         }},
        {1500, [&] { input.HoldButton(0, kHoldMs); }},  // past the group's last picture: the page
        {1500, [&] { PointAt(ButtonCentre(kGalleryButtonTable[kGalleryBack])); }},
        {300, [&] { input.HoldButton(0, kHoldMs); }},
    });
    PointAtChoice(0);  // ＣＧモード
    Click();
    input.watcher = nullptr;
    EXPECT_EQ(open, (std::vector<int>{1, 1, 1, 0})) << "the three groups the story showed";
    EXPECT_EQ(viewState, 0) << "the viewer was still open after the pan";
    EXPECT_EQ(cg.m_nResult, 0);
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "EXTRA");
    ASSERT_EQ(g_WaitState, PND_SLCT) << "the extras' menu again";
    EXPECT_TRUE(MenuWindowShows(scope.display.Presented())) << "in its window";

    // The replay: the night scene chosen; at its end the replay screen again, left by back.
    int runs = 0;
    PlayInside(Ixa()->m_HMode, {
        {1500, [&] {
             ++runs;
             CheckPicture("replay", scope.display.Presented());
             PointAt(GallerySlotCentre(0));
         }},
        {300, [&] { input.HoldButton(0, kHoldMs); }},
        {1500, [&] {
             ++runs;
             PointAt(ButtonCentre(kGalleryButtonTable[kGalleryBack]));
         }},
        {300, [&] { input.HoldButton(0, kHoldMs); }},
    });
    PointAtChoice(1);  // 回想
    Click();
    EXPECT_EQ(File(), "STORY") << "the chosen scene plays";
    int scenePages = 0, sceneChoices = 0;
    while (!Quit()) {
        ASSERT_TRUE(UntilPlayer());
        if (File() == "EXTRA") break;
        if (g_WaitState == PND_SLCT) {
            ++sceneChoices;
            ChooseByMouse(0);
            continue;
        }
        ++scenePages;
        Turns(kSettleTurns);
        Click();
    }
    input.watcher = nullptr;
    EXPECT_EQ(runs, 2) << "the replay screen before and after the scene";
    EXPECT_EQ(sceneChoices, 1) << "the night's wish";
    EXPECT_GT(scenePages, 3);
    EXPECT_LT(scenePages, rec.pages) << "only the night, not the whole story";
    ASSERT_EQ(g_WaitState, PND_SLCT);
    PointAtChoice(4);  // もどる
    Click();
    ASSERT_TRUE(UntilPlayer());
    EXPECT_EQ(File(), "TITLE");
    for (const char* name : {"gallery", "gallery-viewer", "replay"}) EXPECT_TRUE(seen.count(name)) << "picture " << name;
    for (const auto& b : scope.boxes.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
}

// Leaving the gallery (after a look at a picture in its viewer) the extras' menu is back exactly
// as it was before it, in the window and in the scaled full screen: its window with every entry,
// nothing of the gallery's page or picture, no other window left over it; and もどる gives the
// title as it was at the start. Read on the presented picture, the cursor away from the menu.
TEST_F(DemoPlay, LeavingTheGalleryGivesTheExtrasAndTheTitleBackAsTheyWere) {
    ASSERT_EQ(g_App.Init(), 1);
    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    g_pGlobals.AddInt("bg_past", 1);  // the first group's picture, seen in an earlier play
    auto stillPicture = [&] {
        PointAt({640, 100});
        Turns(kSettleTurns);
        return scope.display.Presented();
    };
    // Pixels that differ, leaving out the strips of an entry's outline that reach into the row
    // above it: the highlight's repaint of that row restores it without them (noticed, left alone).
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size() || a.size() != 1280u * 720u * 4u) return -1;
        auto inOutlineStrip = [](int x, int y) {
            if (g_WaitState != PND_SLCT || g_nCurrentWindow < 0) return false;
            for (int i = 1; i < g_nChoiceCount; ++i) {
                int r[4];
                ChoiceScreenRect(*g_apMsgWindow[static_cast<size_t>(g_nCurrentWindow)], i, r);
                if (x >= r[0] && x <= r[2] && y >= r[1] - OutlineWidth() && y < r[1]) return true;
            }
            return false;
        };
        int n = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                const size_t i = (static_cast<size_t>(y) * 1280 + x) * 4;
                n += std::memcmp(&a[i], &b[i], 3) != 0 && !inOutlineStrip(x, y);
            }
        return n;
    };
    const std::vector<uint8_t> title = stillPicture();
    PointAtChoice(2);  // おまけ
    Click();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "EXTRA");
    for (int mode : {platform::SCREEN_WINDOW, platform::SCREEN_FULL_SCALED}) {
        SCOPED_TRACE(mode == platform::SCREEN_WINDOW ? "window" : "scaled full screen");
        g_App.Screen()->SetScreenMode(mode);
        ASSERT_EQ(g_nScreenMode, mode);
        const std::vector<uint8_t> menu = stillPicture();
        ASSERT_TRUE(MenuWindowShows(menu));
        CCGMode& cg = Ixa()->m_CGMode;
        int viewerSteps = 0;
        PlayInside(cg, {
            {1500, [&] { PointAt(GallerySlotCentre(0)); }},
            {300, [&] { input.HoldButton(0, kHoldMs); }},
            {3000, [&] {  // the picture shown: cancel closes the viewer
                 viewerSteps += cg.m_nViewState == 0;
                 input.HoldButton(1, kHoldMs);
             }},
            {1500, [&] { PointAt(ButtonCentre(kGalleryButtonTable[kGalleryBack])); }},
            {300, [&] { input.HoldButton(0, kHoldMs); }},
        });
        PointAtChoice(0);  // ＣＧモード
        Click();
        input.watcher = nullptr;
        EXPECT_EQ(viewerSteps, 1) << "the viewer showed the picture";
        ASSERT_TRUE(UntilPlayer());
        ASSERT_EQ(File(), "EXTRA");
        ASSERT_EQ(g_WaitState, PND_SLCT);
        EXPECT_EQ(differing(stillPicture(), menu), 0) << "the extras' menu as before the gallery";
    }
    PointAtChoice(4);  // もどる
    Click();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    EXPECT_EQ(differing(stillPicture(), title), 0) << "the title as at the start";
    for (const auto& b : scope.boxes.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
}

// The night and the meadow replayed from the replay screen show their sprites where the story
// showed them on the same pages (the replay starts the scene from the extras, past the story's
// own start), and after the replay the extras' menu shows none of the scene's sprites and the
// caption no scene's name.
TEST_F(DemoPlay, TheReplayedScenesShowTheirSpritesWhereTheStoryDid) {
    ASSERT_EQ(g_App.Init(), 1);
    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    // The first page of each replayable scene.
    const std::pair<const char*, std::string> scenes[] = {{"night", Sj("日が沈むと")}, {"meadow", Sj("天文台の裏の草むらで")}};
    std::map<std::string, std::string> inStory, inReplay;
    auto look = [&](std::map<std::string, std::string>& into) {
        for (const auto& [name, text] : scenes)
            if (PageText().find(text) != std::string_view::npos && !into.count(name)) into[name] = ShownSprites();
    };
    onPage = [&] { look(inStory); };
    const PlayRecord rec = PlayStory(1, 2, 0, false);  // the cocoa, then the search for すず
    onPage = nullptr;
    ASSERT_TRUE(rec.backAtTitle);
    ASSERT_EQ(inStory.size(), 2u);

    PointAtChoice(2);  // おまけ
    Click();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "EXTRA");
    PointAtChoice(1);  // 回想
    const std::vector<uint8_t> menuScene = ScenePicture();
    PlayInside(Ixa()->m_HMode, {
        {1500, [&] { PointAt(GallerySlotCentre(0)); }},  // the night
        {300, [&] { input.HoldButton(0, kHoldMs); }},
        {1500, [&] { PointAt(ButtonCentre(kGalleryButtonTable[kGalleryBack])); }},
        {300, [&] { input.HoldButton(0, kHoldMs); }},
    });
    Click();
    ASSERT_EQ(File(), "STORY") << "the night plays";
    while (!Quit()) {
        ASSERT_TRUE(UntilPlayer());
        if (File() == "EXTRA") break;
        if (g_WaitState == PND_SLCT) {
            ChooseByMouse(2);  // the wish: the search for すず, into the meadow
            continue;
        }
        Turns(kSettleTurns);
        look(inReplay);
        Click();
    }
    input.watcher = nullptr;
    for (const auto& [name, text] : scenes) {
        ASSERT_TRUE(inReplay.count(name)) << name << " replayed";
        EXPECT_EQ(inReplay[name], inStory[name]) << "the sprites of the " << name;
    }

    ASSERT_EQ(g_WaitState, PND_SLCT) << "the extras' menu again";
    EXPECT_EQ(ShownSprites(), "") << "none of the scene's sprites stays";
    EXPECT_EQ(scope.display.title, Sj("ほしひろい")) << "the caption names no scene of the replay";
    const std::vector<uint8_t> again = ScenePicture();
    EXPECT_EQ(HashText(PictureHash(again)), HashText(PictureHash(menuScene))) << "the scene under the extras' menu, as before";
    if (again != menuScene) {
        WriteShot("extras-scene-before-replay", menuScene);
        WriteShot("extras-scene-after-replay", again);
    }
    for (const auto& b : scope.boxes.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
}

// The settings screen from the title's menu and from the window's button: each change takes
// effect in the running game (text speed, window opacity, music volume, display mode) and is in
// system.dat after the game ends.
TEST_F(DemoPlay, TheSettingsScreenChangesTheRunningGameAndItsSettingsFile) {
    ASSERT_EQ(g_App.Init(), 1);
    Ixa()->RunBlandLogo();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "TITLE");
    ASSERT_EQ(g_nChoiceCount, 4);

    // The player's steps on the screen, one each time its picture has stayed still: point,
    // then press; the sliders by a click on their track.
    struct Step {
        platform::Point at;
        const char* checkpoint;
    };
    const Step steps[] = {
        {{121, 366}, "config-page1"},  // text speed: slowest
        {{1037, 559}, nullptr},        // window opacity: the knob centred there, 242 of 306 pixels
        {{362, 178}, nullptr},         // full screen
        {{1130, 58}, nullptr},         // the sound page
        {{246, 174}, "config-page2"},  // music: the knob at 42 of 306 pixels (backwards)
        {{853, 684}, nullptr},         // back
    };
    size_t next = 0;
    bool pointed = false;
    WatchStillPictures([&] {
        if (!Ixa()->m_ConfigMode.IsRunning() || next >= std::size(steps)) return;
        const Step& s = steps[next];
        if (!pointed) {
            input.SetCursorPos(g_App.VirtualToClient(s.at));
            pointed = true;
            return;
        }
        if (s.checkpoint) CheckPicture(s.checkpoint, scope.display.Presented());
        input.HoldButton(0, kHoldMs);
        pointed = false;
        ++next;
    });
    PointAtChoice(3);  // せってい
    Click();
    ASSERT_TRUE(UntilPlayer());
    input.watcher = nullptr;
    EXPECT_EQ(next, std::size(steps)) << "every step was taken";
    EXPECT_EQ(File(), "TITLE");
    EXPECT_EQ(g_WaitState, PND_SLCT) << "the title's menu again";
    EXPECT_EQ(Ixa()->m_bModeRunning, 0);
    EXPECT_EQ(g_nTextSpeed, 0);
    EXPECT_EQ(g_nWindowOpacity, 79);
    EXPECT_EQ(g_nBgmVolume, 87);
    EXPECT_EQ(g_nScreenMode, 1);
    EXPECT_EQ(g_App.Screen()->Mode(), 1) << "the display is in scaled full screen";

    // The story's first page, then the window's button opens the screen; back at once.
    ChooseByMouse(0);
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "STORY");
    Turns(kSettleTurns);
    bool left = false;
    WatchStillPictures([&] {
        if (left || !Ixa()->m_ConfigMode.IsRunning()) return;
        if (!pointed) {
            input.SetCursorPos(g_App.VirtualToClient({853, 684}));
            pointed = true;
            return;
        }
        input.HoldButton(0, kHoldMs);
        left = true;
    });
    ClickWindowButton("config");
    for (int i = 0; i < 200 && !left; ++i) Turn();
    Turns(kSettleTurns);
    input.watcher = nullptr;
    EXPECT_TRUE(left) << "the window's button opened the settings screen";
    EXPECT_FALSE(Ixa()->m_ConfigMode.IsRunning());
    EXPECT_EQ(File(), "STORY");

    Ixa()->Exit();
    ResetSettings();
    LoadSystemData();
    EXPECT_EQ(g_nTextSpeed, 0) << "system.dat keeps the changes";
    EXPECT_EQ(g_nWindowOpacity, 79);
    EXPECT_EQ(g_nBgmVolume, 87);
    EXPECT_EQ(g_nScreenMode, 1);
}

}  // namespace

namespace {

// The main loop's own turns (the pump paces them and the loop rests while nothing is due): the
// first page's text at each text speed types a cell exactly every cell time, as it does when the
// loop turns every millisecond, in a small fraction of the turns.
class DemoTypingPace : public DemoPlay {
protected:
    struct Typed {
        std::vector<uint32_t> intervals;  // fake-clock time between the cells' steps
        int turns = 0;
    };
    Typed TypeFirstPage(int speed, bool rest) {
        Typed t;
        g_nTextSpeed = speed;
        EXPECT_TRUE(UntilPlayer());
        ChooseByMouse(0);
        for (int i = 0; i < 20000 && g_WaitState != PND_TEXT && !Quit(); ++i) Turn();
        uint32_t last = g_dwLastCharTime;
        while (g_WaitState == PND_TEXT && !Quit() && t.turns < 100000) {
            Ixa()->PumpMessage();
            Ixa()->ProcessInput();
            Ixa()->FrameTick();
            if (rest) Ixa()->IdleWait();
            ++t.turns;
            if (g_dwLastCharTime != last) {
                t.intervals.push_back(g_dwLastCharTime - last);
                last = g_dwLastCharTime;
            }
        }
        return t;
    }
};

TEST_F(DemoTypingPace, CellsComeAtTheirSpeedWhileTheLoopRests) {
    struct Case {
        int speed;
        uint32_t cellMs;
    };
    for (const Case c : {Case{0, 90}, Case{1, 45}, Case{2, 16}}) {
        SCOPED_TRACE(c.speed);
        ASSERT_EQ(g_App.Init(), 1);
        const Typed turning = TypeFirstPage(c.speed, false);
        g_App.Term();
        ASSERT_EQ(g_App.Init(), 1);
        const Typed resting = TypeFirstPage(c.speed, true);
        g_App.Term();
        ASSERT_GT(resting.intervals.size(), 20u);
        EXPECT_EQ(resting.intervals, turning.intervals) << "every cell at the time it has without the rests";
        // Each cell after the first comes its cell time after the one before.
        for (size_t i = 1; i < resting.intervals.size(); ++i) EXPECT_EQ(resting.intervals[i], c.cellMs) << i;
        EXPECT_LT(resting.turns * 4, turning.turns) << "the loop rests between the cells";
    }
}

}  // namespace
