/*
 * Draws a modal message box into a 1280x720 picture in memory and runs it until an answer is
 * known. The constructor fixes the whole layout; after that, window messages change only focus,
 * hover and press, and a changed flag tells the loop to redraw. The loop copies the stored picture
 * first, paints the box over a fresh copy for each redraw, uploads it, and puts the saved picture
 * back at the end. The entry points differ in where the box appears: over the window already open,
 * or in a temporary one cut to the box's frame.
 */
#include "platform/DrawnMessageBox.h"

#include <algorithm>
#include <cstring>

#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"

namespace platform {

namespace {

constexpr int kEm = 20;
constexpr int kPadding = 16;
constexpr int kTitleHeight = 30;
constexpr int kLineGap = 6;
constexpr int kMaxTextWidth = 800;
constexpr int kMinBoxWidth = 320;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 32;
constexpr int kButtonGap = 12;

// Colours are 0xRRGGBB; PutPixel splits them into B, G, R byte order, so kTitle is stored as 7F,
// 3F, 1F, FF.
constexpr uint32_t kBorder = 0x404040;
constexpr uint32_t kTitle = 0x1F3F7F;
constexpr uint32_t kTitleText = 0xFFFFFF;
constexpr uint32_t kBody = 0xF0F0F0;
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kButtonFace = 0xE1E1E1;
constexpr uint32_t kButtonHover = 0xE5F1FB;
constexpr uint32_t kButtonPressed = 0xCCE4F7;
constexpr uint32_t kButtonEdge = 0xADADAD;
constexpr uint32_t kFocusEdge = 0x0078D7;

// Pixels outside the picture are dropped, so glyphs may run over an edge. The buffer itself must
// already hold kVirtualW * kVirtualH * 4 bytes, as its size is not checked here.
void PutPixel(std::vector<uint8_t>& picture, int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= kVirtualW || y >= kVirtualH) return;
    uint8_t* p = &picture[(static_cast<size_t>(y) * kVirtualW + static_cast<size_t>(x)) * 4];
    p[0] = static_cast<uint8_t>(rgb);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb >> 16);
    p[3] = 0xFF;
}

// Right and bottom are exclusive. Clipping first keeps the loops from walking over pixels PutPixel
// would reject.
void FillRect(std::vector<uint8_t>& picture, const Rect& r, uint32_t rgb) {
    const Rect c = Intersect(r, Rect{0, 0, kVirtualW, kVirtualH});
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) PutPixel(picture, x, y, rgb);
}

// The four strips lie inside r, so a thicker frame grows inwards and never covers a neighbour.
void FrameRect(std::vector<uint8_t>& picture, const Rect& r, int thickness, uint32_t rgb) {
    FillRect(picture, {r.left, r.top, r.right, r.top + thickness}, rgb);
    FillRect(picture, {r.left, r.bottom - thickness, r.right, r.bottom}, rgb);
    FillRect(picture, {r.left, r.top, r.left + thickness, r.bottom}, rgb);
    FillRect(picture, {r.right - thickness, r.top, r.right, r.bottom}, rgb);
}

// Calls f(code, bytes) for each Shift-JIS character of s.
template <typename F>
void ForEachChar(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // A lead byte at the very end of the text has no partner and is passed on as a single
        // byte, so nothing is read past the end.
        if (IsCp932Lead(b) && i + 1 < s.size()) {
            f(static_cast<uint32_t>(b) << 8 | static_cast<unsigned char>(s[i + 1]), s.substr(i, 2));
            i += 2;
        } else {
            f(static_cast<uint32_t>(b), s.substr(i, 1));
            ++i;
        }
    }
}

}  // namespace

// Only the low four bits choose the buttons. Any other set falls back to a lone OK, whose cancel
// answer is IDOK, so Escape then answers the same as the button.
BoxButtons ButtonsForFlags(unsigned flags) {
    switch (flags & 0xF) {
        case MB_OKCANCEL: return {{{"OK", IDOK}, {Utf8ToCp932("キャンセル"), IDCANCEL}}, 0, IDCANCEL};
        case MB_YESNO: return {{{Utf8ToCp932("はい"), IDYES}, {Utf8ToCp932("いいえ"), IDNO}}, 0, IDNO};
        default: return {{{"OK", IDOK}}, 0, IDOK};
    }
}

