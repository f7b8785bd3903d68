#pragma once

// Marks the current script position (file, section, position label) read up to the current
// line; a mark never decreases.
void MarkRead();
// "save\readal.dat": MarkRead, then every mark in list order.
void SaveReadMarks();
// Reads the file into g_pReadMarks; a missing file is created empty.
void LoadReadMarks();
// Forgets the cached mark node (after the list was emptied or refilled).
void ForgetCachedReadMark();
