#include "savedata/Settings.h"

#include <algorithm>
#include <cstring>

#include "platform/Sjis.h"
#include "platform/TextCodec.h"

int32_t g_nScreenMode = 0;
int32_t g_bBgmOn = 1;
int32_t g_bVoiceOn = 1;
int32_t g_bSeOn = 1;
int32_t g_bEffectsOff = 0;
int32_t g_nBgmVolume = 60;
int32_t g_nVoiceVolume = 0;
int32_t g_nSeVolume = 50;
int32_t g_nTextSpeed = 3;
int32_t g_bAntiAlias = 1;
int32_t g_bSkipReadOnly = 1;
char g_szFontFace[kFontFaceSize] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
int32_t g_nFontHeight = 20;
int32_t g_nFontWidth = 20;
int32_t g_bSoundFades = 1;
int32_t g_bVoiceDucking = 0;
int32_t g_bVoiceStopOnClick = 0;
int32_t g_nVoiceGroupBits = 3;
int32_t g_bAutoMode = 0;
int32_t g_nAutoMsPerChar = 50;
int32_t g_nAutoBaseSec = 1;
int32_t g_nAutoMinSec = 0;
int32_t g_bAutoNoWait = 0;
int32_t g_nWindowOpacity = 70;
int32_t g_bCursorGlide = 0;
int32_t g_nMode01 = 1;
std::array<int32_t, kCharVoiceCount> g_anCharVoiceVolume = [] {
    std::array<int32_t, kCharVoiceCount> a{};
    for (int i = 0; i < kCharVoiceCount; ++i) a[i] = DefaultCharVoiceVolume(i);
    return a;
}();
std::array<int32_t, kCharVoiceCount> g_abCharVoiceOn = [] {
    std::array<int32_t, kCharVoiceCount> a{};
    a.fill(1);
    return a;
}();

namespace {
GlyphCellWidthFn g_pfnGlyphCellWidth = nullptr;
}

int32_t DefaultCharVoiceVolume(int index) {
    // Indices as the voice-prefix tables give them: 0 "aa", 1 "vaa", 2 "da", 3 "db",
    // 4 "ga", 5..11 "ha" to "hg"; every other character 22.
    if (index == 0 || index == 1) return 20;
    if (index == 2 || index == 3 || (index >= 5 && index <= 11)) return 23;
    return 22;
}

void SetFontFace(std::string_view faceSjis) {
    size_t n = 0;
    while (n < faceSjis.size() && faceSjis[n] != '\0') {
        size_t step = platform::IsCp932Lead(static_cast<unsigned char>(faceSjis[n])) ? 2 : 1;
        if (n + step > faceSjis.size() || n + step > kFontFaceSize - 1) break;
        n += step;
    }
    std::memset(g_szFontFace, 0, sizeof g_szFontFace);
    std::memcpy(g_szFontFace, faceSjis.data(), n);
}

std::string_view FontFace() { return std::string_view(g_szFontFace, strnlen(g_szFontFace, kFontFaceSize)); }

void SetGlyphCellWidthQuery(GlyphCellWidthFn query) { g_pfnGlyphCellWidth = query; }

void SetDefaultSettings() {
    g_nScreenMode = 0;
    g_bBgmOn = 1;
    g_bVoiceOn = 1;
    g_bSeOn = 1;
    g_bEffectsOff = 0;
    g_nBgmVolume = 60;
    g_nVoiceVolume = 0;
    g_nSeVolume = 50;
    g_nTextSpeed = 3;
    g_bAntiAlias = 1;
    g_bSkipReadOnly = 1;
    SetFontFace(kDefaultFontFace);
    g_nFontHeight = 20;
    g_nFontWidth = g_pfnGlyphCellWidth ? g_pfnGlyphCellWidth() : g_nFontHeight;
    g_bSoundFades = 1;
    g_bVoiceDucking = 0;
    g_bVoiceStopOnClick = 0;
    g_nVoiceGroupBits = 3;
    g_bAutoMode = 0;
    g_nAutoMsPerChar = 50;
    g_nAutoBaseSec = 1;
    g_nAutoMinSec = 0;
    g_bAutoNoWait = 0;
    g_nWindowOpacity = 70;
    g_bCursorGlide = 0;
    g_nMode01 = 1;
    for (int i = 0; i < kCharVoiceCount; ++i) g_anCharVoiceVolume[i] = DefaultCharVoiceVolume(i);
    g_abCharVoiceOn.fill(1);
}

void ResetSettings() {
    g_pfnGlyphCellWidth = nullptr;
    SetDefaultSettings();
}
