#pragma once

// The screen modes the central object holds by value whose screens are not built yet; their
// runners answer -1 (the screen cannot run).
class CConfigMode {};
