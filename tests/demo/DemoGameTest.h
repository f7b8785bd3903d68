#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PngIo.h"
#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "platform/KeyManager.h"
#include "platform/Services.h"
#include "platform/posix/PosixFileSystem.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/choice/Choices.h"
#include "story/present/window/MessageWindow.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"
#include "support/BuildOutput.h"
#include "support/DisplayScope.h"
#include "support/FakeFontEngine.h"
#include "support/PlayerInput.h"

namespace testing_support {

// FNV-1a over the visible bytes (B, G, R) of a composed picture; the fourth byte is never shown.
inline uint64_t PictureHash(const std::vector<uint8_t>& bgra) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < bgra.size(); ++i) {
        if (i % 4 == 3) continue;
        h = (h ^ bgra[i]) * 0x100000001b3ull;
    }
    return h;
}

inline std::string HashText(uint64_t h) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, h);
    return text;
}

// A fixed point of a play whose picture is compared with its stored hash (0: not pinned yet,
// the picture is only recorded and written).
struct PinnedPicture {
    const char* name;
    uint64_t hash;
};

// The demo game the build assembled, copied into a folder of the test's own and played on the
// fake display, clock, player and fonts at a 1920x1080 desktop. The test starts the program
// (g_App.Init); the end shuts it down and removes the folder.
class DemoGameTest : public ::testing::Test {
protected:
    // The folder is named after the tag and the process; `more` adds the test's own services
    // before they are set.
    void OpenDemoGame(std::string_view tag, const std::function<void(platform::Services&)>& more = nullptr) {
        root = std::filesystem::temp_directory_path() / ("ixa-" + std::string(tag) + "-" + std::to_string(::getpid()));
        shots = std::filesystem::temp_directory_path() / ("ixa-" + std::string(tag) + "-shots");
        game = CopyDemoGame(root);
        ASSERT_FALSE(game.empty()) << "the build assembles the demo game in " << BuiltGameFolder();
        files.emplace(game);
        scope.UseFileSystem(&*files);
        platform::Services s = platform::GetServices();
        s.input = &input;
        s.fonts = &fonts;
        if (more) more(s);
        platform::SetServices(s);
        scope.display.desktop = {1920, 1080};
    }
    void TearDown() override {
        input.watcher = nullptr;
        g_App.Term();
        std::filesystem::remove_all(root);
    }

    CIxaBase* Ixa() { return g_App.Ixa(); }
    bool Quit() { return !Ixa() || Ixa()->m_bQuit != 0; }
    std::string File() { return g_ScriptRoot.m_szFile; }

    // One turn of the main loop, with a player's pace of time between turns.
    void Turn() {
        scope.clock.Advance(kTurnMs);
        Ixa()->PumpMessage();
        if (Quit()) return;
        Ixa()->ProcessInput();
        if (Quit()) return;
        Ixa()->FrameTick();
        ++turns;
    }
    void Turns(int n) {
        for (int i = 0; i < n && !Quit(); ++i) Turn();
    }
    // Turns until the game waits for the player or ends; false past the turn limit.
    bool UntilPlayer() {
        while (!Quit()) {
            if (turns > kTurnLimit) return false;
            if (!input.Holding() && (g_WaitState == PND_PPROMPT || g_WaitState == PND_FPROMPT ||
                                     g_WaitState == PND_SLCT || g_WaitState == PND_BUTTON || g_WaitState == PND_AVI))
                return true;
            Turn();
        }
        return true;
    }
    // A press and release of the left button (or Enter); the engine's wait for the release
    // runs frames.
    void Click(bool enter = false) { Press(enter ? platform::DIK_RETURN : 0); }
    // A key (0: the left button) pressed and released.
    void Press(uint8_t dik, int button = 0) {
        if (dik) input.HoldKey(dik, kHoldMs);
        else input.HoldButton(button, kHoldMs);
        Turns(2);
        while (input.Holding() && !Quit()) Turn();
        Turns(2);
    }
    void PointAt(platform::Point p) { input.SetCursorPos(g_App.VirtualToClient(p)); }
    // The cursor onto a choice, where its text begins (the rest of the row may lie under the
    // window's system buttons), as the engine lays it out.
    void PointAtChoice(int index) {
        WaitForTheGlide();
        ASSERT_GE(g_nCurrentWindow, 0);
        ASSERT_LT(index, g_nChoiceCount);
        int r[4];
        ChoiceScreenRect(*g_apMsgWindow[static_cast<size_t>(g_nCurrentWindow)], index, r);
        PointAt({r[0] + 8, (r[1] + r[3]) / 2});
        Turns(4);
        EXPECT_EQ(g_nChoiceHighlight, index) << "the choice under the cursor is highlighted";
    }
    // The cursor's glide onto a new selection's first choice runs on its own thread in real
    // time: the player moves the mouse once it has arrived.
    bool Gliding() {
        platform::CKeyManager* keys = g_App.KeyManager();
        return keys && keys->Mouse().IsGliding();
    }
    void WaitForTheGlide() {
        for (int i = 0; i < 2000 && Gliding(); ++i) {
            usleep(1000);
            Turn();
        }
    }
    // The index of the pending choice that reads so (UTF-8), or -1.
    int ChoiceIndex(std::string_view utf8) {
        for (int i = 0; i < g_nChoiceCount; ++i)
            if (g_aChoice[static_cast<size_t>(i)].Text() == Sj(utf8)) return i;
        return -1;
    }
    // A release of the left button on the current window's system button of that action.
    void ClickWindowButton(std::string_view action) {
        const MessageWindow* w = MsgCurrentWindow();
        ASSERT_NE(w, nullptr);
        const WindowButton* b = w->m_pButtons.get();
        while (b && b->Action() != action) b = b->m_pNextButton.get();
        ASSERT_NE(b, nullptr) << action;
        WaitForTheGlide();
        PointAt({w->m_nX + b->m_BtnImage.x + 10, w->m_nY + b->m_BtnImage.y + 10});
        Turns(4);
        Click();
        PointAt({640, 300});
        Turns(kSettleTurns);
    }

