#pragma once

// The ten screen modes the central object holds by value. Each is an empty shell until its
// screen is built; the runners reach them through the mode-runner seam.
class CBlandLogo {};
class CSaveMode {};
class CCGMode {};
class CBGMMode {};
class CHMode {};
class CMovieMode {};
class CEndMode {};
class CMsgMode {};
class CConfigMode {};
class CStigmaMode {};
