/*
 * Defines the shared archive pointers, null at start, and clears them together.
 */
#include "archive/ArcGlobals.h"

CArc* g_pArcGrp = nullptr;
CArc* g_pArcScr = nullptr;
CArc* g_pArcCv = nullptr;
CArc* g_pArcBgm = nullptr;
CArc* g_pArcSe = nullptr;

void ResetArcGlobals() { g_pArcGrp = g_pArcScr = g_pArcCv = g_pArcBgm = g_pArcSe = nullptr; }