DrawnMessageBox::DrawnMessageBox(std::string_view captionSjis, std::string_view textSjis, unsigned flags, IFontEngine* fonts)
    : m_choice(ButtonsForFlags(flags)), m_caption(captionSjis) {
    // Without a font m_metrics keeps its defaults, TextWidth gives 0 and DrawText draws nothing,
    // but the frame and buttons are still laid out and usable.
    if (fonts) {
        LOGFONT lf;
        // A negative height asks for the em size rather than the cell height, as in GDI.
        lf.lfHeight = -kEm;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        const std::string face = Utf8ToCp932("ＭＳ ゴシック");
        std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
        m_font = fonts->CreateFont(lf);
        if (m_font) m_metrics = m_font->Metrics();
    }
    // Draw computes the same line height again; the two must stay equal or the text no longer fits
    // the space reserved here.
    const int lineHeight = std::max(m_metrics.height, kEm) + kLineGap;
    m_lines = BreakLines(textSjis, kMaxTextWidth);
    // The caption is measured too because it is not wrapped: a long one widens the box.
    int textW = TextWidth(m_caption);
    for (const Line& l : m_lines) textW = std::max(textW, l.width);
    const int n = static_cast<int>(m_choice.buttons.size());
    const int buttonsW = n * kButtonWidth + (n - 1) * kButtonGap;
    // Two buttons need 2 * 110 + 12 = 232, or 264 with padding, so a short text gets the minimum
    // width of 320.
    const int width = std::max({kMinBoxWidth, textW + 2 * kPadding, buttonsW + 2 * kPadding});
    const int textH = static_cast<int>(m_lines.size()) * lineHeight;
    // With one text line of 26 this is 30 + 16 + 26 + 16 + 32 + 16 = 136, which puts a 320 wide
    // frame at (480, 292).
    const int height = kTitleHeight + kPadding + textH + kPadding + kButtonHeight + kPadding;
    m_frame = Rect::FromXYWH((kVirtualW - width) / 2, (kVirtualH - height) / 2, width, height);
    m_titleBar = {m_frame.left, m_frame.top, m_frame.right, m_frame.top + kTitleHeight};
    m_textOrigin = {m_frame.left + kPadding, m_titleBar.bottom + kPadding};
    // The button row is centred as a block: in a 320 wide frame at 480, two buttons start at 524
    // and 646.
    const int bx = m_frame.left + (width - buttonsW) / 2;
    const int by = m_frame.bottom - kPadding - kButtonHeight;
    for (int i = 0; i < n; ++i)
        m_buttonRects.push_back(Rect::FromXYWH(bx + i * (kButtonWidth + kButtonGap), by, kButtonWidth, kButtonHeight));
    m_focus = m_choice.defaultIndex;
}

// A character whose widths the font cannot give counts as zero.
int DrawnMessageBox::TextWidth(std::string_view sjis) const {
    if (!m_font) return 0;
    int w = 0;
    ForEachChar(sjis, [&](uint32_t code, std::string_view) {
        CharABC abc;
        if (m_font->GetCharABCWidths(code, abc)) w += abc.abcA + abc.abcB + abc.abcC;
    });
    return w;
}

// Starts with one line, so an empty text still takes up a row. Dropping '\r' makes CR LF a single
// break.
std::vector<DrawnMessageBox::Line> DrawnMessageBox::BreakLines(std::string_view text, int maxWidth) const {
    std::vector<Line> lines(1);
    ForEachChar(text, [&](uint32_t code, std::string_view bytes) {
        if (code == '\r') return;
        if (code == '\n') {
            lines.emplace_back();
            return;
        }
        int advance = 0;
        CharABC abc;
        if (m_font && m_font->GetCharABCWidths(code, abc)) advance = abc.abcA + abc.abcB + abc.abcC;
        // Wrapping is by character, not by word. With advances of 20, forty characters fill 800
        // exactly and the next one starts a new line. The test for an empty line lets a character
        // wider than the limit stand alone instead of leaving a blank line before it.
        if (!lines.back().sjis.empty() && lines.back().width + advance > maxWidth) lines.emplace_back();
        lines.back().sjis += bytes;
        lines.back().width += advance;
    });
    return lines;
}

