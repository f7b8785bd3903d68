/*
 * Forwards the story input's questions and actions to the choices and the backlog, and holds no
 * state of its own. The bounds of the choice table are applied here, and a highlight change
 * without a current window is dropped.
 */
#include "story/present/choice/ChoiceBacklogInputSeams.h"

#include "story/present/backlog/BacklogView.h"
#include "story/present/choice/Choices.h"
#include "story/present/window/MessageWindow.h"

int ChoiceBacklogInputSeams::ChoiceCount() { return g_nChoiceCount < kChoiceSlots ? g_nChoiceCount : kChoiceSlots; }

int ChoiceBacklogInputSeams::ChoiceHighlight() { return g_nChoiceHighlight; }

// Gives left, top, width and height as stored, relative to the window, unlike ChoiceScreenRect
// with its screen edges. A bad index leaves rect unwritten.
bool ChoiceBacklogInputSeams::ChoiceRect(int index, int rect[4]) {
    if (index < 0 || index >= ChoiceCount()) return false;
    const Choice& c = g_aChoice[static_cast<size_t>(index)];
    rect[0] = c.m_nX;
    rect[1] = c.m_nY;
    rect[2] = c.m_nWidth;
    rect[3] = c.m_nHeight;
    return true;
}

void ChoiceBacklogInputSeams::SetChoiceHighlight(int oldIndex, int newIndex, int* outLTRB) {
    if (MessageWindow* w = MsgCurrentWindow()) MsgSetChoiceHighlight(*w, oldIndex, newIndex, outLTRB);
}

void ChoiceBacklogInputSeams::ChoiceClick() { ChoiceOnClick(); }

// The leading colons reach the free function; without them the method would call itself forever.
void ChoiceBacklogInputSeams::PlaceCursorOnFirstChoice() { ::PlaceCursorOnFirstChoice(); }

int ChoiceBacklogInputSeams::BacklogButtonClick(int pressOnly) { return ::BacklogButtonClick(pressOnly); }

void ChoiceBacklogInputSeams::BacklogReplayVoiceAtCursor() { BacklogVoiceClick(); }

void ChoiceBacklogInputSeams::BacklogLeave() { ::BacklogLeave(); }

void ChoiceBacklogInputSeams::BacklogOpenPage(bool last) { BacklogOnNavigate(last ? kNavBacklogLast : kNavBacklogFirst); }

void ChoiceBacklogInputSeams::BacklogHover() { ::BacklogHover(); }

void ChoiceBacklogInputSeams::OnWheel(platform::WPARAM wheel) { MsgOnWheel(static_cast<uint32_t>(wheel)); }
