#pragma once
#include <string_view>

#include "platform/FontEngine.h"

// The faces the settings screen offers for the story text, built once at start-up from the
// installed fonts. Names are Shift-JIS, exactly as the settings store them.
inline constexpr int kFontFaceEntries = 4096;
inline constexpr int kFontFaceEntrySize = 256;

// Builds the list: the settings' default face ("ＭＳ ゴシック", which the font engine maps to an
// installed face) first, then the font engine's faces (an empty list without an engine).
void EnumerateFonts();
// The list's rule for one face: an outline face for Japanese text whose name is not empty, does
// not start with "@" and fits the settings' face field, fixed-pitch or "メイリオ". Accepted
// faces fill the list up to 4,095 entries; later ones only overwrite the last, uncounted entry.
// Always 1 (go on).
int EnumFontProc(const platform::FontFaceInfo& face);
// The position of exactly that name, or -1.
int FindFontIndex(std::string_view nameSjis);
// 1 with the name of the entry, 0 (dst untouched) when the index is not in 0..count-1.
int GetFontName(int index, std::string_view& dst);
int FontCount();
// An empty list (tests, shutdown).
void ClearFontList();