void DrawnMessageBox::DrawText(std::vector<uint8_t>& picture, std::string_view sjis, Point pen, uint32_t rgb) const {
    if (!m_font) return;
    // pen.y is the top of the line; glyphs hang from the baseline, with g.top counted upwards from
    // it.
    const int baseline = pen.y + m_metrics.ascent;
    MonoGlyph g;
    ForEachChar(sjis, [&](uint32_t code, std::string_view) {
        CharABC abc;
        const bool known = m_font->GetCharABCWidths(code, abc);
        if (m_font->RenderMono(code, g))
            for (int y = 0; y < g.rows; ++y)
                for (int x = 0; x < g.width; ++x)
                    if (g.bits[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)])
                        PutPixel(picture, pen.x + g.left + x, baseline - g.top + y, rgb);
        // Advances by the same sum TextWidth adds up, which keeps measured and drawn text in step
        // for centring.
        pen.x += known ? abc.abcA + abc.abcB + abc.abcC : g.advance;
    });
}

std::optional<size_t> DrawnMessageBox::HitTest(Point p) const {
    for (size_t i = 0; i < m_buttonRects.size(); ++i)
        if (m_buttonRects[i].Contains(p)) return i;
    return std::nullopt;
}

void DrawnMessageBox::Move(int step) {
    const int n = static_cast<int>(m_choice.buttons.size());
    // Adding n keeps the remainder from going negative: from button 0 of 2, a step of -1 gives (0
    // - 1 + 2) % 2 = 1. A lone button keeps the focus.
    m_focus = static_cast<size_t>((static_cast<int>(m_focus) + step + n) % n);
    m_changed = true;
}

std::optional<int> DrawnMessageBox::Handle(const Msg& m, const PresentLayout& layout) {
    const auto toPicture = [&](LPARAM l) {
        // Undoes the stretch of the picture: with dest 1920x1080 at the origin, client point (960,
        // 540) becomes (640, 360). The minimum of 1 avoids a division by zero for an empty dest.
        const int w = std::max(layout.dest.Width(), 1);
        const int h = std::max(layout.dest.Height(), 1);
        return Point{(XFromLParam(l) - layout.dest.left) * kVirtualW / w, (YFromLParam(l) - layout.dest.top) * kVirtualH / h};
    };
    switch (m.id) {
        case WM_CLOSE: return m_choice.cancelAnswer;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of a system command's wParam internally, so they are
            // masked off before comparing.
            if ((m.wParam & 0xFFF0) == SC_CLOSE) return m_choice.cancelAnswer;
            break;
        case WM_KEYDOWN:
            switch (m.wParam) {
                case VK_RETURN: return m_choice.buttons[m_focus].answer;
                case VK_ESCAPE: return m_choice.cancelAnswer;
                case VK_LEFT: Move(-1); break;
                case VK_RIGHT:
                case VK_TAB: Move(1); break;
                default: break;
            }
            break;
        case WM_MOUSEMOVE: {
            const auto hit = HitTest(toPicture(m.lParam));
            // Marks a change only when the pointer enters or leaves a button, so plain mouse
            // movement causes no redraw.
            if (hit != m_hover) {
                m_hover = hit;
                m_changed = true;
            }
            break;
        }
        case WM_LBUTTONDOWN: {
            // A press beside the buttons clears m_pressed and leaves the focus where it was.
            m_pressed = HitTest(toPicture(m.lParam));
            m_hover = m_pressed;
            if (m_pressed) m_focus = *m_pressed;
            m_changed = true;
            break;
        }
        case WM_LBUTTONUP: {
            const auto hit = HitTest(toPicture(m.lParam));
            // Copied before the reset, since the comparison below needs it. Testing hit as well
            // matters because two empty optionals compare equal, and a click on the background
            // would otherwise count.
            const auto pressed = m_pressed;
            m_pressed.reset();
            m_changed = true;
            // A click answers when the button is let go over the button it went down on.
            if (hit && hit == pressed) return m_choice.buttons[*hit].answer;
            break;
        }
        default: break;
    }
    return std::nullopt;
}

