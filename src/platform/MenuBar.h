#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

// Menu command ids of the window's menu.
enum : int {
    IDM_VERSION = 111,
    IDM_BACK_TO_TITLE = 112,
    IDM_EXIT = 113,
    IDM_WEB_SITE = 33001,
};

inline constexpr int kMenuBarHeight = 20;

// The window's menu bar, drawn by the program itself: a strip of items that each post their
// command when clicked; a greyed item does nothing. Above the picture in the window mode, over
// its top edge in full screen while shown.
class CMenuBar {
public:
    struct Item {
        int id;
        std::string label;
        bool enabled;
        int x;  // left edge in the bar
        int w;
    };

    CMenuBar();
    // The command of the enabled item under a point of the bar, 0 for none.
    int HitTest(Point inBar) const;
    void EnableItem(int id, bool enabled);
    bool IsEnabled(int id) const;
    const std::vector<Item>& Items() const { return m_items; }
    void SetHover(int id) {
        if (id != m_hover) m_changed = true;
        m_hover = id;
    }
    // Draws the bar into 32-bit B, G, R, A pixels of width x kMenuBarHeight at pitch bytes.
    void Render(std::span<uint8_t> pixels, int width, int pitch) const;
    // True when the look changed since the last call (the back end then redraws its strip).
    bool Changed() const { return m_changed; }
    bool TakeChanged() {
        const bool c = m_changed;
        m_changed = false;
        return c;
    }

private:
    std::vector<Item> m_items;
    int m_hover = 0;
    bool m_changed = true;
};

}  // namespace platform
