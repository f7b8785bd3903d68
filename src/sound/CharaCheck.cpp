// The lip-sync data of the voice: its reader, the switch of the speaking sprites' mouth parts
// and the silence test their drawing asks.
#include "sound/CharaCheck.h"

#include <new>
#include <string>

#include "archive/CArc.h"
#include "graphics/AbmFormat.h"
#include "graphics/engine/AnimatedImages.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "platform/ByteReader.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

namespace {

// Borrowed and never deleted here. While it is null, VoiceSilent answers true and StartLipSync
// leaves the clock alone.
CCharaCheck* s_charaCheck = nullptr;

constexpr uint32_t kEndMarker = 0xFFFFFFFFu;

// Folds ASCII letters only, without consulting a locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

// A lip-synced picture: a shown part picture named "T1" and then anything but a digit.
bool Speaks(const GrpImage& g) {
    const std::string_view name = g.Name();
    if (name.empty() || g.format != ABM_PARTS || !StartsWithNoCase(name, "T1")) return false;
    // The size test comes first because a bare "T1" has no third character to read: "T1" and "T1a"
    // speak, "T12" does not.
    return name.size() == 2 || name[2] < '0' || name[2] > '9';
}

// Sets the flag of every voice-synchronised part of the picture.
void SetVoiceParts(GrpImage& g, uint32_t flag) {
    // Bounded by both counts, so a picture with fewer part states than sequences is not written
    // past its states.
    for (size_t i = 0; i < g.sequenceCount && i < g.partStates.size(); ++i) {
        const auto record = SequenceAt(g, i);
        if (record && record->mode == ANIM_VOICE) g.partStates[i].animate = flag;
    }
}

class LipSyncSeam final : public ILipSyncSeams {
public:
    bool VoiceSilent() override {
        const CCharaCheck* c = CharaCheck();
        if (!c) return true;
        return LipSyncSilent(c->data, platform::ElapsedMs(platform::Clock().NowMs(), c->startTime));
    }
};
LipSyncSeam s_seam;

}  // namespace

void SetCharaCheck(CCharaCheck* charaCheck) { s_charaCheck = charaCheck; }
CCharaCheck* CharaCheck() { return s_charaCheck; }

bool LipSyncSilent(std::span<const uint8_t> data, uint32_t elapsed) {
    using platform::ByteReader;
    // The end of the window before the current one; the head's last word before the first.
    auto previousEnd = ByteReader::U32At(data, kLipSyncHeadSize - 4);
    // Fewer than 20 bytes, as after a failed load, counts as silent at any elapsed time.
    if (!previousEnd) return true;
    for (int k = 0; k < kLipSyncMaxWindows; ++k) {
        const size_t at = kLipSyncHeadSize + 8 * static_cast<size_t>(k);
        const auto start = ByteReader::U32At(data, at), end = ByteReader::U32At(data, at + 4);
        // With windows {100, 200} and {500, 700} before the marker, 150 is silent by the test
        // below and 300 is not; 800 reaches the marker and is silent because 700 < 800, while
        // exactly 700 is not. With no windows at all, the head's last word is compared instead.
        if (!start || !end || (*start == kEndMarker && *end == kEndMarker)) return *previousEnd < elapsed;
        if (*start < elapsed && elapsed < *end) return true;
        previousEnd = end;
    }
    return false;
}

int LoadWholeFile(std::string_view entry, CArc* archive, std::string_view loosePath, CCharaCheck& charaCheck) {
    // The old data goes before anything can fail, so a failed load does not leave the previous
    // voice's windows behind.
    charaCheck.data.clear();
    charaCheck.data.shrink_to_fit();
    try {
        if (archive) {
            const int64_t size = archive->GetSize(entry);
            if (size < 0) return 0;
            std::vector<std::byte> bytes(static_cast<size_t>(size));
            // A short read is a failure too; the bytes are still in the temporary buffer, so a
            // partial entry never reaches the object.
            if (archive->ReadEntry(entry, bytes) != size) return 0;
            charaCheck.data.assign(reinterpret_cast<const uint8_t*>(bytes.data()),
                                   reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size());
            return 1;
        }
        auto loose = platform::FileSystem().ReadAll(loosePath);
        if (!loose) return 0;
        charaCheck.data.assign(reinterpret_cast<const uint8_t*>(loose->data()),
                               reinterpret_cast<const uint8_t*>(loose->data()) + loose->size());
        return 1;
    } catch (const std::bad_alloc&) {
        charaCheck.data.clear();
        return 0;
    }
}

int StartLipSync(std::string_view cogName) {
    if (StartsWithNoCase(cogName, "mwd"))
        for (auto& slot : g_apSprite)
            if (slot && Speaks(*slot)) SetVoiceParts(*slot, 1);
    // Runs whatever the name is. LoadWholeFile does not touch startTime, so new data is measured
    // against the previous voice's start until this line.
    if (CCharaCheck* c = CharaCheck()) c->startTime = platform::Clock().NowMs();
    return 1;
}

void ResetLipSyncParts() {
    // Wider than StartLipSync: the name only has to be non-empty, so pictures that its "T1" test
    // passes over are cleared as well.
    for (auto& slot : g_apSprite)
        if (slot && !slot->Name().empty() && slot->format == ABM_PARTS) SetVoiceParts(*slot, 0);
}

ILipSyncSeams& CharaCheckLipSyncSeam() { return s_seam; }
