/*
 * Builds the message window table and the backlog window, and finds windows by index. Lookups are
 * checked against the table, so a bad index gives null instead of a stray read. Creating the table
 * destroys the windows of the old one, and pointers taken from it die with them.
 */
#include <cstring>

#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgPlate.h"
#include "story/present/text/TextState.h"

// The length is bounded by the array, so an action that fills it without a terminator is still
// read in bounds.
std::string_view WindowButton::Action() const { return {m_szAction, strnlen(m_szAction, sizeof m_szAction)}; }

WindowButton& MessageWindow::AppendButton() {
    std::unique_ptr<WindowButton>* slot = &m_pButtons;
    while (*slot) slot = &(*slot)->m_pNextButton;
    *slot = std::make_unique<WindowButton>();
    return **slot;
}

void MessageWindow::FreeButtons() {
    // Unlinked one by one so that a long chain never recurses deeply.
    while (m_pButtons) m_pButtons = std::move(m_pButtons->m_pNextButton);
}

MessageWindow* MsgWindow(int index) {
    if (index < 0 || static_cast<size_t>(index) >= g_apMsgWindow.size()) return nullptr;
    return g_apMsgWindow[static_cast<size_t>(index)].get();
}

MessageWindow* MsgCurrentWindow() { return MsgWindow(g_nCurrentWindow); }

void MsgCreateWindows(int count) {
    std::vector<std::unique_ptr<MessageWindow>> table;
    for (int i = 0; i < count; ++i) {
        table.push_back(std::make_unique<MessageWindow>());
        table.back()->m_nState = WND_CLOSED;
    }
    // The new table is complete before it replaces the old one. A count of 0 leaves it empty, and
    // MsgWindow(0) then returns null.
    g_apMsgWindow = std::move(table);
    g_nCurrentWindow = 0;
}

void MsgCreateBacklogWindow() {
    auto w = std::make_unique<MessageWindow>();
    w->m_nWidth = 1280;
    w->m_nHeight = 720;
    w->m_nTintLevel = 32;
    w->m_nOriginX = w->m_nCursorX = 30;
    w->m_nOriginY = w->m_nCursorY = 24;
    w->m_nColumnGap = 0;
    w->m_nLineGap = 3;
    w->m_nColumns = 24;
    w->m_nLines = 20;
    g_apBacklogWindow = std::move(w);
    for (auto& b : g_apBacklogButton) b = WindowButton{};
}
