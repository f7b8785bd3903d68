#pragma once
#include <array>

#include "modes/ProgMode.h"

class CMovieMode;

// The yes/no box: the current picture darkened, a box with two buttons faded in over it, a
// choice by mouse or keys, the box faded out. Kinds: 0 load, 1 quit, 2 back to the title,
// 3 settings reset, each with its own picture.
class CMsgMode final : public IProgMode {
public:
    static constexpr int kYes = 1;
    static constexpr int kNo = 2;
    static const std::array<ButtonDef, 3> kButtons;  // the box, yes, no
    static constexpr const char* kPictures[4] = {"qload_yn.abm", "end_yn.abm", "title_yn.abm", "cfini_yn.abm"};
    static constexpr const char* kSounds[4] = {"aa_sys07", "aa_sys03", "aa_sys04", "nonfile"};

    CMsgMode() = default;
    ~CMsgMode() override = default;

    // 1 yes, 2 no or cancel, -1 when the box could not run or the window was closed.
    // movie: the movie mode whose paused picture stays behind the box, or null.
    int Exec(const SurfaceDesc& screen, platform::CWindow* window, platform::CKeyManager* keys, CMovieMode* movie,
             int kind, platform::IWinHookList* hooks);

    void Present(int x, int y, int w, int h, int srcX, int srcY) override;
    void Init() override;
    void Frame() override;
    void OnDecide() override;
    void OnCancel() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;

    int Kind() const { return m_nKind; }
    int Hovered() const { return m_nHover; }

private:
    int CreateBuffers();
    void ReleaseBuffers();
    void PlaySE(const char* name);
    void DrawButton(int index, bool pressed);
    void OpenFade();
    void CloseFade();
    // Pumps until 15 ms after the step began; false when the pump failed.
    bool WaitStep(uint32_t from);
    void ArrowTo(uint32_t key, int fromYes, int fromNo, int fromNone);

    CBuffer m_ScreenView;
    CBuffer m_SecondaryDIB;
    CBuffer m_SecondaryDIB_tmp;
    CBuffer m_BackDIB;
    CBuffer m_BackSurface;
    CBuffer m_YesNoSurface;
    CMovieMode* m_pMovieMode = nullptr;
    platform::CWindow* m_hOwner = nullptr;
    int m_nHover = kNoButton;
    int m_nPrevHover = kNoButton;
    int m_nKind = 0;
    int m_nSoundRow = 0;
};
