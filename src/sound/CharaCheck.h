#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CArc;
class ILipSyncSeams;

// The lip-sync state of the current voice: its ".cog" data and the clock value at which it
// started; the voice-synchronised parts of part pictures follow both. The three constant words
// of the record are kept for whoever reads them by position (the second is the first
// per-character index of the voice-prefix table).
//
// ".cog" data, little-endian: a 20-byte head (its last word acts as the end of a window before
// the first), then silence windows {u32 start, u32 end} in ms from the voice start, in
// ascending order, ended by a window of two 0xFFFFFFFF words.
struct CCharaCheck {
    std::vector<uint8_t> data;  // empty when none is loaded
    uint32_t startTime = 0;
    int32_t word2 = 4;
    int32_t word3 = 8;
    int32_t word4 = 12;
};

// The application's lip-sync object (null before start-up and after shutdown).
void SetCharaCheck(CCharaCheck* charaCheck);
CCharaCheck* CharaCheck();

inline constexpr size_t kLipSyncHeadSize = 20;
inline constexpr int kLipSyncMaxWindows = 16;

// True when a voice at elapsed ms is silent by the data: strictly inside one of the first 16
// windows, or past the end of the last one. The scan never reads past the data: a file that
// ends before its end marker (or before its head is complete) counts as ended there.
bool LipSyncSilent(std::span<const uint8_t> data, uint32_t elapsed);

// Frees the object's data, then reads the whole entry from the archive (when one is given) or
// the loose file at loosePath. 1 when read, 0 when it is missing or unreadable (the data then
// stays empty).
int LoadWholeFile(std::string_view entry, CArc* archive, std::string_view loosePath, CCharaCheck& charaCheck);

// A voice starts: a voice named "mwd..." switches on the voice-synchronised parts of every shown
// part picture whose name begins with "T1" and a character that is not a digit; every voice
// restarts the lip-sync clock. Always 1.
int StartLipSync(std::string_view cogName);

// The voice-synchronised parts of every shown part picture back to rest.
void ResetLipSyncParts();

// The lip-sync object as the part pictures' drawing asks it, for the app to install.
ILipSyncSeams& CharaCheckLipSyncSeam();
