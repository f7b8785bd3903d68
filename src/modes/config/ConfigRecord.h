#pragma once
#include <array>
#include <cstdint>

#include "savedata/Settings.h"

// The settings as the settings screen keeps them: its default record, its working copy and the
// copy taken when it opens. Each field mirrors a live setting.
struct ConfigRecord {
    char m_szFontFace[kFontFaceSize] = {};
    int32_t m_nScreenMode = 0;
    int32_t m_bBgmOn = 1;
    int32_t m_bVoiceOn = 1;
    int32_t m_bSeOn = 1;
    int32_t m_bNoEffect = 0;
    int32_t m_bSkipReadOnly = 1;
    int32_t m_nBgmVolume = 60;
    int32_t m_nVoiceVolume = 0;
    int32_t m_nSeVolume = 50;
    std::array<int32_t, kCharVoiceCount> m_anCharVolume{};
    std::array<int32_t, kCharVoiceCount> m_abCharVoiceOn{};
    int32_t m_nTextSpeed = 3;
    int32_t m_nAutoMsPerChar = 50;
    int32_t m_nAutoBaseSec = 1;
    int32_t m_nAutoMinSec = 0;
    int32_t m_nAutoSpare = 0;
    int32_t m_nWindowOpacity = 70;
    int32_t m_bCursorGlide = 0;
    int32_t m_bFades = 1;
    int32_t m_bVoiceDucking = 0;
    int32_t m_bStopVoiceOnClick = 0;
    int32_t m_nVoiceGroups = 3;
};

// The defaults: "ＭＳ ゴシック", the per-character volumes of the settings' defaults, every
// character's voice on.
ConfigRecord DefaultConfigRecord();
// The live settings, field by field.
ConfigRecord ConfigRecordFromLive();
