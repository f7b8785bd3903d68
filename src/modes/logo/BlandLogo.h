#pragma once
#include "modes/ProgMode.h"

// The two start-up logos: the first fades in from black with a system sound and stays until
// the sound has ended, the second follows for a moment, then black. Ctrl shortens every step,
// cancel ends the screen at once, a click fades the second logo out.
class CBlandLogo final : public IProgMode {
public:
    static constexpr const char* kFirstPicture = "ld_logo.bmp";
    static constexpr const char* kSecondPicture = "ld_logo2.bmp";
    static constexpr const char* kSound = "aa_sys00";
    static constexpr uint32_t kHoldMs = 1000;

    CBlandLogo() = default;
    ~CBlandLogo() override = default;

    // The runner has attached the mode (window, screen, keys, hook). 0, or -1 when a picture
    // is missing or the picture buffer cannot be made.
    int Exec(const SurfaceDesc& modeBuffer, platform::CKeyManager* keys, platform::CWindow* window);

    void Present(int x, int y, int w, int h, int srcX, int srcY) override;
    void Init() override;
    void Frame() override;
    void OnDecide() override;
    void OnCtrl() override;

private:
    void FadeIn();
    void FadeOut();
    // One fade step at level a; false when the fade stops (pump failed, Ctrl or cancel).
    bool FadeStep(int a, bool& pumpFailed);
    bool LoadPicture(const char* name);

    CBuffer m_ScreenView;
    CBuffer m_ModeBufferView;
    CBuffer m_BackSurface;
    platform::CWindow* m_hOwner = nullptr;
};
