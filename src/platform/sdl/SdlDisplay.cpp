#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/TextCodec.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlTextInput.h"

namespace platform {

namespace {

// True when the renderer SDL picks first (or the one the environment names) draws with OpenGL.
bool RendererWantsOpenGl() {
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::string name = wanted ? wanted : "";
    if (name.empty()) {
        SDL_RendererInfo info;
        if (SDL_GetNumRenderDrivers() < 1 || SDL_GetRenderDriverInfo(0, &info) != 0 || !info.name) return false;
        name = info.name;
    }
    return name.rfind("opengl", 0) == 0;
}

// True when the renderer draws with an OpenGL that rasterises on the processor (Mesa's
// llvmpipe or softpipe, as on a machine without a graphics card); a renderer the environment
// asked for by name is kept as it is.
bool DrawsWithSoftwareOpenGl(SDL_Renderer* renderer) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string n(reinterpret_cast<const char*>(name));
    return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
           n.find("Software Rasterizer") != std::string::npos;
}

// True when OpenGL on this X server can only rasterise on the processor: the server offers
// neither of the direct-rendering extensions a graphics card's driver works through (as Xvfb or
// a remote display), or the environment forces Mesa's software rasteriser. Known this way
// without loading OpenGL, which takes longer than the rest of the start-up together; a renderer
// the environment names is kept, and any case this misses is still caught once the renderer is
// made (DrawsWithSoftwareOpenGl).
bool PredictsSoftwareOpenGl() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") return false;
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::string(forced) != "0")
        return true;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    int opcode = 0, event = 0, error = 0;
    bool direct = false;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(d, name, &opcode, &event, &error)) direct = true;
    XCloseDisplay(d);
    return !direct;
}

// X11's legacy window names (WM_NAME, WM_ICON_NAME) as UTF-8, typed so: SDL stores them in the
// locale's charset, which garbles a Japanese title in the C locale.
void StoreLegacyName(SDL_Window* window, const std::string& utf8) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* d = info.info.x11.display;
    const Atom type = XInternAtom(d, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (Atom name : {XA_WM_NAME, XA_WM_ICON_NAME})
        XChangeProperty(d, info.info.x11.window, name, type, 8, PropModeReplace, bytes, static_cast<int>(utf8.size()));
    XFlush(d);
}

// Takes back a maximised or full-screen state the window manager gave the window (it would
// hold the window at the desktop's size): the program places its window itself.
void LeaveWindowManagerStates(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* d = info.info.x11.display;
    const ::Window w = info.info.x11.window;
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom taken[] = {XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False),
                          XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                          XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) != Success) return;
    bool held[3] = {};
    if (data && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k)
                if (reinterpret_cast<const Atom*>(data)[i] == taken[k]) held[k] = true;
    if (data) XFree(data);
    for (int k = 0; k < 3; ++k) {
        if (!held[k]) continue;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 0;  // remove
        e.xclient.data.l[1] = static_cast<long>(taken[k]);
        e.xclient.data.l[3] = 1;  // from an application
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XFlush(d);
}

}  // namespace

