#pragma once
#include <array>

#include "modes/ProgMode.h"
#include "modes/config/ConfigRecord.h"
#include "modes/msgbox/MsgMode.h"

// The two-page settings screen. Every item acts at once on the working record and the live
// settings (the sound and the display follow); the font and the window opacity reach the story
// screen when the screen is left. Cancel leaves it too; nothing is undone.
class CConfigMode final : public IProgMode {
public:
    static constexpr int kItemCount = 44;
    static constexpr int kSliderRange = 306;
    static constexpr const char* kPartsPicture = "cfm_cp.abm";
    static constexpr const char* kWindowPicture = "msgwnd1.abm";
    static constexpr const char* kBackgroundPictures[2] = {"cfm_bk0.bmp", "cfm_bk1.bmp"};

    enum class Kind { Tab, Radio, Slider, FontBox, Button, Preview, Switch };
    // The item table as it starts: word1 holds the item's state (radio selected, switch pressed,
    // a slider's knob offset), word2 is 1 for a slider whose right end is 0; a slider's fourth
    // picture words are its range and the extra height of its track.
    static const std::array<ButtonDef, kItemCount> kItemTable;
    static Kind KindOf(int item);
    // The page (0 or 1) an item shows on; -1 for the two tabs, on both.
    static int PageOf(int item);

    CConfigMode();
    ~CConfigMode() override = default;

    // 0 when left normally, -1 when the screen could not run or the window was closed.
    int Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc& prevScreen,
             const SurfaceDesc& nextScene, platform::CWindow* window, platform::CKeyManager* keys,
             platform::IWinHookList* hooks);

    int WinHookProc(platform::CWindow* window, uint32_t msg, platform::WPARAM wParam,
                    platform::LPARAM lParam) override;
    void Present(int x, int y, int w, int h, int srcX, int srcY) override;
    void Init() override;
    void Frame() override;
    void OnDecide() override;
    void OnCancel() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;

    // Draws an item in its state onto dst and, with apply, performs its action.
    void DrawOrApplyItem(int item, int apply, CBuffer& dst);
    // The live settings into the working record, and the working record into the comparison one.
    void LoadWorkingCopy();
    // The working face and opacity to the story screen when they changed.
    void ApplyFontAndOpacity();
    // The yes/no box (or, when it cannot run, a plain question); 1 when the settings were reset.
    int ConfirmReset();
    void ResetToDefaults();
    // Sliders 36, 38, 40 and switches 37, 39, 41 from the live per-character settings.
    void SetCharVolumeKnobs();
    void SetCharVoiceSwitches();

    // The screen is initialised (the main window then leaves maximise to it).
    bool IsRunning() const { return m_bInitialised != 0; }
    int Page() const { return m_nPage; }
    int Hovered() const { return m_nHover; }
    const ConfigRecord& Working() const { return m_Work; }
    const ConfigRecord& Defaults() const { return m_Default; }
    const ButtonDef& Item(int item) const { return m_Items[static_cast<size_t>(item)]; }
    // A slider's value 0..100 as its knob shows it.
    int SliderValue(int item) const;
    int FontIndex() const { return m_nFontIndex; }

private:
    int CreateBuffers();
    void ReleaseBuffers();
    // The page's item states from the working record and its background; false (the screen
    // ends with -1) when the background is missing.
    bool SetupPage(int page);
    void RedrawAll();
    void HitTest();
    void SetSlider(int item, int value);
    void SelectRadio(int item);
    void ApplyItem(int item);
    // The display switched at once (the live mode follows).
    void SwitchScreenMode(int mode);
    void ApplyMusicSwitch(int on);
    void ApplySeSwitch(int on);
    void ApplyVoiceSwitch(int on);
    void SetMusicVolume(int v);
    void DrawFontName(CBuffer& dst, const ButtonDef& b);
    void DrawPreview(CBuffer& dst, const ButtonDef& b);
    // While decide is held: pump, and follow the held slider with the cursor.
    void WaitDecideFollowingDrag();
    void DragSlider(int item);
    int RunResetBox();
    void PressAndWait(int item);

    std::array<ButtonDef, kItemCount> m_Items = kItemTable;
    CBuffer m_ScreenView;
    CBuffer m_ModeBufferView;
    CBuffer m_PrevView;
    CBuffer m_NextView;
    CBuffer m_BackSurface;
    CBuffer m_ChipSurface;
    CBuffer m_WindowSurface;
    CBuffer m_BackupSurface;
    int m_nHover = kNoButton;
    int m_nPrevHover = kNoButton;
    int m_nPressed = kNoButton;  // the item drawn pressed while decide is held
    int m_nPage = 0;
    int m_nFontIndex = -1;
    ConfigRecord m_Default;
    ConfigRecord m_Work;
    ConfigRecord m_Compare;
    CMsgMode m_ResetBox;
    int m_bResetBoxOpen = 0;
    int m_bResetBoxClosed = 0;  // the window was closed while the box showed
    int m_bInitialised = 0;
};

// The live voice volume of every character whose volume slider is item.
void SetCharVolume(int value, int item);
