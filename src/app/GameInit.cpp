#include "app/GameInit.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "archive/ArcGlobals.h"
#include "app/SoundEventsToWindow.h"
#include "app/StoryScreenSeam.h"
#include "app/StoryWiring.h"
#include "graphics/BitmapResource.h"
#include "graphics/BlendTables.h"
#include "graphics/CAntiFont.h"
#include "graphics/ProgramResource.h"
#include "sound/SoundManager.h"
#include "sound/movie/AviPlayer.h"
#include "graphics/CDrawRect.h"
#include "graphics/MmxFlag.h"
#include "graphics/UpdateRectHook.h"
#include "graphics/VirtualScreen.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "modes/config/FontList.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptMessage.h"
#include "savedata/DataFiles.h"
#include "story/script/GlobalVars.h"
#include "story/script/ReadMarks.h"
#include "savedata/SaveFolder.h"
#include "story/savegame/SaveSlot.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"
#include "story/EngineState.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptStart.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/SystemCommands.h"
#include "story/script/VarCommands.h"
#include "story/script/WaitState.h"

using namespace platform;

namespace {

// The composed screen reaches the window through the display code.
class WindowPresentTarget final : public IVsPresentTarget {
public:
    void BitBlt(int dstX, int dstY, int w, int h, const uint8_t* pixels, int stride, int srcX, int srcY) override {
        ScreenPresenter* screen = g_App.Screen();
        if (!screen) return;
        PixelView view{pixels, stride, VirtualScreen::kWidth, VirtualScreen::kHeight};
        screen->BitBltToWindow(dstX, dstY, w, h, view, srcX, srcY);
    }
};

// The dirty-rectangle collector of the scaled present.
class DrawRectCollector final : public IRectCollector {
public:
    void AddRect(int dstX, int dstY, int srcX, int srcY, int w, int h) override {
        m_rects.AddRect(dstX, dstY, srcX, srcY, w, h);
    }
    void TakeRects(Rect& src, Rect& dst) override {
        RECT s, d;
        m_rects.TakeRects(&s, &d);
        src = {s.left, s.top, s.right, s.bottom};
        dst = {d.left, d.top, d.right, d.bottom};
    }

private:
    CDrawRect m_rects;
};

WindowPresentTarget g_windowTarget;
DrawRectCollector g_drawRects;

PixelView ScreenView(const VirtualScreen* vs) {
    if (!vs || !vs->pixels) return {};
    return {vs->pixels, vs->Stride(), VirtualScreen::kWidth, VirtualScreen::kHeight};
}

}  // namespace

int InitGame(CWindow* window) {
    IDisplay& display = Display();
    if (display.DesktopBitsPerPixel() == 8) {
        MessageBox().Show(Utf8ToCp932("中止"), Utf8ToCp932("65536色以上のカラーモードでお楽しみ下さい。"), MB_OK);
        return 0;
    }
    ResetSystemCommands();
    RemoveStaleTemporaries();
    LoadSystemData();
    LoadGlobalVars();
    LoadReadMarks();
    TellAboutKeptDataFiles();
    if (g_nScreenMode == 0 && display.DesktopSize().w == 1280) g_nScreenMode = 1;
    if (window) window->SetMenu(g_nScreenMode == 0);
    EnumerateFonts();
    g_bFrameDue = 0;
    ScanSaveSlots();
    return 1;
}

namespace {

// One archive of the game folder and what its absence means.
struct GameArchive {
    CArc& arc;
    const char* file;
    // Folders whose loose files stand in for the archive.
    std::initializer_list<const char*> looseFolders;
    // Without it the game cannot be played; otherwise play goes on without its files.
    bool required;
    // What the player is told play goes on without (for the others).
    const char* without;
};

// Opens an archive and checks that its index reads and every entry lies inside the file. A
// damaged archive, or a missing one with no loose folder in its place, is said once, naming
// the file. False when that archive is unusable.
bool OpenGameArchive(const GameArchive& a) {
    if (a.arc.Open(a.file) && a.arc.EntriesFit()) return true;
    IFileSystem& files = FileSystem();
    const bool present = files.IsFile(a.file) || a.arc.IsOpen();
    a.arc.Close();
    if (!present)
        for (const char* folder : a.looseFolders)
            if (files.IsDirectory(folder)) return true;  // a game of loose files, as it always was
    std::string text = Utf8ToCp932("「 ") + a.file +
                       Utf8ToCp932(present ? " 」アーカイブファイルが壊れています。" : " 」アーカイブファイルが見つかりません。");
    if (!a.required) text += "\n" + Utf8ToCp932(a.without);
    ShowErrorMessage(text);
    return false;
}

}  // namespace