SdlDisplay::~SdlDisplay() {
    CloseWindow();
    if (m_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::OpenWindow(std::string_view titleSjis, const WindowPlacement& placement) {
    if (m_window) return true;
    if (!m_videoInit) {
        // Termination signals are the program's own (they end the game in order), and the
        // close of the window is a question, never a quit by itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // A composition longer than SDL's event buffer comes whole, not cut into pieces.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "ixa: SDL video: %s\n", SDL_GetError());
            return false;
        }
        m_videoInit = true;
        m_softwareGl = PredictsSoftwareOpenGl();
    }
    m_placement = placement;
    const std::string title = Cp932ToUtf8(titleSjis);
    const int barH = ClientOriginY();
    // Resizable, so that the size hints let a window manager offer maximise and full screen;
    // the program answers either with its scaled full screen and puts back any other size.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (placement.captioned ? 0 : SDL_WINDOW_BORDERLESS);
    auto create = [&](Uint32 extra) {
        return SDL_CreateWindow(title.c_str(), placement.client.left, placement.client.top - barH, placement.client.Width(),
                                placement.client.Height() + barH, flags | extra);
    };
    // A renderer on OpenGL needs an OpenGL window; made without it, SDL would destroy the window
    // and make it again when the renderer comes. A video driver without OpenGL gets a plain one.
    if (!m_softwareGl && RendererWantsOpenGl()) m_window = create(SDL_WINDOW_OPENGL);
    if (!m_window) m_window = create(0);
    if (!m_window) {
        std::fprintf(stderr, "ixa: SDL window: %s\n", SDL_GetError());
        return false;
    }
    StoreLegacyName(m_window, title);
    // SDL takes text from the start; the program's text field starts it while it has the focus.
    SDL_StopTextInput();
    return true;
}

void SdlDisplay::CloseWindow() {
    ReleasePresenter();
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
}

void SdlDisplay::SetTitle(std::string_view titleSjis) {
    if (!m_window) return;
    const std::string title = Cp932ToUtf8(titleSjis);
    SDL_SetWindowTitle(m_window, title.c_str());
    StoreLegacyName(m_window, title);
}

void SdlDisplay::ApplyWindowGeometry() {
    if (!m_window) return;
    LeaveWindowManagerStates(m_window);
    SDL_SetWindowBordered(m_window, m_placement.captioned ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(m_window, m_placement.topmost ? SDL_TRUE : SDL_FALSE);
    RestoreWindowSize();
    // A window manager takes its time to add or remove the frame, and SDL places the window by
    // the frame it knew before: the place is checked again as the window manager's answers come.
    m_settleUntil = SDL_GetTicks64() + kSettleMs;
    m_settleTries = 0;
    m_settleSeen = {};
    PlaceWindowOrigin();
}

void SdlDisplay::RestoreWindowSize() {
    SDL_SetWindowSize(m_window, m_placement.client.Width(), m_placement.client.Height() + ClientOriginY());
}

SdlDisplay::Origin SdlDisplay::WantedOrigin() const {
    // A captioned window has its frame where the placement puts the window, as at its creation;
    // a borderless one (full screen) has its own top-left corner there, whatever frame the
    // window manager had drawn around it before.
    Origin o;
    o.x = m_placement.client.left;
    o.y = m_placement.client.top - ClientOriginY();
    if (m_placement.captioned) {
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr) == 0) {
            o.x += left;
            o.y += top;
        }
    }
    return o;
}

void SdlDisplay::PlaceWindowOrigin() {
    const Origin want = WantedOrigin();
    SDL_SetWindowPosition(m_window, want.x, want.y);
    m_settleSeen = CurrentOrigin();
}

SdlDisplay::Origin SdlDisplay::CurrentOrigin() const {
    Origin o;
    SDL_GetWindowPosition(m_window, &o.x, &o.y);
    SDL_GetWindowBordersSize(m_window, &o.top, &o.left, nullptr, nullptr);
    return o;
}

void SdlDisplay::SettlePlacement() {
    if (!m_window || m_settleUntil == 0) return;
    if (SDL_GetTicks64() > m_settleUntil) {
        m_settleUntil = 0;
        return;
    }
    // Asked again only once the window manager answered (the window moved or its frame
    // changed), so a request on its way is not repeated.
    const Origin now = CurrentOrigin();
    if (now == m_settleSeen) return;
    m_settleSeen = now;
    const Origin want = WantedOrigin();
    if (now.x == want.x && now.y == want.y) return;
    if (++m_settleTries > kSettleTries) {
        m_settleUntil = 0;
        return;
    }
    PlaceWindowOrigin();
}

void SdlDisplay::PlaceWindow(const WindowPlacement& placement) {
    m_placement = placement;
    ApplyWindowGeometry();
}

