/*
 * Keeps the live settings in one record and binds a global reference to each field, so both names
 * reach the same storage. Defaults are restored by assigning a fresh record, which the references
 * show at once. The font width is then set again, from the installed query or else the font
 * height.
 */
#include "savedata/Settings.h"

#include <algorithm>
#include <cstring>

#include "platform/Sjis.h"
#include "platform/TextCodec.h"

LiveSettings g_LiveSettings;
int32_t& g_nScreenMode = g_LiveSettings.m_nScreenMode;
int32_t& g_bBgmOn = g_LiveSettings.m_bBgmOn;
int32_t& g_bVoiceOn = g_LiveSettings.m_bVoiceOn;
int32_t& g_bSeOn = g_LiveSettings.m_bSeOn;
int32_t& g_bEffectsOff = g_LiveSettings.m_bEffectsOff;
int32_t& g_nBgmVolume = g_LiveSettings.m_nBgmVolume;
int32_t& g_nVoiceVolume = g_LiveSettings.m_nVoiceVolume;
int32_t& g_nSeVolume = g_LiveSettings.m_nSeVolume;
int32_t& g_nTextSpeed = g_LiveSettings.m_nTextSpeed;
int32_t& g_bAntiAlias = g_LiveSettings.m_bAntiAlias;
int32_t& g_bSkipReadOnly = g_LiveSettings.m_bSkipReadOnly;
char (&g_szFontFace)[kFontFaceSize] = g_LiveSettings.m_szFontFace;
int32_t& g_nFontHeight = g_LiveSettings.m_nFontHeight;
int32_t& g_nFontWidth = g_LiveSettings.m_nFontWidth;
int32_t& g_bSoundFades = g_LiveSettings.m_bSoundFades;
int32_t& g_bVoiceDucking = g_LiveSettings.m_bVoiceDucking;
int32_t& g_bVoiceStopOnClick = g_LiveSettings.m_bVoiceStopOnClick;
int32_t& g_nVoiceGroupBits = g_LiveSettings.m_nVoiceGroupBits;
int32_t& g_bAutoMode = g_LiveSettings.m_bAutoMode;
int32_t& g_nAutoMsPerChar = g_LiveSettings.m_nAutoMsPerChar;
int32_t& g_nAutoBaseSec = g_LiveSettings.m_nAutoBaseSec;
int32_t& g_nAutoMinSec = g_LiveSettings.m_nAutoMinSec;
int32_t& g_bAutoNoWait = g_LiveSettings.m_bAutoNoWait;
int32_t& g_nWindowOpacity = g_LiveSettings.m_nWindowOpacity;
int32_t& g_bCursorGlide = g_LiveSettings.m_bCursorGlide;
int32_t& g_nMode01 = g_LiveSettings.m_nMode01;
std::array<int32_t, kCharVoiceCount>& g_anCharVoiceVolume = g_LiveSettings.m_anCharVoiceVolume;
std::array<int32_t, kCharVoiceCount>& g_abCharVoiceOn = g_LiveSettings.m_abCharVoiceOn;

namespace {
GlyphCellWidthFn g_pfnGlyphCellWidth = nullptr;
}

int32_t DefaultCharVoiceVolume(int index) {
    // Indices as the voice-prefix tables give them: 0 "aa", 1 "vaa", 2 "da", 3 "db",
    // 4 "ga", 5..11 "ha" to "hg"; every other character 22.
    if (index == 0 || index == 1) return 20;
    // Index 4 falls between the two ranges and gets 22.
    if (index == 2 || index == 3 || (index >= 5 && index <= 11)) return 23;
    return 22;
}

std::array<int32_t, kCharVoiceCount> DefaultCharVoiceVolumes() {
    std::array<int32_t, kCharVoiceCount> a{};
    for (int i = 0; i < kCharVoiceCount; ++i) a[i] = DefaultCharVoiceVolume(i);
    return a;
}

void SetFontFace(std::string_view faceSjis) {
    size_t n = 0;
    while (n < faceSjis.size() && faceSjis[n] != '\0') {
        // A double-byte character is kept whole or not at all: after 30 bytes it would need 32,
        // over the limit of 31, so the copy ends at 30. A lead byte that ends the input is dropped
        // too.
        size_t step = platform::IsCp932Lead(static_cast<unsigned char>(faceSjis[n])) ? 2 : 1;
        if (n + step > faceSjis.size() || n + step > kFontFaceSize - 1) break;
        n += step;
    }
    // Clearing the whole field supplies the NUL; faceSjis must not point into it, as the copy
    // comes afterwards.
    std::memset(g_szFontFace, 0, sizeof g_szFontFace);
    std::memcpy(g_szFontFace, faceSjis.data(), n);
}

// The view points into the live field, so a later SetFontFace changes the text under it.
std::string_view FontFace() { return std::string_view(g_szFontFace, strnlen(g_szFontFace, kFontFaceSize)); }

void SetGlyphCellWidthQuery(GlyphCellWidthFn query) { g_pfnGlyphCellWidth = query; }

void SetDefaultSettings() {
    g_LiveSettings = LiveSettings{};
    // Must follow the assignment, which resets both the width and the height read here.
    g_nFontWidth = g_pfnGlyphCellWidth ? g_pfnGlyphCellWidth() : g_nFontHeight;
}

void ResetSettings() {
    // Cleared first, so the width comes from the default height, 20.
    g_pfnGlyphCellWidth = nullptr;
    SetDefaultSettings();
}
