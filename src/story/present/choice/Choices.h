#pragma once
#include "story/script/StorySeams.h"
#include <string_view>

#include "story/present/choice/ChoiceTable.h"
#include "story/present/window/MsgSeams.h"

struct MessageWindow;

// A choice line ("/first/second//"): lays the choices out in the current window, draws them
// and waits in PND_SLCT.
void BeginChoiceLine(std::string_view lineSjis);

// Draws every choice of the table (the highlighted one in the text colour, the others grey),
// showing the window first when the player had hidden it.
void MsgDrawChoices(MessageWindow& window, int source, int publish);
// Moves the highlight from choice old to choice next (either may be -1); the new choice's
// screen rectangle (left, top, right, bottom, inclusive) goes to out when given.
void MsgSetChoiceHighlight(MessageWindow& window, int old, int next, int* out);
// The screen rectangle of choice i of the window, inclusive (left, top, right, bottom).
void ChoiceScreenRect(const MessageWindow& window, int i, int out[4]);

// Takes the highlighted choice when the cursor lies on it; 1 when there is no highlight, else 0.
int MsgChoiceClick(MessageWindow& window);
// The cursor glides to the first choice (the latter only while a selection runs).
void PlaceCursorOnFirstChoice();
void PlaceCursorIfSelecting();

// ---- Entry points for the story screen's input handlers.
// The left click of a selection on the current window (MsgChoiceClick); 1 with no highlight.
int ChoiceOnClick();
// Hover: in a selection, with the current window not hidden by the player, the choice under
// the cursor becomes the highlight; none under it removes the highlight.
void ChoiceHover();

// The interpreter's choice seam: BeginChoiceLine.
IChoices& ChoiceStorySeam();
// The choices' part of the message windows' seams: MsgDrawChoices on the current window.
IMsgChoices& ChoiceMsgSeam();