    // A screen running its own loop: the player notes each picture that stays unchanged for
    // 300 ms and hands it to seeStill.
    void WatchStillPictures(std::function<void()> seeStill) {
        input.watcher = [this, seeStill] {
            if (NoteStill() || m_stillSeen || !StillFor(300)) return;
            m_stillSeen = true;
            seeStill();
        };
    }
    // Notes a new picture on the display (true when there is one since the last look).
    bool NoteStill() {
        const size_t shown = scope.display.presents.size() + scope.display.uploads.size();
        if (shown == m_lastShown) return false;
        m_lastShown = shown;
        m_shownAt = scope.clock.NowMs();
        m_stillSeen = false;
        return true;
    }

    // One thing the player does inside a screen that runs its own loop, once its moment has come.
    struct Act {
        std::function<bool()> when;
        std::function<void()> what;
    };
    // The acts in turn, each the next time the program looks at the player (no key or button
    // held, the cursor not gliding) at least 100 ms after the one before and its moment has come.
    void PlayActs(std::vector<Act> acts) {
        m_acts = std::move(acts);
        m_nextAct = 0;
        m_lastAct = scope.clock.NowMs();
        input.watcher = [this] {
            NoteStill();
            if (m_nextAct >= m_acts.size() || input.Holding() || Gliding()) return;
            if (platform::ElapsedMs(scope.clock.NowMs(), m_lastAct) < 100) return;
            if (!m_acts[m_nextAct].when()) return;
            m_acts[m_nextAct++].what();
            m_lastAct = scope.clock.NowMs();
        };
    }
    bool ActsPlayed() const { return m_nextAct >= m_acts.size(); }
    // The picture has stayed still that long, or the last act was longer ago than `orMs` (a
    // screen that animates on).
    bool Settled(uint32_t ms, uint32_t orMs) {
        return StillFor(ms) || platform::ElapsedMs(scope.clock.NowMs(), m_lastAct) >= orMs;
    }
    // The presented picture has stayed unchanged for that long (while acts are played).
    bool StillFor(uint32_t ms) { return platform::ElapsedMs(scope.clock.NowMs(), m_shownAt) >= ms; }

    // The presented picture at a fixed point: its hash against the pinned one.
    void Check(const char* name) {
        Turns(kSettleTurns);
        CheckPicture(name, scope.display.Presented());
    }
    // The picture as PNG in the shots folder (IXA_DEMO_SHOTS, or the tag's own), written aside and
    // renamed, so parallel runs never leave a half-written picture.
    void WriteShot(const char* name, const std::vector<uint8_t>& picture) {
        namespace fs = std::filesystem;
        const char* dir = std::getenv("IXA_DEMO_SHOTS");
        fs::path out = (dir ? fs::path(dir) : shots) / (std::string(name) + ".png");
        fs::create_directories(out.parent_path());
        tools::RgbaImage image{platform::kVirtualW, platform::kVirtualH, tools::SwapRedBlue(picture)};
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
        fs::path part = out;
        part += "." + std::to_string(::getpid());
        std::string error;
        EXPECT_TRUE(tools::WritePng(part, image, &error)) << error;
        std::error_code ec;
        fs::rename(part, out, ec);
        EXPECT_FALSE(ec) << ec.message();
        std::printf("picture %s (%s) written to %s\n", name, HashText(PictureHash(picture)).c_str(), out.c_str());
    }
    // The picture's hash against the pin of that name in `pins`; a mismatch, a picture not yet
    // pinned or IXA_DEMO_SHOTS writes it as PNG.
    void CheckPicture(const char* name, const std::vector<uint8_t>& picture) {
        uint64_t h = PictureHash(picture);
        seen[name] = h;
        const PinnedPicture* c = nullptr;
        for (const PinnedPicture& k : pins)
            if (std::strcmp(k.name, name) == 0) c = &k;
        ASSERT_NE(c, nullptr) << name;
        const bool pinned = c->hash != 0;
        const bool mismatch = pinned && c->hash != h;
        if (mismatch || !pinned || std::getenv("IXA_DEMO_SHOTS")) WriteShot(name, picture);
        if (!pinned) std::printf("picture %s: hash %s (NOT PINNED: recorded only)\n", name, HashText(h).c_str());
        EXPECT_FALSE(mismatch) << "picture " << name << ": hash " << HashText(h) << ", stored " << HashText(c->hash);
    }

    static constexpr uint32_t kTurnMs = 16;
    static constexpr uint32_t kHoldMs = 60;
    static constexpr int kSettleTurns = 8;
    static constexpr int kTurnLimit = 200000;

    std::filesystem::path root, game, shots;
    DisplayScope scope;
    std::optional<platform::PosixFileSystem> files;
    PlayerInput input{scope.clock};
    FakeFontEngine fonts;

    // The pictures the test pins, and the hashes of those it looked at.
    std::span<const PinnedPicture> pins;
    std::map<std::string, uint64_t> seen;
    int turns = 0;

private:
    size_t m_lastShown = 0;
    uint32_t m_shownAt = 0;
    bool m_stillSeen = false;
    std::vector<Act> m_acts;
    size_t m_nextAct = 0;
    uint32_t m_lastAct = 0;
};

}  // namespace testing_support
