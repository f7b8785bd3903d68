#pragma once

// The display update of the story screen, run by the frame tick at most every 33 ms: sound
// fades, the effect queue, the prompt-icon animation and the publishing of what changed.
void UpdateDisplay();

// Each prompt-icon cell is shown this long (from the last cell to the first).
inline constexpr unsigned kPromptCellMs = 66;