void SdlDisplay::ShowWindow(ShowCmd cmd) {
    if (!m_window) return;
    switch (cmd) {
        case ShowCmd::Hide: SDL_HideWindow(m_window); break;
        case ShowCmd::Minimize: SDL_MinimizeWindow(m_window); break;
        case ShowCmd::Restore:
        case ShowCmd::ShowNormal:
        case ShowCmd::ShowMaximized:  // the program never maximises: full screen is its own placement
            SDL_RestoreWindow(m_window);
            SDL_ShowWindow(m_window);
            break;
        case ShowCmd::Show: SDL_ShowWindow(m_window); break;
    }
}

bool SdlDisplay::IsVisible() { return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN); }
bool SdlDisplay::IsMinimized() { return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED); }

void SdlDisplay::Raise() {
    if (m_window) SDL_RaiseWindow(m_window);
}

Size SdlDisplay::DesktopSize() {
    SDL_DisplayMode m;
    const int index = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &m) != 0) return {kVirtualW, kVirtualH};
    return {m.w, m.h};
}

int SdlDisplay::DesktopBitsPerPixel() {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return 32;
    const int bpp = SDL_BITSPERPIXEL(m.format);
    return bpp == 24 ? 32 : bpp;  // a 24-bit desktop format is stored in 32-bit pixels
}

std::vector<DisplayMode> SdlDisplay::ListDisplayModes() {
    std::vector<DisplayMode> modes;
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        const int bpp = SDL_BITSPERPIXEL(m.format);
        modes.push_back({m.w, m.h, bpp == 24 ? 32 : bpp, m.refresh_rate});
    }
    return modes;
}

void SdlDisplay::SetMenuShown(bool shown) {
    if (shown == m_menuShown) return;
    m_menuShown = shown;
    m_menuPressed = 0;
    // The window mode's bar sits above the picture, so the window grows or shrinks with it.
    if (m_placement.captioned) ApplyWindowGeometry();
}

void SdlDisplay::EnableMenuItem(int id, bool enabled) { m_menu.EnableItem(id, enabled); }

bool SdlDisplay::IsOnMenuBar(int x, int y) const {
    (void)x;
    return m_menuShown && y >= 0 && y < kMenuBarHeight;
}

bool SdlDisplay::CreateTextures() {
    m_picture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kVirtualW, kVirtualH);
    if (!m_picture) return false;
    // The picture starts black, as a fresh window does.
    m_shown = decltype(m_shown)(static_cast<size_t>(kVirtualW) * kVirtualH * 4);
    SDL_UpdateTexture(m_picture, nullptr, m_shown.data(), kVirtualW * 4);
    m_changed = true;
    m_menuTexture = nullptr;  // made on first draw, at the window's width
    return true;
}

void SdlDisplay::DestroyTextures() {
    if (m_picture) SDL_DestroyTexture(m_picture);
    if (m_menuTexture) SDL_DestroyTexture(m_menuTexture);
    m_picture = nullptr;
    m_menuTexture = nullptr;
}

