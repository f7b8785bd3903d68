/*
 * Holds the virtual-screen library's shared state and creates the screens it owns. The global
 * names are references into one VsState, so resetting that object resets them all together.
 * VS_Create reads the bit depth from it and stores each new screen in its owned list, while
 * VS_InitViews aims the two shared views at screens passed in.
 */
#include <new>

#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/VirtualScreen.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

VsState g_VsState;
IVsPresentTarget*& g_pVsDC = g_VsState.m_pVsDC;
int& g_nVsBitDepth = g_VsState.m_nVsBitDepth;
VirtualScreen*& g_pCurrentVS = g_VsState.m_pCurrentVS;
VirtualScreen*& g_pvsScreen = g_VsState.m_pvsScreen;
VirtualScreen*& g_pvsPrev = g_VsState.m_pvsPrev;
VirtualScreen*& g_pvsScene = g_VsState.m_pvsScene;
VirtualScreen*& g_pvsNext = g_VsState.m_pvsNext;
uint8_t*& g_pScreenPixels = g_VsState.m_pScreenPixels;
uint8_t*& g_pPrevPixels = g_VsState.m_pPrevPixels;
uint8_t*& g_pScenePixels = g_VsState.m_pScenePixels;
uint8_t*& g_pNextPixels = g_VsState.m_pNextPixels;
CBuffer& g_cbScreenView = g_VsState.m_cbScreenView;
CBuffer& g_cbBackView = g_VsState.m_cbBackView;

namespace {

// "VirtualScreen生成エラー", "vsライブラリエラー"
constexpr char kCreateError[] = "VirtualScreen\x90\xb6\x90\xac\x83\x47\x83\x89\x81\x5b";
constexpr char kLibraryCaption[] = "vs\x83\x89\x83\x43\x83\x75\x83\x89\x83\x8a\x83\x47\x83\x89\x81\x5b";

void AimView(CBuffer& view, VirtualScreen* screen) {
    // Released first, so an unusable screen leaves the view empty rather than aimed at its former
    // pixels.
    view.Release();
    if (!screen || !screen->pixels || screen->header.biBitCount != 32) return;
    view.Create(-1, 0, 0, GetProcessMmxFlag());  // stores the flag, allocates nothing
    view.Attach(VirtualScreen::kWidth, VirtualScreen::kHeight, 32, screen->pixels);
}

}  // namespace

// Assigning a fresh state also frees the screens made by VS_Create, so pointers to them must not
// be used afterwards.
void VS_ResetGlobals() {
    g_VsState = VsState{};
    VS_SetWavePasses({});
}

// Recursive, so a thread that already holds the lock can still call VS_Present.
std::recursive_mutex& VS_PresentLock() {
    static std::recursive_mutex lock;
    return lock;
}

void VS_InitViews(VirtualScreen* a, VirtualScreen* b) {
    CAntiFont::Create();
    AimView(g_cbScreenView, a);
    AimView(g_cbBackView, b);
}

VirtualScreen* VS_Create() {
    const int bits = g_nVsBitDepth;
    std::unique_ptr<VirtualScreen> vs(new (std::nothrow) VirtualScreen);
    bool ok = vs != nullptr && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (ok) {
        BitmapInfoHeader& h = vs->header;
        h.biSize = 40;
        h.biWidth = VirtualScreen::kWidth;
        // A negative height marks the rows as top-down.
        h.biHeight = -VirtualScreen::kHeight;
        h.biPlanes = 1;
        h.biBitCount = static_cast<uint16_t>(bits);
        h.biSizeImage = static_cast<uint32_t>(bits / 8 * VirtualScreen::kWidth * VirtualScreen::kHeight);
        try {
            vs->bits.resize(h.biSizeImage);
            // This points into the bits buffer, which must not be resized while pixels is in use.
            vs->pixels = vs->bits.data();
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        if (auto* box = platform::GetServices().messageBox) box->Show(kLibraryCaption, kCreateError, platform::MB_OK);
        return nullptr;
    }
    // The list keeps ownership and the caller gets a plain pointer, which stays valid as the list
    // grows.
    g_VsState.m_apOwnedScreens.push_back(std::move(vs));
    return g_VsState.m_apOwnedScreens.back().get();
}
