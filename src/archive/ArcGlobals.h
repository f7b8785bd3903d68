#pragma once

class CArc;

// The five archives, members of the central object. grp and scr stay set for the whole run
// (a game of loose files has neither archive); bgm and se are unset when their archive is
// missing or damaged, so that sounds not found loose are silently absent; cv is set only
// while the voice archive is open.
extern CArc* g_pArcGrp;
extern CArc* g_pArcScr;
extern CArc* g_pArcCv;
extern CArc* g_pArcBgm;
extern CArc* g_pArcSe;

// Clears the five pointers (tests and shutdown).
void ResetArcGlobals();
