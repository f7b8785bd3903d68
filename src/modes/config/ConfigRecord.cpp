/*
 * Builds settings records by value: one from the fixed defaults, one from the live globals. Both
 * start from the member initialisers of ConfigRecord. Nothing here writes back to the live
 * settings.
 */
#include "modes/config/ConfigRecord.h"

#include <cstring>

ConfigRecord DefaultConfigRecord() {
    ConfigRecord r;
    const LiveSettings defaults;
    std::memcpy(r.m_szFontFace, defaults.m_szFontFace, sizeof r.m_szFontFace);
    // The member initialisers leave both per-character arrays at zero, so a default record needs
    // them filled here.
    r.m_anCharVolume = DefaultCharVoiceVolumes();
    r.m_abCharVoiceOn.fill(1);
    return r;
}

ConfigRecord ConfigRecordFromLive() {
    ConfigRecord r;
    std::memcpy(r.m_szFontFace, g_szFontFace, sizeof r.m_szFontFace);
    // The whole array is copied, whatever it holds, so the last byte is forced to zero to keep the
    // name terminated.
    r.m_szFontFace[kFontFaceSize - 1] = '\0';
    r.m_nScreenMode = g_nScreenMode;
    r.m_bBgmOn = g_bBgmOn;
    r.m_bVoiceOn = g_bVoiceOn;
    r.m_bSeOn = g_bSeOn;
    r.m_bNoEffect = g_bEffectsOff;
    r.m_bSkipReadOnly = g_bSkipReadOnly;
    r.m_nBgmVolume = g_nBgmVolume;
    r.m_nVoiceVolume = g_nVoiceVolume;
    r.m_nSeVolume = g_nSeVolume;
    r.m_anCharVolume = g_anCharVoiceVolume;
    r.m_abCharVoiceOn = g_abCharVoiceOn;
    r.m_nTextSpeed = g_nTextSpeed;
    r.m_nAutoMsPerChar = g_nAutoMsPerChar;
    r.m_nAutoBaseSec = g_nAutoBaseSec;
    r.m_nAutoMinSec = g_nAutoMinSec;
    r.m_nAutoSpare = g_bAutoNoWait;
    r.m_nWindowOpacity = g_nWindowOpacity;
    r.m_bCursorGlide = g_bCursorGlide;
    r.m_bFades = g_bSoundFades;
    r.m_bVoiceDucking = g_bVoiceDucking;
    r.m_bStopVoiceOnClick = g_bVoiceStopOnClick;
    r.m_nVoiceGroups = g_nVoiceGroupBits;
    return r;
}