bool InitGlobals(CIxaBase& ixa) {
    // The archives the game needs are checked now, so that a missing or damaged one is said
    // once by name instead of by every picture, script or sound looked up in it.
    bool playable = true;
    for (const GameArchive& a : {GameArchive{ixa.m_ArcGrp, "GRP.AOS", {"GRP"}, true, ""},
                                 GameArchive{ixa.m_ArcScr, "SCR.AOS", {"txt", "SCR"}, true, ""}})
        playable = OpenGameArchive(a) && playable;
    if (!playable) {
        // The game cannot begin: after the message the program ends instead of leaving a
        // window with nothing in it.
        ResetArcGlobals();
        return false;
    }
    // The voices are optional: a missing voice archive leaves them to loose files.
    if (ixa.m_ArcCv.Open(ixa.m_Setup.m_szCvPath, ixa.m_Setup.m_bCvInInstallDir ? 0 : 1)) ixa.m_ArcCv.Close();
    // Without its sound archive a sound that is not a loose file is silently absent.
    const bool music = OpenGameArchive({ixa.m_ArcBgm, "BGM.AOS", {"bgm"}, false, "音楽は鳴りません。"});
    const bool effects = OpenGameArchive({ixa.m_ArcSe, "SE.AOS", {"se"}, false, "効果音と環境音は鳴りません。"});
    g_pArcGrp = &ixa.m_ArcGrp;
    g_pArcScr = &ixa.m_ArcScr;
    g_pArcCv = nullptr;
    g_pArcBgm = music ? &ixa.m_ArcBgm : nullptr;
    g_pArcSe = effects ? &ixa.m_ArcSe : nullptr;
    if (!FindScriptLine("START", "START", 1, nullptr)) {
        ShowErrorMessage(FormatSjis("「 %s 」スクリプトファイルは存在しません。", "START"));
        ResetArcGlobals();
        return false;
    }
    // Sound stays silent when the device cannot open; without an audio service at all
    // (headless tools and tests) it is not started. The channels' buffers and threads are made
    // on a thread of their own while the screens are made; that has ended before the script can
    // play anything (a report it makes meanwhile reaches the window as a message).
    std::jthread soundStart;
    if (GetServices().audio && g_SoundManager.OpenDevice(&SoundEventsToWindow()))
        soundStart = std::jthread([] { g_SoundManager.CreateChannels(); });
    g_nTextMode = 0;
    // The picture glyphs come from the program's own resources.
    SetBitmapResourceLookup([](std::string_view name) {
        auto bytes = FindProgramResource(name, "BITMAP");
        return std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    });

    // The four virtual screens, presented through the window.
    SetProcessMmxFlag(&g_App.m_bUseMMX);
    g_pVsDC = &g_windowTarget;
    g_nVsBitDepth = 32;
    g_pvsNext = VS_Create();
    g_pNextPixels = g_pvsNext ? g_pvsNext->pixels : nullptr;
    g_pvsScene = VS_Create();
    g_pScenePixels = g_pvsScene ? g_pvsScene->pixels : nullptr;
    g_pvsPrev = VS_Create();
    g_pPrevPixels = g_pvsPrev ? g_pvsPrev->pixels : nullptr;
    g_pvsScreen = VS_Create();
    g_pScreenPixels = g_pvsScreen ? g_pvsScreen->pixels : nullptr;
    if (g_pvsScreen && g_pvsScene) VS_InitViews(g_pvsScreen, g_pvsScene);
    g_pCurrentVS = g_pvsScreen;
    if (ScreenPresenter* screen = g_App.Screen()) {
        screen->SetComposedScreen(ScreenView(g_pvsScreen));
        screen->SetRectCollector(&g_drawRects);
        SetUpdateRectHandler([](int dstX, int dstY, int w, int h, int srcX, int srcY) {
            g_App.UpdateRect(dstX, dstY, w, h, srcX, srcY);
        });
        if (g_nScreenMode != 0) {
            screen->CacheDesktopMode();
            screen->ChangeWindowStyle(kWindowedStyleBits, WS_POPUP);
            screen->EnterScaledFullScreen();
            if (CWindow* w = g_App.Window()) w->SetMenu(false);
        }
    }
    if (g_pvsScreen) VS_Clear(g_pvsScreen, 0);
    // The story's text font on the composed screen, from the live settings.
    SetGlyphCellWidthQuery([] { return static_cast<int32_t>(CAntiFont::CellWidth()); });
    if (g_pvsScreen) {
        VS_CreateFont(g_pvsScreen, FontFace(), g_nFontHeight);
        g_nFontWidth = CAntiFont::CellWidth();
    }
    if (CWindow* w = g_App.Window()) w->Show(ShowCmd::Hide);

    if (soundStart.joinable()) soundStart.join();
    InitScriptGlobals();
    WireStoryScreen(ixa);
    InitMulDivTable();
    if (g_nTextMode == 0) {
        ixa.m_bSaveEnabled = 0;
        ixa.m_bLoadEnabled = 0;
    }
    // From now on a script that cannot be loaded ends the game in order.
    SetScriptMissingHandler([&ixa] { ixa.EndInOrder(); });
    StartScriptAt("START", "START");
    MarkRead();
    g_pfnFrameTick = &ResetScriptState;
    return true;
}

namespace {

// The players of sound and clips stop before anything they read goes.
void StopMedia() {
    SetScriptMissingHandler({});
    StopAvi();
    g_SoundManager.Release();
}

void FreeTables() {
    FreeMulDivTable();
    UnwireStoryScreen();
    if (ScreenPresenter* screen = g_App.Screen()) {
        screen->SetComposedScreen({});
        screen->SetRectCollector(nullptr);
    }
    ResetEngineWiring();
    ResetEngineState();
}

}  // namespace

void ReleaseGlobals() {
    StopMedia();
    SaveReadMarks();
    SaveSystemData();
    FreeTables();
    if (CWindow* w = g_App.Window()) w->PostMessage(WM_QUIT, 0, 0);
}

void FreeGlobals() {
    StopMedia();
    FreeTables();
}

void UpdateMode01(CIxaBase& ixa) {
    char text[32];
    std::snprintf(text, sizeof text, "%%Mode01, %d)", ixa.m_bMode01);
    DeclareGlobal(text);
}

void ReturnToTitleScript(CIxaBase& ixa) {
    StartScriptAt("TITLE", "START");
    SaveReadMarks();
    ResetScriptStack();
    if (CWindow* w = g_App.Window()) w->SetTitle(g_szTitle);
    g_pfnFrameTick = &ResetScriptState;
    UpdateMode01(ixa);
}
