#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Display.h"
#include "platform/FontEngine.h"
#include "platform/Geometry.h"
#include "platform/Msg.h"

namespace platform {

// The buttons a message box's flags ask for, left to right, with the answer each gives; the
// default button has the focus first, and Escape or a close request gives the cancel answer.
struct BoxButton {
    std::string labelSjis;
    int answer = 0;
};
struct BoxButtons {
    std::vector<BoxButton> buttons;
    size_t defaultIndex = 0;
    int cancelAnswer = 0;
};
BoxButtons ButtonsForFlags(unsigned flags);

// A message box the program draws itself (the system's boxes take no keys without a window
// manager and cannot be closed from the program): the caption, the text (broken at its line ends and wrapped to the box) and the buttons,
// centred on the 1280x720 picture. It is laid out once; Handle() takes the window's messages
// and gives the answer once the player chose one. Without fonts the text is left out.
class DrawnMessageBox {
public:
    DrawnMessageBox(std::string_view captionSjis, std::string_view textSjis, unsigned flags, IFontEngine* fonts);

    Rect Frame() const { return m_frame; }  // in picture coordinates
    size_t ButtonCount() const { return m_choice.buttons.size(); }
    Rect ButtonRect(size_t i) const { return m_buttonRects[i]; }
    size_t Focus() const { return m_focus; }
    int CancelAnswer() const { return m_choice.cancelAnswer; }
    // The button under a picture point, or none.
    std::optional<size_t> HitTest(Point picture) const;

    // One window message; `layout` places the picture in the client area (mouse positions are
    // client coordinates). A close request counts as the cancel answer.
    std::optional<int> Handle(const Msg& m, const PresentLayout& layout);
    // True once after the look changed (hover, focus, press).
    bool TakeChanged();

    // Draws the box into a 1280x720 B, G, R, A picture.
    void Draw(std::vector<uint8_t>& picture) const;

private:
    struct Line {
        std::string sjis;
        int width = 0;
    };
    std::vector<Line> BreakLines(std::string_view textSjis, int maxWidth) const;
    int TextWidth(std::string_view sjis) const;
    void DrawText(std::vector<uint8_t>& picture, std::string_view sjis, Point pen, uint32_t rgb) const;
    void Move(int step);

    BoxButtons m_choice;
    std::unique_ptr<IFont> m_font;
    FontMetrics m_metrics;
    std::string m_caption;
    std::vector<Line> m_lines;
    Rect m_frame;
    Rect m_titleBar;
    Point m_textOrigin;
    std::vector<Rect> m_buttonRects;
    size_t m_focus = 0;
    std::optional<size_t> m_hover;
    std::optional<size_t> m_pressed;
    bool m_changed = false;
};

// Called between the rounds of the window's events: it should block until an event comes or a
// short while passed, and answer false when the box must close at once (the program is
// ending), which gives the cancel answer.
using BoxWait = std::function<bool()>;

// Shows the box over the window's current picture and waits for the answer. The picture under
// the box is put back afterwards. Needs an open window with its presenter.
int RunDrawnMessageBox(IDisplay& display, IFontEngine* fonts, std::string_view captionSjis, std::string_view textSjis,
                       unsigned flags, const BoxWait& wait);

// A box the player can answer wherever the program is: in the game window when it is open (a
// hidden one is shown for the box and hidden again), else in a window of the box's own size,
// titled with the caption, centred on the desktop and closed afterwards. Either window is
// raised, so that it takes the keys. nullopt when no window could show it.
std::optional<int> ShowDrawnMessageBox(IDisplay& display, IFontEngine* fonts, std::string_view captionSjis,
                                       std::string_view textSjis, unsigned flags, const BoxWait& wait);

}  // namespace platform
