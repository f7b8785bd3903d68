#pragma once

// Marks the current script position (file, section, position label) read up to the current
// line; a mark never decreases.
void MarkRead();
// Whether the current line has not been read past before: marks it, then its number is not below
// the read mark of its position. Skipping of read text only stops here.
bool CurrentLineUnread();
// "save\readal.dat": MarkRead, then every mark in list order.
void SaveReadMarks();
// Reads the file into g_pReadMarks; a missing file is created empty.
void LoadReadMarks();
// Forgets the cached mark node (after the list was emptied or refilled).
void ForgetCachedReadMark();
