#pragma once
#include <array>
#include <string_view>

#include "modes/ProgMode.h"

struct ScriptNode;

// The ending-information screen: the story's picture fades to black, the list of the game's
// five endings fades in (each with its title once seen, else "　Unknown"), and any click fades
// back to the story.
class CEndMode final : public IProgMode {
public:
    struct EndingRow {
        const char* variable;  // the global that marks the ending as seen; null for the heading
        int x, y, w, h;
        const char* title;  // UTF-8 here, drawn in Shift-JIS
    };
    static constexpr int kEndingCount = 5;
    // The five endings in drawing order, then the heading.
    static const std::array<EndingRow, kEndingCount + 1> kRows;
    static constexpr const char* kUnknown = "　Unknown";
    static constexpr const char* kBackground = "endm_bk.bmp";

    CEndMode() = default;
    ~CEndMode() override = default;

    // 0, or -1 when the screen could not run (a buffer or its picture missing, the window closed).
    int Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, platform::CKeyManager* keys,
             platform::CWindow* window, platform::IWinHookList* hooks);

    void Present(int x, int y, int w, int h, int srcX, int srcY) override;
    void Init() override;
    void OnDecide() override;
    void OnCancel() override;

    // An ending counts as seen when the first global of its name (letter case aside) is an
    // integer holding 1.
    static bool IsEndingSeen(std::string_view variable);

private:
    void DrawList();
    void Leave(uint32_t key);
    // A fade from src onto the screen, then the end picture (black when end is null); false
    // when the mode is ending.
    bool Fade(const CBuffer& src, std::span<const int> levels, const CBuffer* end);

    CBuffer m_ScreenView;
    CBuffer m_ModeBufferView;  // the story's picture
    CBuffer m_BackDIB;         // the list
    CBuffer m_BackSurface;     // the background
    platform::CWindow* m_hOwner = nullptr;
};
