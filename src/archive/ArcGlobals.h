#pragma once

class CArc;

// The five archives, members of the central object. grp, scr, bgm and se stay set for the
// whole run even when an open failed; cv is set only while the voice archive is open.
extern CArc* g_pArcGrp;
extern CArc* g_pArcScr;
extern CArc* g_pArcCv;
extern CArc* g_pArcBgm;
extern CArc* g_pArcSe;

// Clears the five pointers (tests and shutdown).
void ResetArcGlobals();