bool SdlDisplay::CreatePresenter() {
    if (IsPresenterReady()) return true;
    if (!m_window) return false;
    if (!m_renderer && !m_softwareGl) m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (m_softwareGl || (m_renderer && DrawsWithSoftwareOpenGl(m_renderer))) {
        // OpenGL without a graphics card redraws the whole window on the processor, in several
        // threads, for every frame; SDL's own software renderer costs a fraction of that and
        // redraws only what changed.
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        m_renderer = nullptr;
        // Its window surface must be the X server's own, not one more OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    }
    if (!m_renderer) {
        std::fprintf(stderr, "ixa: SDL renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    m_keepsContents = SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name && std::string(info.name) == "software";
    m_drawnValid = false;
    return CreateTextures();
}

void SdlDisplay::ReleasePresenter() {
    DestroyTextures();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
}

bool SdlDisplay::ResetPresenter() {
    // A reset device takes the renderer with it; rebuild both.
    ReleasePresenter();
    return CreatePresenter();
}

bool SdlDisplay::UploadPicture(const PixelView& src, const Rect& r, Point dst) {
    if (!m_picture || !src.IsValid() || r.IsEmpty()) return m_picture != nullptr;
    // Only the rows that differ from what the picture holds go to the renderer.
    const size_t rowBytes = static_cast<size_t>(r.Width()) * 4;
    const uint8_t* p = src.pixels + static_cast<size_t>(r.top) * static_cast<size_t>(src.pitch) + static_cast<size_t>(r.left) * 4;
    int first = -1;
    int last = -1;
    for (int y = 0; y < r.Height(); ++y) {
        const uint8_t* from = p + static_cast<size_t>(y) * static_cast<size_t>(src.pitch);
        uint8_t* to = m_shown.data() + (static_cast<size_t>(dst.y + y) * kVirtualW + static_cast<size_t>(dst.x)) * 4;
        if (std::memcmp(from, to, rowBytes) == 0) continue;
        std::memcpy(to, from, rowBytes);
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0) return true;
    m_changed = true;
    const SDL_Rect d{dst.x, dst.y + first, r.Width(), last - first + 1};
    const uint8_t* rows = m_shown.data() + (static_cast<size_t>(d.y) * kVirtualW + static_cast<size_t>(d.x)) * 4;
    if (SDL_UpdateTexture(m_picture, &d, rows, kVirtualW * 4) != 0) {
        m_lost = true;
        return false;
    }
    return true;
}

void SdlDisplay::DrawMenuBar(bool force) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (w <= 0) return;
    int texW = 0;
    if (m_menuTexture) SDL_QueryTexture(m_menuTexture, nullptr, nullptr, &texW, nullptr);
    bool redraw = m_menu.TakeChanged();
    if (!m_menuTexture || texW != w) {
        if (m_menuTexture) SDL_DestroyTexture(m_menuTexture);
        m_menuTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, kMenuBarHeight);
        redraw = true;
    }
    if (!m_menuTexture) return;
    if (redraw) {
        m_menuPixels.assign(static_cast<size_t>(w) * kMenuBarHeight * 4, 0);
        m_menu.Render(m_menuPixels, w, w * 4);
        SDL_UpdateTexture(m_menuTexture, nullptr, m_menuPixels.data(), w * 4);
    }
    if (redraw || force) {
        const SDL_Rect bar{0, 0, w, kMenuBarHeight};
        SDL_RenderCopy(m_renderer, m_menuTexture, nullptr, &bar);
    }
}

PixelView SdlDisplay::StoredPicture() const {
    if (!IsPresenterReady() || m_shown.size() < static_cast<size_t>(kVirtualW) * kVirtualH * 4) return {};
    return {m_shown.data(), kVirtualW * 4, kVirtualW, kVirtualH};
}

PresentResult SdlDisplay::Present(const PresentLayout& layout) {
    if (!IsPresenterReady()) return PresentResult::NotReady;
    m_lastLayout = layout;
    if (m_lost) {
        m_lost = false;
        m_drawnValid = false;
        return PresentResult::Lost;
    }
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    const int originY = ClientOriginY();
    const SDL_Rect dest{layout.dest.left, layout.dest.top + originY, layout.dest.Width(), layout.dest.Height()};
    SDL_SetTextureScaleMode(m_picture, layout.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);

    // A window that keeps its contents between presents (the software renderer draws into the
    // window surface) only needs the changed part redrawn while nothing else moved. Only an
    // unscaled drawing is cut this way: the software scaler restarts its filter at a cut edge,
    // which would leave seams, so a stretched picture is always drawn whole.
    const bool unscaled = dest.w == kVirtualW && dest.h == kVirtualH;
    const bool unmoved = m_drawnValid && layout.SamePlacement(m_drawn) && outW == m_drawnW && outH == m_drawnH &&
                         originY == m_drawnOriginY && m_menuShown == m_drawnMenu;
    // A present of a changed part whose pixels turned out the same as shown, with nothing else
    // moved, would show the same frame again: it is left out. An empty dirty part (a repaint
    // after an expose, a mode change) always draws.
    if (unmoved && !m_changed && !layout.dirty.IsEmpty() && !(m_menuShown && m_menu.Changed())) return PresentResult::Ok;
    const bool partial = m_keepsContents && unscaled && unmoved && !layout.dirty.IsEmpty() && dest.w > 0 && dest.h > 0;
    bool ok = true;
    if (partial) {
        // The window rectangle the changed part covers, a pixel wider for the filter's reach.
        const Rect& d = layout.dirty;
        const int x0 = dest.x + d.left * dest.w / kVirtualW - 1;
        const int y0 = dest.y + d.top * dest.h / kVirtualH - 1;
        const int x1 = dest.x + (d.right * dest.w + kVirtualW - 1) / kVirtualW + 1;
        const int y1 = dest.y + (d.bottom * dest.h + kVirtualH - 1) / kVirtualH + 1;
        const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(m_renderer, &clip);
        ok = SDL_RenderCopy(m_renderer, m_picture, nullptr, &dest) == 0;
        SDL_RenderSetClipRect(m_renderer, nullptr);
        if (m_menuShown) DrawMenuBar(clip.y < kMenuBarHeight);
    } else {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        ok = SDL_RenderCopy(m_renderer, m_picture, nullptr, &dest) == 0;
        if (m_menuShown) DrawMenuBar(true);
    }
    SDL_RenderPresent(m_renderer);
    ++m_presents;
    m_changed = false;
    m_drawn = layout;
    m_drawnW = outW;
    m_drawnH = outH;
    m_drawnOriginY = originY;
    m_drawnMenu = m_menuShown;
    m_drawnValid = ok;
    return ok ? PresentResult::Ok : PresentResult::Lost;
}

void SdlDisplay::PollEvents(std::vector<Msg>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Translate(e, out);
        // The extended composition's text is ours to free once it was read.
        if (e.type == SDL_TEXTEDITING_EXT) SDL_free(e.editExt.text);
    }
    SettlePlacement();
    // Once the placement settled, a loss of the focus that was not taken back counts.
    if (m_focusLossHeld && m_settleUntil == 0) {
        m_focusLossHeld = false;
        if (m_window && !(SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS)) PushFocusLoss(out);
    }
}

