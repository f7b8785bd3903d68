/*
 * Sets up a stage on which message window code can draw, with fakes in place of fonts, effects and
 * screen switches. SetUp creates four virtual screens, points the global pixel pointers at them
 * and installs the fakes. A test then calls MakeWindow for window 0 and Begin to load a text, and
 * reads the outcome through Typed, Px, Ink, Hash or the recorded rectangles. Windows, script
 * position and arguments live in globals, so the helpers act on shared state and not on the
 * fixture alone.
 */
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/UpdateRectHook.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GrpImage.h"
#include "savedata/Settings.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgPlate.h"
#include "story/present/text/TextState.h"
#include "story/present/text/Typewriter.h"
#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"
#include "support/PresentScope.h"
#include "support/FakeFontEngine.h"
#include "support/FakeMsgSeams.h"
#include "support/ServicesScope.h"

namespace msg_test {

using testing_support::Sj;

// Effect slot 0 as the typewriter sees it.
class FakeEffects final : public IEffects {
public:
    int running = 75;
    int pops = 0;
    // The argument is dropped: any start leaves 75, which RunningEffect reports until Pop sets it
    // to 0.
    void StartTypewriter(int) override { running = 75; }
    int RunningEffect() override { return running; }
    void Pop() override {
        ++pops;
        running = 0;
    }
};

class FakeScreen final : public IStoryScreen {
public:
    std::vector<bool> saveLoad;
    void SetSaveLoadEnabled(bool enabled) override { saveLoad.push_back(enabled); }
};

struct Published {
    int x, y, w, h;
};

// A 1280x720 story screen with four virtual screens, a solid-box font of 24 pixels, the
// message buffer, a recorder of published rectangles and fakes for the seams.
class MsgFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CAntiFont::StaticInit();
        // Changes a copy of the current services, so that only the font engine is replaced and the
        // others stay as they were.
        platform::Services s = platform::GetServices();
        s.fonts = &fonts;
        platform::SetServices(s);
        SetProcessMmxFlag(&mmx);
        g_pvsScreen = VS_Create();
        g_pvsPrev = VS_Create();
        g_pvsScene = VS_Create();
        g_pvsNext = VS_Create();
        // These are copies of the screens' pointers, so they can be taken only after the four
        // VS_Create calls.
        g_pScreenPixels = g_pvsScreen->pixels;
        g_pScenePixels = g_pvsScene->pixels;
        g_pPrevPixels = g_pvsPrev->pixels;
        g_pNextPixels = g_pvsNext->pixels;
        VS_InitViews(g_pvsScreen, g_pvsScene);
        // Ink works out its sample points from these two globals, so they must match the size of
        // the font made below.
        g_nFontHeight = 24;
        g_nFontWidth = 24;
        VS_CreateFont(g_pvsScreen, FontFace(), -24);
        StorySeams seams;
        seams.effects = &effects;
        seams.screen = &screen;
        SetStorySeams(seams);
        // Hands out the same buffer that Begin fills, so seam and script position refer to one
        // text.
        msgSeams.line.messageBuffer = [this] { return message.data(); };
        msgSeams.Install();
        SetUpdateRectHandler([this](int x, int y, int w, int h, int, int) { published.push_back({x, y, w, h}); });
    }

    // One window of cols x lines cells at (100, 500), text origin (20, 10), shown.
    MessageWindow& MakeWindow(int cols, int lines, int columnGap = 0, int lineGap = 0) {
        // Window 0 is the one returned. With 24-pixel cells and no gaps, 40 columns (20 + 960) and
        // 7 lines (10 + 168) fit into 1000 x 200.
        MsgCreateWindows(1);
        MessageWindow& w = *g_apMsgWindow[0];
        w.m_nX = 100;
        w.m_nY = 500;
        w.m_nWidth = 1000;
        w.m_nHeight = 200;
        w.m_nOriginX = w.m_nCursorX = 20;
        w.m_nOriginY = w.m_nCursorY = 10;
        w.m_nColumns = static_cast<int8_t>(cols);
        w.m_nLines = static_cast<int8_t>(lines);
        w.m_nColumnGap = static_cast<int8_t>(columnGap);
        w.m_nLineGap = static_cast<int8_t>(lineGap);
        w.m_nState = WND_SHOWN;
        return w;
    }

    // Hands a message (Shift-JIS) to the typewriter.
    void Begin(std::string_view sjis) {
        // Clearing the whole buffer removes the tail of a longer earlier message, and copying at
        // most size - 1 bytes keeps a final zero.
        std::memset(message.data(), 0, message.size());
        std::memcpy(message.data(), sjis.data(), std::min(sjis.size(), message.size() - 1));
        g_ScriptRoot.m_pTextPos = g_ScriptRoot.m_pTextStart = message.data();
        g_WaitState = PND_TEXT;
        effects.running = 75;
        ResetTypewriter();
    }
    // Counts bytes, not characters: a double-byte Shift-JIS character adds 2.
    size_t Typed() const { return static_cast<size_t>(g_ScriptRoot.m_pTextPos - message.data()); }

    static uint32_t Px(const VirtualScreen* vs, int x, int y) {
        uint32_t v;
        std::memcpy(&v, vs->pixels + (static_cast<size_t>(y) * 1280 + x) * 4, 4);
        return v;
    }
    static void Fill(VirtualScreen* vs, uint32_t bgra) {
        for (size_t i = 0; i < 1280u * 720u; ++i) std::memcpy(vs->pixels + i * 4, &bgra, 4);
    }
    // Whether the composed screen has ink in grid cell (col, line) of the window.
    static bool Ink(const MessageWindow& w, int col, int line) {
        // Samples one pixel 8 in from the cell's corner, enough for a solid-box font. Cell (2, 1)
        // without gaps gives x = 100 + 20 + 48 + 8 = 176 and y = 500 + 10 + 24 + 8 = 542.
        const int x = w.m_nX + w.m_nOriginX + col * (g_nFontWidth + w.m_nColumnGap) + 8;
        const int y = w.m_nY + w.m_nOriginY + line * (g_nFontHeight + w.m_nLineGap) + 8;
        // The mask drops alpha, so opaque black is no ink; the answer means something only over a
        // black background.
        return (Px(g_pvsScreen, x, y) & 0xFFFFFF) != 0;
    }
    // FNV-1a of the composed picture.
    static uint64_t Hash(const VirtualScreen* vs) {
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < 1280u * 720u * 4; ++i) {
            // Takes in all four bytes of a pixel, so a change in alpha alone also changes the
            // result.
            h ^= vs->pixels[i];
            h *= 1099511628211ull;
        }
        return h;
    }
    // Writes the composed picture as a PPM when IXA_DUMP_DIR is set (to look at a golden frame).
    static void Dump(const VirtualScreen* vs, const char* name) {
        const char* dir = std::getenv("IXA_DUMP_DIR");
        if (!dir) return;
        std::string path = std::string(dir) + "/" + name + ".ppm";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fprintf(f, "P6 1280 720 255\n");
            for (size_t i = 0; i < 1280u * 720u; ++i) {
                // Pixels are stored B, G, R, A while PPM wants R, G, B, hence the reversed order;
                // alpha is left out.
                const uint8_t rgb[3] = {vs->pixels[i * 4 + 2], vs->pixels[i * 4 + 1], vs->pixels[i * 4]};
                std::fwrite(rgb, 1, 3, f);
            }
            std::fclose(f);
        }
    }
    // A solid 32-bit picture of w x h, B, G, R, A.
    static GrpImage Solid(int w, int h, uint32_t bgra) {
        GrpImage img;
        img.width = static_cast<int16_t>(w);
        img.height = static_cast<int16_t>(h);
        img.format = 32;
        img.pixels.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) std::memcpy(&img.pixels[i * 4], &bgra, 4);
        std::strcpy(img.name, "solid");
        return img;
    }
    static void ArgInt(int i, int32_t v) {
        std::memcpy(g_apArgValue[i], &v, 4);
        g_anArgType[i] = '%';
    }
    static void ArgStr(int i, std::string_view s) {
        // Zeroes the slot and copies at most kArgSize - 1 bytes, so the string stays terminated
        // even when it is cut.
        std::memset(g_apArgValue[i], 0, kArgSize);
        std::memcpy(g_apArgValue[i], s.data(), std::min(s.size(), kArgSize - 1));
        g_anArgType[i] = '$';
    }
    template <typename... T>
    static void Args(T... v) {
        // Resets first so no argument of an earlier call survives. The comma fold runs left to
        // right: Args(1, "a") fills slot 0 as '%' and slot 1 as '$'.
        ResetCommandArgs();
        int i = 0;
        (Put(i++, v), ...);
    }
    static void Put(int i, int v) { ArgInt(i, v); }
    static void Put(int i, const char* s) { ArgStr(i, s); }
    static void Put(int i, const std::string& s) { ArgStr(i, s); }

    // Members are built in this order and destroyed in reverse, so the services outlive everything
    // declared below.
    testing_support::ServicesScope services;
    testing_support::FakeFontEngine fonts;
    testing_support::PresentScope engine;
    testing_support::FakeMsgSeams msgSeams;
    FakeEffects effects;
    FakeScreen screen;
    int mmx = 0;
    std::array<char, 0x10000> message{};
    std::vector<Published> published;
};

}  // namespace msg_test
