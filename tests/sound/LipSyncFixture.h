/*
 * Builds lip-sync data in memory and a set of sprite slots whose mouths a voice can switch on. Cog
 * makes the bytes for the silence test, while LipSyncParts registers a check object and fills
 * slots 1 to 3 with pictures that differ only in name, so a test can see which names react.
 */
#pragma once
#include <cstring>
#include <utility>
#include <vector>

#include "ImageEncode.h"
#include "OpenerFixture.h"
#include "graphics/AbmFormat.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "sound/CharaCheck.h"

namespace sound_test {

// A ".cog": the head (its last word headEnd), the windows, the end marker unless left off.
inline std::vector<uint8_t> Cog(uint32_t headEnd, const std::vector<std::pair<uint32_t, uint32_t>>& windows,
                                bool marker = true) {
    std::vector<uint8_t> d(kLipSyncHeadSize, 0);
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The head must be at least 20 bytes long for this word to fit.
    std::memcpy(&d[16], &headEnd, 4);
    for (auto [s, e] : windows) {
        put(s);
        put(e);
    }
    // The marker has the size of one window, with all bits set in both words.
    if (marker) {
        put(0xFFFFFFFFu);
        put(0xFFFFFFFFu);
    }
    return d;
}

// Sprite slots with part pictures: part 1 continuous, part 2 voice-synchronised.
class LipSyncParts : public OpenerTest {
protected:
    void SetUp() override {
        OpenerTest::SetUp();
        SetCharaCheck(&charaCheck);
        // Slots 1 to 3 are filled below, so the count has to be above 3.
        CreateSpriteSlots(4);
        Parts(1, "T1a01");
        Parts(2, "T10a");
        Parts(3, "t1b");
    }
    void TearDown() override {
        // The check object is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture goes.
        SetCharaCheck(nullptr);
        OpenerTest::TearDown();
    }
    void Parts(int slot, const char* name) {
        GrpImage& g = *g_apSprite[static_cast<size_t>(slot)];
        g.format = ABM_PARTS;
        std::strcpy(g.name, name);
        const auto table = tools::EncodeSequenceTable({{0, {0}}, {0, {0, 1}}, {ANIM_VOICE, {0, 1}}});
        g.sequenceTable.assign(reinterpret_cast<const uint8_t*>(table.data()),
                               reinterpret_cast<const uint8_t*>(table.data()) + table.size());
        g.sequenceCount = 3;
        g.partStates.assign(3, GrpPartState{});
        // The voice part, index 2, is left off, so a 1 read by Mouth comes from the code under
        // test.
        g.partStates[0].animate = g.partStates[1].animate = 1;
    }
    uint32_t Mouth(int slot) const { return g_apSprite[static_cast<size_t>(slot)]->partStates[2].animate; }
    CCharaCheck charaCheck;
};

}  // namespace sound_test
