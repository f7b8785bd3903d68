#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/CBuffer.h"
#include "graphics/FrameImage.h"
#include "modes/ProgMode.h"

// The variables of the heroine-parameter screen, by index: entries 0..30 are integer script
// variables, 31..33 the save screen's sounds.
inline constexpr int kStigmaVarCount = 34;
inline constexpr int kStigmaParamCount = 30;
extern const char* const g_StigmaVarNames[kStigmaVarCount];

// The indices of the stages in the variable table.
enum StigmaParam : int {
    STIGMA_NESA = 6,
    STIGMA_NESA_SHOWN = 7,
    STIGMA_KORIN = 14,
    STIGMA_KORIN_SHOWN = 15,
    STIGMA_TALISE = 22,
    STIGMA_TALISE_SHOWN = 23,
    STIGMA_TOTAL = 24,
    STIGMA_TOTAL_SHOWN = 25,
    STIGMA_DREVAN_POINTS = 26,
    STIGMA_DREVAN = 27,
    STIGMA_DREVAN_SHOWN = 28,
    STIGMA_GAME_END = 30,
};

// The parts table: entries 0..39 the pictures of the stages, 40 the close button.
inline constexpr int kStigmaChipCount = 41;
inline constexpr int kStigmaCloseButton = 40;
extern const ButtonDef g_StigmaChips[kStigmaChipCount];

// The timeline: one step every 33 ms from 0 to 161; the close button answers from 160 on.
inline constexpr int kStigmaTimelineEnd = 161;
inline constexpr int kStigmaTimelineDone = 160;
inline constexpr uint32_t kStigmaStepMs = 33;

// The heroine-parameter screen: the three heroines' marks, the total gauge and (after the end
// of the game) Drevan's gauge; a stage that changed since it was last shown is animated.
// Kind 0 shows the variables as they are, kind 1 computes the stages and opens only when the
// total or Drevan's stage changed, kind 2 computes them and always opens.
class CStigmaMode final : public IProgMode {
public:
    static constexpr const char* kChipPicture = "sti_cp.abm";
    static constexpr const char* kMaskPicture = "k_dwn00.msk";
    static constexpr const char* kEffectPicture = "eff101a.abm";

    CStigmaMode() = default;
    ~CStigmaMode() override = default;

    // 0 after a run, -1 when the screen did not open (or could not). prev may be null.
    int Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prev,
             platform::CWindow* window, platform::CKeyManager* keys, int kind, platform::IWinHookList* hooks);

    void Present(int x, int y, int w, int h, int srcX, int srcY) override;
    void Init() override;
    void Frame() override;
    void OnDecide() override;
    void OnCancel() override;
    // The arrows only wait while held.
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;

    // The stages from the script variables by kind; a variable that does not exist reads 0.
    void ReadParams();
    // The five stages into their "_prm" and "_prm_o" variables (existing ones only).
    void StoreParams();
    void Tick();
    void Step();

    // ---- Drawing (StigmaDraw.cpp). A null destination is the composed screen.
    void DrawNesaMark(CBuffer* dst = nullptr);
    void DrawKorinMark(CBuffer* dst = nullptr);
    void DrawTaliseMark(CBuffer* dst = nullptr);
    void DrawTotalGauge(CBuffer* dst = nullptr);
    void DrawDrevanGauge(CBuffer* dst = nullptr);
    void DrawButton(int index, CBuffer* dst, bool pressed);
    bool HitTest();
    void UpdateHover();
    void ShowStatic();
    void ShowFadeIn();
    void FadeOut();
    void NesaPhase();
    void KorinPhase();
    void TalisePhase();
    void TotalPhase();
    void DrevanPhase();
    void DrawEffect(int x, int y);

    int m_nHover = kNoButton;
    int m_nHoverPrev = kNoButton;
    int m_nGameEnd = 0;
    uint32_t m_dwLastStep = 0;
    int m_nTimeline = 0;
    int m_nFrameState = 0;  // 0 first frame, 1 running, 2 closing
    int m_nKind = 0;
    std::array<int32_t, kStigmaParamCount> m_anParam{};
    int m_nEffectCell = 0;
    uint16_t m_wEffectSeq = 0;
    uint16_t m_wEffectStep = 0;

    CBuffer m_cbScreen;
    CBuffer m_cbBase;
    CBuffer m_cbModeBuffer;
    CBuffer m_cbPrev;
    CBuffer m_cbBack;
    CBuffer m_cbChip;
    CBuffer m_cbMask;  // its first 1280 x 720 bytes: the wipe mask
    CBuffer m_cbCompose;
    CFrameImage m_EffectImage;
    std::vector<uint16_t> m_EffectSequence;  // the cells of sequence 0 (empty without a table)

    // Exec's working pictures: made (false after the failure's message) and released.
    bool CreateBuffers();
    void ReleaseBuffers();

private:
    bool LoadPictures();
    // The stage an element shows: the last-shown one on the first frame, the current one after.
    int StageOf(int current, int shown) const;
    void DrawElement(int base, int stages, int stage, CBuffer* dst);
    void ComposeElements(CBuffer& dst);
    void HeroinePhase(int current, int shown, int end, int effectX, int effectY, void (CStigmaMode::*mark)(CBuffer*));
    // The entry count of the effect's sequence (1 without a table).
    int EffectLength() const;
    CBuffer& Target(CBuffer* dst) { return dst ? *dst : m_cbScreen; }
    bool FadeStep(int a, uint32_t from);

    platform::CWindow* m_hMsgWnd = nullptr;
};