bool DrawnMessageBox::TakeChanged() {
    const bool c = m_changed;
    m_changed = false;
    return c;
}

void DrawnMessageBox::Draw(std::vector<uint8_t>& picture) const {
    FillRect(picture, m_frame, kBody);
    FillRect(picture, m_titleBar, kTitle);
    // The border comes last because the body and title bar fill the frame up to its edges.
    FrameRect(picture, m_frame, 1, kBorder);
    const int titleTextY = m_titleBar.top + (kTitleHeight - std::max(m_metrics.height, 1)) / 2;
    DrawText(picture, m_caption, {m_frame.left + 10, titleTextY}, kTitleText);
    const int lineHeight = std::max(m_metrics.height, kEm) + kLineGap;
    for (size_t i = 0; i < m_lines.size(); ++i)
        DrawText(picture, m_lines[i].sjis, {m_textOrigin.x, m_textOrigin.y + static_cast<int>(i) * lineHeight}, kText);
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        const Rect& r = m_buttonRects[i];
        // An empty optional equals no index. Pressed wins over hover, so a held button keeps its
        // pressed face while the pointer is dragged off it.
        const uint32_t face = m_pressed == i ? kButtonPressed : m_hover == i ? kButtonHover : kButtonFace;
        FillRect(picture, r, face);
        if (i == m_focus)
            FrameRect(picture, r, 2, kFocusEdge);
        else
            FrameRect(picture, r, 1, kButtonEdge);
        const std::string& label = m_choice.buttons[i].labelSjis;
        const int w = TextWidth(label);
        DrawText(picture, label, {r.left + (r.Width() - w) / 2, r.top + (r.Height() - m_metrics.height) / 2}, kText);
    }
}

namespace {

// The box on the display until the player answers or `wait` ends it; `layout` places the
// picture in the client area.
int RunBox(IDisplay& display, DrawnMessageBox& box, const PresentLayout& layout, const BoxWait& wait) {
    const PixelView stored = display.StoredPicture();
    // A private copy is needed because each upload overwrites the stored picture. It stays black
    // when there is no valid stored picture of full size.
    std::vector<uint8_t> under(static_cast<size_t>(kVirtualW) * kVirtualH * 4, 0);
    if (stored.IsValid() && stored.width == kVirtualW && stored.height == kVirtualH)
        for (int y = 0; y < kVirtualH; ++y)
            std::memcpy(&under[static_cast<size_t>(y) * kVirtualW * 4], stored.pixels + static_cast<size_t>(y) * static_cast<size_t>(stored.pitch),
                        static_cast<size_t>(kVirtualW) * 4);
    const Rect frame = box.Frame();

    std::vector<uint8_t> canvas;
    // Draws the box (or the picture without it) and shows it; a lost renderer is rebuilt and
    // given the whole picture again.
    const auto show = [&](const std::vector<uint8_t>& pixels, bool whole) {
        const PixelView view{pixels.data(), kVirtualW * 4, kVirtualW, kVirtualH};
        const Rect all{0, 0, kVirtualW, kVirtualH};
        display.UploadPicture(view, whole ? all : frame, whole ? Point{0, 0} : Point{frame.left, frame.top});
        PresentLayout l = layout;
        // An empty dirty rectangle means everything changed.
        l.dirty = whole ? Rect{} : frame;
        if (display.Present(l) == PresentResult::Lost && display.ResetPresenter()) {
            display.UploadPicture(view, all, {0, 0});
            l.dirty = {};
            display.Present(l);
        }
    };
    const auto drawBox = [&](bool whole) {
        // Starting from the clean picture each time removes the previous look of the box.
        canvas = under;
        box.Draw(canvas);
        show(canvas, whole);
    };
    drawBox(false);

    std::vector<Msg> msgs;
    std::optional<int> answer;
    while (!answer) {
        if (!wait()) {
            answer = box.CancelAnswer();
            break;
        }
        // PollEvents appends, so old messages would be handled twice without this.
        msgs.clear();
        display.PollEvents(msgs);
        bool repaint = false;
        for (const Msg& m : msgs) {
            if (m.id == WM_PAINT) repaint = true;
            answer = box.Handle(m, layout);
            // Messages after the one that answered are dropped.
            if (answer) break;
        }
        if (answer) break;
        // TakeChanged stands first so that its flag is cleared even when a paint request forces
        // the redraw anyway. A paint request sends the whole picture, a changed look only the
        // frame.
        if (box.TakeChanged() || repaint) drawBox(repaint);
    }
    show(under, false);
    // The loop is left only with an answer set, so the dereference is valid.
    return *answer;
}

}  // namespace

