#pragma once
#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/MenuBar.h"
#include "platform/ZeroedAllocator.h"

// SDL's types stay opaque here, so the users of this back end need no SDL headers.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class SdlTextInput;

// The Display service on SDL2: one window, an SDL renderer holding the 1280x720 picture in a
// streaming texture, our own menu bar, and SDL events translated into window messages.
class SdlDisplay final : public IDisplay {
public:
    SdlDisplay() = default;
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    bool OpenWindow(std::string_view titleSjis, const WindowPlacement& placement) override;
    void CloseWindow() override;
    bool IsWindowOpen() const override { return m_window != nullptr; }
    void SetTitle(std::string_view titleSjis) override;
    void PlaceWindow(const WindowPlacement& placement) override;
    void ShowWindow(ShowCmd cmd) override;
    bool IsVisible() override;
    bool IsMinimized() override;
    void Raise() override;
    void PollEvents(std::vector<Msg>& out) override;

    Size DesktopSize() override;
    int DesktopBitsPerPixel() override;
    std::vector<DisplayMode> ListDisplayModes() override;

    void SetMenuShown(bool shown) override;
    void EnableMenuItem(int id, bool enabled) override;

    bool CreatePresenter() override;
    void ReleasePresenter() override;
    bool IsPresenterReady() const override { return m_renderer && m_picture; }
    bool UploadPicture(const PixelView& src, const Rect& srcRect, Point dst) override;
    PresentResult Present(const PresentLayout& layout) override;
    bool ResetPresenter() override;
    PixelView StoredPicture() const override;
    PresentLayout LastLayout() const override { return m_lastLayout; }

    // For the input back end: the window, and where the picture's client area starts in it.
    SDL_Window* Window() const { return m_window; }
    int ClientOriginY() const { return m_placement.captioned && m_menuShown ? kMenuBarHeight : 0; }
    // True when a window point lies on the shown menu bar.
    bool IsOnMenuBar(int windowX, int windowY) const;
    // How many times the window was drawn and shown (the benchmarks read it).
    uint64_t PresentCount() const { return m_presents; }
    // The text input back end that takes the text events (none: they are dropped).
    void SetTextInput(SdlTextInput* textInput) { m_textInput = textInput; }
    // Turns one SDL event into window messages (public for the tests).
    void Translate(const SDL_Event& e, std::vector<Msg>& out);

    // How long after a placement the window's place is checked against the window manager's
    // answers, and how many times it is asked again.
    static constexpr uint64_t kSettleMs = 1500;
    static constexpr int kSettleTries = 4;

private:
    // Where the window is (its client's top-left corner on the desktop) and the frame around it.
    struct Origin {
        int x = 0, y = 0, top = 0, left = 0;
        bool operator==(const Origin&) const = default;
    };
    bool CreateTextures();
    void DestroyTextures();
    void ApplyWindowGeometry();
    void RestoreWindowSize();
    Origin WantedOrigin() const;
    Origin CurrentOrigin() const;
    void PlaceWindowOrigin();
    // Asks for the placement's position again while the window manager moved it elsewhere.
    void SettlePlacement();
    void PushFocusLoss(std::vector<Msg>& out);
    // Marks the window's contents lost and asks for a repaint.
    void Repaint(std::vector<Msg>& out);
    // Draws the menu strip when its look changed or when forced.
    void DrawMenuBar(bool force);

    bool m_videoInit = false;
    // Known before the window is made: OpenGL here could only rasterise on the processor, so
    // the window is a plain one and the renderer SDL's software renderer from the start.
    bool m_softwareGl = false;
    SdlTextInput* m_textInput = nullptr;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_picture = nullptr;
    SDL_Texture* m_menuTexture = nullptr;
    WindowPlacement m_placement;
    uint64_t m_settleUntil = 0;  // 0: no placement to check
    int m_settleTries = 0;
    Origin m_settleSeen;
    bool m_focusLossHeld = false;
    CMenuBar m_menu;
    bool m_menuShown = false;
    int m_menuPressed = 0;
    std::vector<uint8_t> m_menuPixels;
    bool m_lost = false;
    // The stored picture as last uploaded, so an upload of unchanged pixels changes nothing and
    // a present with nothing new (and nothing else moved) is left out.
    std::vector<uint8_t, ZeroedAllocator<uint8_t>> m_shown;  // starts as zero pages (black)
    bool m_changed = true;
    uint64_t m_presents = 0;
    // What the window shows now, for the partial redraw of renderers that keep their contents.
    bool m_keepsContents = false;
    bool m_drawnValid = false;
    PresentLayout m_drawn;
    PresentLayout m_lastLayout;
    int m_drawnW = 0;
    int m_drawnH = 0;
    int m_drawnOriginY = 0;
    bool m_drawnMenu = false;
};

}  // namespace platform
