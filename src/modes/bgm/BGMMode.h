#pragma once
#include <array>
#include <cstddef>

#include "modes/ProgMode.h"

// The game's music tracks, played on the music channel by the music room.
inline constexpr int kBgmTrackCount = 8;
extern const std::array<const char*, kBgmTrackCount> g_BgmTracks;
// The music room's buttons: continuous play, repeat, stop, back, then the eight tracks.
extern const std::array<ButtonDef, 12> g_BgmButtons;

// The story's current music name from the script variable "bgm": its text, an integer above 1
// written in decimal, else empty; cut to fit out (size bytes with the terminator).
void GetBgmVarName(char* out, size_t size);

// The music room: one button per track, continuous play, repeat, stop and back. Entering fades
// the story's picture and music out; leaving fades the room and its track out, starts the
// story's music again and fades the story's picture back in.
class CBGMMode final : public IProgMode {
public:
    static constexpr int kModeSingle = 0, kModeContinuous = 1, kModeRepeat = 2;
    static constexpr int kButtonContinuous = 0, kButtonRepeat = 1, kButtonStop = 2, kButtonBack = 3,
                         kFirstTrackButton = 4;
    static constexpr int kNone = 255;
    static constexpr const char* kBackPicture = "bgmm_bk.bmp";
    static constexpr const char* kChipPicture = "bgmm_cp.abm";
    static constexpr const char* kTrackPicture = "bgmm000.abm";

    CBGMMode() = default;
    ~CBGMMode() override = default;

    // The previous screen (the story's picture without its windows, or none: then the copy of
    // the composed screen in the mode buffer) is faded out at entry and back in at exit.
    // The result: 0, or -1 when the room could not run.
    int Exec(platform::CWindow* window, const SurfaceDesc& screen, const SurfaceDesc& modeBuffer,
             const SurfaceDesc* prev, platform::CKeyManager* keys, platform::IWinHookList* hooks);

    void Present(int x, int y, int w, int h, int srcX, int srcY) override;
    void Init() override;
    void Frame() override;
    void OnDecide() override;
    void OnCancel() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;

    // Starts track i (0..7) once, or looping in repeat mode; the opener's result.
    int PlayTrack(int i);
    // Mode m (continuous or repeat) on, or off when it already is on.
    void SetMode(int m);
    int IsMusicLoaded() const;
    bool HitTest();
    void DrawButton(int index, bool pressed);
    void DrawAllButtons();

    int Playing() const { return m_nPlaying; }
    int PlayMode() const { return m_nPlayMode; }
    int Hovered() const { return m_nHover; }
    const char* StoryBgm() const { return m_szStoryBgm; }

private:
    int CreateBuffers();
    void ReleaseBuffers();
    void ShowPage();
    // The picture and the music fade out together; then black and the music stopped.
    void FadeOutStory(const CBuffer& picture);
    void FadeOutPage();
    void FadeInReturn();
    void SetMusicFade(int level);
    // The story's music started again from its beginning, looping.
    void RestoreStoryMusic();
    void Leave();
    void ArrowTo(uint32_t key, int direction);

    CBuffer m_cbScreen;
    CBuffer m_cbModeBuffer;
    CBuffer m_cbPrev;  // the story's picture: a view of the previous screen
    CBuffer m_cbBack;
    CBuffer m_cbChip;
    CBuffer m_cbTracks;
    CBuffer m_cbCompose;
    platform::CWindow* m_hMsgWnd = nullptr;
    int m_nHover = kNone;
    int m_nHoverPrev = kNone;
    int m_nPlaying = kNone;
    char m_szStoryBgm[264] = {};
    int m_nPlayMode = kModeSingle;
    int m_bTrackStarted = 0;
    int m_nTrackBlend = 1;
    // Set once the story's music has been faded out and not yet started again.
    bool m_bStoryMusicStopped = false;
};
