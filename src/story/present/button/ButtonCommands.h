#pragma once
#include "story/script/CommandTable.h"

class IButtonSeams;

// The script buttons and the bar gauges of the story screen.
void Cmd_btn();
void Cmd_btnset();
void Cmd_btnreset();
void Cmd_btnon();
void Cmd_btnoff();
void Cmd_btnenable();
void Cmd_btndisable();
void Cmd_rbtn();
void Cmd_gg();
void Cmd_ggon();
void Cmd_ggoff();

// The commands of this subsystem by word.
std::span<const CommandBinding> ButtonCommandTable();
void RegisterButtonCommands();
// The captions' colours for the composition: the text colours "fnt" sets.
IButtonSeams& ScriptButtonCaptionSeams();

// The input of a button wait. A press marks the button under the cursor pressed; a release on
// one stores its index in "reg" and ends the wait. The picture is recomposed when a state
// changed.
void MsgScriptButtonClick(int pressOnly);
// A right click in a button wait: the right-click value into "reg" and the wait ended; 1 when
// it did, 0 while the value is -1.
int MsgScriptButtonCancel();
// True when a button wait can end: a button is visible, or a right click gives a value.
bool ScriptButtonWaitCanEnd();

// Draws gauge n by its direction on the scene layer and the composed screen (direction 0: the
// bar for its value; 1 to 3: nothing) and marks it shown; another direction is reported.
void ShowGauge(int n);
// Draws every shown gauge by its direction on the scene layer alone (the loading of a save
// slot, after the scene is composed); another direction is reported.
void DrawShownGauges();
// Copies the rectangle of every shown horizontal gauge from the scene layer to the composed
// screen (the hover's recomposition, which starts from the layer under the gauges).
void CopyShownGaugesToScreen();
