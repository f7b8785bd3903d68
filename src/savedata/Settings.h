#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The player's live settings: plain globals read at each use, kept in "system.dat".
// Switches are 1 for on; volumes are attenuations from 0 (full) to 100 (silent).
constexpr int kCharVoiceCount = 128;
constexpr int kFontFaceSize = 32;  // bytes of the face field, its NUL included

// The default attenuation of one character's voice.
int32_t DefaultCharVoiceVolume(int index);
std::array<int32_t, kCharVoiceCount> DefaultCharVoiceVolumes();

// Every live setting with its default: the record the globals below refer into. A plain value:
// it copies, so a staging copy can be filled from a file and assigned whole.
struct LiveSettings {
    int32_t m_nScreenMode = 0;  // 0 window, 1 full screen scaled, 2 full screen centred
    int32_t m_bBgmOn = 1;
    int32_t m_bVoiceOn = 1;
    int32_t m_bSeOn = 1;
    int32_t m_bEffectsOff = 0;
    int32_t m_nBgmVolume = 60;
    int32_t m_nVoiceVolume = 0;
    int32_t m_nSeVolume = 50;
    int32_t m_nTextSpeed = 3;  // 0..3
    int32_t m_bAntiAlias = 1;
    int32_t m_bSkipReadOnly = 1;
    char m_szFontFace[kFontFaceSize] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"
    int32_t m_nFontHeight = 20;
    int32_t m_nFontWidth = 20;  // derived: the text cell width
    int32_t m_bSoundFades = 1;
    int32_t m_bVoiceDucking = 0;
    int32_t m_bVoiceStopOnClick = 0;
    int32_t m_nVoiceGroupBits = 3;  // bit 0 voice table A, bit 1 voice table B
    int32_t m_bAutoMode = 0;
    int32_t m_nAutoMsPerChar = 50;
    int32_t m_nAutoBaseSec = 1;
    int32_t m_nAutoMinSec = 0;
    int32_t m_bAutoNoWait = 0;
    int32_t m_nWindowOpacity = 70;  // percent
    int32_t m_bCursorGlide = 0;
    int32_t m_nMode01 = 1;
    std::array<int32_t, kCharVoiceCount> m_anCharVoiceVolume = DefaultCharVoiceVolumes();
    std::array<int32_t, kCharVoiceCount> m_abCharVoiceOn = [] {
        std::array<int32_t, kCharVoiceCount> a{};
        a.fill(1);
        return a;
    }();
};
extern LiveSettings g_LiveSettings;

extern int32_t& g_nScreenMode;       // 0 window, 1 full screen scaled, 2 full screen centred
extern int32_t& g_bBgmOn;
extern int32_t& g_bVoiceOn;
extern int32_t& g_bSeOn;
extern int32_t& g_bEffectsOff;
extern int32_t& g_nBgmVolume;
extern int32_t& g_nVoiceVolume;
extern int32_t& g_nSeVolume;
extern int32_t& g_nTextSpeed;        // 0..3
extern int32_t& g_bAntiAlias;
extern int32_t& g_bSkipReadOnly;
extern char (&g_szFontFace)[kFontFaceSize];  // Shift-JIS, NUL-terminated
extern int32_t& g_nFontHeight;
extern int32_t& g_nFontWidth;        // derived: the text cell width
extern int32_t& g_bSoundFades;
extern int32_t& g_bVoiceDucking;
extern int32_t& g_bVoiceStopOnClick;
extern int32_t& g_nVoiceGroupBits;   // bit 0 voice table A, bit 1 voice table B
extern int32_t& g_bAutoMode;
extern int32_t& g_nAutoMsPerChar;
extern int32_t& g_nAutoBaseSec;
extern int32_t& g_nAutoMinSec;
extern int32_t& g_bAutoNoWait;
extern int32_t& g_nWindowOpacity;    // percent
extern int32_t& g_bCursorGlide;
extern int32_t& g_nMode01;
extern std::array<int32_t, kCharVoiceCount>& g_anCharVoiceVolume;
extern std::array<int32_t, kCharVoiceCount>& g_abCharVoiceOn;


// Sets the face, cut to at most 31 bytes on a character boundary.
void SetFontFace(std::string_view faceSjis);
std::string_view FontFace();

// The glyph renderer's current cell width, which the defaults give the font width. Until the
// renderer installs its query the width follows the default height.
using GlyphCellWidthFn = int32_t (*)();
void SetGlyphCellWidthQuery(GlyphCellWidthFn query);

// Every live setting to its default (the settings made with a new "system.dat"): a fresh
// record, the font width from the glyph renderer when its query is installed.
void SetDefaultSettings();
// The defaults and no glyph query: the state at start, for tests and shutdown.
void ResetSettings();