void SdlDisplay::PushFocusLoss(std::vector<Msg>& out) {
    out.push_back({WM_ACTIVATE, MakeWParam(WA_INACTIVE, 0), 0});
    out.push_back({WM_ACTIVATEAPP, 0, 0});
}

void SdlDisplay::Repaint(std::vector<Msg>& out) {
    // What the window showed is gone (a new window surface, an expose, a new frame): the next
    // present draws the whole picture, and the repaint brings it.
    m_drawnValid = false;
    out.push_back({WM_PAINT, 0, 0});
}

namespace {

unsigned MouseKeyFlags() {
    const Uint32 b = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mod = SDL_GetModState();
    unsigned f = 0;
    if (b & SDL_BUTTON_LMASK) f |= MK_LBUTTON;
    if (b & SDL_BUTTON_RMASK) f |= MK_RBUTTON;
    if (mod & KMOD_SHIFT) f |= MK_SHIFT;
    if (mod & KMOD_CTRL) f |= MK_CONTROL;
    return f;
}

}  // namespace

void SdlDisplay::Translate(const SDL_Event& e, std::vector<Msg>& out) {
    const int originY = ClientOriginY();
    switch (e.type) {
        // The close of the window is its WM_CLOSE; SDL's quit event after it is no second request.
        case SDL_QUIT: break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: out.push_back({WM_CLOSE, 0, 0}); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN: Repaint(out); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // The loss held back was the window manager's as it framed the window anew:
                    // the program never lost the focus.
                    if (m_focusLossHeld) {
                        m_focusLossHeld = false;
                        break;
                    }
                    out.push_back({WM_ACTIVATE, MakeWParam(WA_ACTIVE, 0), 0});
                    out.push_back({WM_ACTIVATEAPP, 1, 0});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A window manager takes the focus away for a moment when it adds or
                    // removes the frame: while a placement settles, the loss waits.
                    if (m_settleUntil != 0) {
                        m_focusLossHeld = true;
                        break;
                    }
                    PushFocusLoss(out);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: out.push_back({WM_SYSCOMMAND, SC_MINIMIZE, 0}); break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // The program answers a maximise with its own full screen.
                    if (m_window) SDL_RestoreWindow(m_window);
                    out.push_back({WM_SYSCOMMAND, SC_MAXIMIZE, 0});
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    out.push_back({WM_SYSCOMMAND, SC_RESTORE, 0});
                    Repaint(out);
                    break;
                case SDL_WINDOWEVENT_MOVED: SettlePlacement(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // A size the program did not set came from the window manager: the whole
                    // desktop (its full screen) is a maximise, anything else is undone, where
                    // the window now is. Either way the window surface is new.
                    const int w = e.window.data1, h = e.window.data2;
                    if (m_window && (w != m_placement.client.Width() || h != m_placement.client.Height() + originY)) {
                        const Size desktop = DesktopSize();
                        if (w >= desktop.w && h >= desktop.h) out.push_back({WM_SYSCOMMAND, SC_MAXIMIZE, 0});
                        else RestoreWindowSize();
                    }
                    Repaint(out);
                    break;
                }
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const unsigned vk = VirtualKeyFromSdl(e.key.keysym.sym);
            if (!vk) break;
            const bool down = e.type == SDL_KEYDOWN;
            const bool sys = vk == VK_MENU || (e.key.keysym.mod & KMOD_ALT);
            const uint32_t id = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
            uint32_t l = 1 | (static_cast<uint32_t>(e.key.keysym.scancode) & 0xFF) << 16;
            if (e.key.repeat) l |= 1u << 30;
            if (!down) l |= 3u << 30;
            out.push_back({id, vk, static_cast<LPARAM>(l)});
            break;
        }
        case SDL_MOUSEMOTION: {
            if (IsOnMenuBar(e.motion.x, e.motion.y))
                m_menu.SetHover(m_menu.HitTest({e.motion.x, e.motion.y}));
            else
                m_menu.SetHover(0);
            out.push_back({WM_MOUSEMOVE, MouseKeyFlags(), MakeLParam(e.motion.x, e.motion.y - originY)});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (IsOnMenuBar(e.button.x, e.button.y) || (!down && m_menuPressed)) {
                // The menu bar takes its own clicks: the command goes out when the button is
                // released over the item it was pressed on.
                const int id = IsOnMenuBar(e.button.x, e.button.y) ? m_menu.HitTest({e.button.x, e.button.y}) : 0;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    if (down)
                        m_menuPressed = id;
                    else {
                        if (id && id == m_menuPressed) out.push_back({WM_COMMAND, static_cast<WPARAM>(id), 0});
                        m_menuPressed = 0;
                    }
                }
                break;
            }
            uint32_t id = 0;
            if (e.button.button == SDL_BUTTON_LEFT) id = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            if (e.button.button == SDL_BUTTON_RIGHT) id = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            if (id) out.push_back({id, MouseKeyFlags(), MakeLParam(e.button.x, e.button.y - originY)});
            break;
        }
        case SDL_MOUSEWHEEL: {
            int dy = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            if (dy == 0) break;
            // The wheel message names the pointer on the desktop: the window's own pointer (SDL's
            // global one lags behind moves that are not a device's motion) plus its place.
            int mx = 0, my = 0, wx = 0, wy = 0;
            SDL_GetMouseState(&mx, &my);
            if (m_window) SDL_GetWindowPosition(m_window, &wx, &wy);
            out.push_back({WM_MOUSEWHEEL, MakeWParam(MouseKeyFlags(), static_cast<unsigned>(dy * kWheelDelta)),
                           MakeLParam(wx + mx, wy + my)});
            break;
        }
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_TEXTEDITING_EXT:
            if (m_textInput) m_textInput->Queue(e, out);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The textures are gone: the next present reports the loss, and a repaint refills them.
            m_lost = true;
            out.push_back({WM_PAINT, 0, 0});
            break;
        default: break;
    }
}

}  // namespace platform