int RunDrawnMessageBox(IDisplay& display, IFontEngine* fonts, std::string_view captionSjis, std::string_view textSjis,
                       unsigned flags, const BoxWait& wait) {
    DrawnMessageBox box(captionSjis, textSjis, flags, fonts);
    PresentLayout layout = display.LastLayout();
    // Before the first present the last layout has an empty dest; the picture is then placed
    // unscaled at the client origin.
    if (layout.dest.IsEmpty()) layout.dest = {0, 0, kVirtualW, kVirtualH};
    return RunBox(display, box, layout, wait);
}

std::optional<int> ShowDrawnMessageBox(IDisplay& display, IFontEngine* fonts, std::string_view captionSjis,
                                       std::string_view textSjis, unsigned flags, const BoxWait& wait) {
    if (display.IsWindowOpen()) {
        // A box in a hidden window (the program is starting) would wait for an answer nobody
        // can give.
        const bool hidden = !display.IsVisible();
        if (hidden) display.ShowWindow(ShowCmd::Show);
        display.Raise();
        std::optional<int> answer;
        // The answer stays empty when no presenter can be created, and a window shown for the box
        // is still hidden again.
        if (display.CreatePresenter()) answer = RunDrawnMessageBox(display, fonts, captionSjis, textSjis, flags, wait);
        if (hidden) display.ShowWindow(ShowCmd::Hide);
        return answer;
    }
    // The box is built before its window because the frame decides the client size.
    DrawnMessageBox box(captionSjis, textSjis, flags, fonts);
    const Rect frame = box.Frame();
    const auto placeOn = [&frame](Size desktop) {
        WindowPlacement p;
        // A third of the free height goes above the box: 320x136 on a 1920x1080 desktop lands at
        // (800, 314).
        p.client = Rect::FromXYWH((desktop.w - frame.Width()) / 2, (desktop.h - frame.Height()) / 3, frame.Width(),
                                  frame.Height());
        p.captioned = true;
        p.topmost = true;
        return p;
    };
    const Size desktop = display.DesktopSize();
    display.SetMenuShown(false);
    if (!display.OpenWindow(captionSjis, placeOn(desktop))) return std::nullopt;
    // The desktop may be known only once the display is up.
    if (const Size now = display.DesktopSize(); !(now == desktop)) display.PlaceWindow(placeOn(now));
    display.ShowWindow(ShowCmd::Show);
    display.Raise();
    std::optional<int> answer;
    // The picture is drawn 1:1 with the box's frame at the window's origin.
    const PresentLayout layout{Rect::FromXYWH(-frame.left, -frame.top, kVirtualW, kVirtualH), false, {}};
    // The negative dest origin also makes mouse positions come out right: with the frame at (480,
    // 292), client point (44, 88) maps to (524, 380) in the picture.
    if (display.CreatePresenter()) answer = RunBox(display, box, layout, wait);
    display.CloseWindow();
    return answer;
}

}  // namespace platform
