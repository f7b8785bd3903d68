#pragma once
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageEncode.h"
#include "ListEncode.h"
#include "PngIo.h"
#include "modes/ModeTestSupport.h"
#include "modes/gallery/GalleryPage.h"
#include "savedata/Settings.h"
#include "story/script/ScriptTables.h"
#include "platform/TextCodec.h"
#include "support/EngineStateScope.h"

namespace testing_support {

// The pictures of a gallery page drawn in plain colours: each slot's thumbnail its own colour,
// the parts image's three states of every button in three colours, the locked plate half
// transparent.
constexpr uint32_t kPageBack = Bgr(60, 40, 30);
constexpr uint32_t kPartStates[3] = {Bgr(40, 160, 40), Bgr(40, 200, 220), Bgr(40, 40, 220)};
constexpr uint32_t kLockedColour = Bgr(200, 60, 200);
inline uint32_t ThumbColour(int slot) { return Bgr(30 + 20 * slot, 220 - 20 * slot, 90 + 10 * slot); }

// A colour seen through a black tint of strength s: c - (c x s >> 8) per channel.
inline uint32_t Tinted(uint32_t bgr, int s) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int v = static_cast<int>((bgr >> shift) & 0xFF);
        out |= static_cast<uint32_t>(v + ((0 - v) * s >> 8)) << shift;
    }
    return out;
}

// Equal within 2 a channel: the two-pixel path of the alpha blend weighs 255 as 254.
inline bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -2 || d > 2) return false;
    }
    return true;
}

inline void AddPagePictures(MemFileSystem& files, const std::string& prefix) {
    const bool cg = prefix == "cgm";
    const std::string bk = cg ? "cgm_bk0.bmp" : "hm_bk0.bmp";
    files.AddFile("GRP/" + bk, tools::EncodeBmp24(1280, 720, Solid(1280, 720, kPageBack)));
    std::vector<uint8_t> parts = Solid(696, 528, kPartStates[0]);
    for (int s = 0; s < 3; ++s) {
        FillRect(parts, 696, 0, s * 128, 696, 128, kPartStates[s]);
        FillRect(parts, 696, 0, 384 + s * 48, 696, 48, kPartStates[s]);
    }
    files.AddFile("GRP/" + std::string(cg ? "cgm_cp.abm" : "hm_cp.abm"), tools::EncodeAbm32(696, 528, parts));
    std::vector<uint8_t> thumbs = Solid(768, 432, 0);
    for (int k = 0; k < 9; ++k) FillRect(thumbs, 768, (k % 3) * 256, (k / 3) * 144, 256, 144, ThumbColour(k));
    files.AddFile("GRP/" + std::string(cg ? "cgm000.bmp" : "hm000.bmp"), tools::EncodeBmp24(768, 432, thumbs));
    files.AddFile("GRP/" + std::string(cg ? "cgm001.bmp" : "hm001.bmp"), tools::EncodeBmp24(768, 432, thumbs));
    files.AddFile("GRP/" + std::string(cg ? "cgm_no.abm" : "hm_no.abm"), tools::EncodeAbm32(256, 144, Solid(256, 144, kLockedColour)));
}

// A frame taken during a run against its pinned fingerprint.
inline void ExpectGolden(const char* name, std::vector<uint8_t>& bgra, uint64_t pinned) {
    CBuffer view;
    view.Attach(1280, 720, 32, bgra.data());
    EXPECT_TRUE(MatchesGolden(view, pinned, (std::string("gallery-") + name).c_str())) << name;
}

inline std::vector<uint8_t> Snapshot(const CBuffer& screen) {
    std::vector<uint8_t> px(static_cast<size_t>(1280) * 720 * 4);
    for (int y = 0; y < 720; ++y) std::memcpy(&px[static_cast<size_t>(y) * 1280 * 4], screen.Row(y), 1280 * 4);
    return px;
}

inline platform::Point SlotCentre(int slot) { return ButtonCentre(kGalleryButtonTable[static_cast<size_t>(kGallerySlot0 + slot)]); }

}  // namespace testing_support
