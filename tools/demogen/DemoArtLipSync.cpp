#include "DemoArtLipSync.h"

#include <cstdint>
#include <cstring>

#include "ImageEncode.h"

namespace tools {

namespace {

// Where the eyes and the mouth of DrawPerson's face lie.
constexpr int32_t kEyes[4] = {140, 140, 80, 34};
constexpr int32_t kMouth[4] = {160, 184, 40, 30};

PartBlockSpec Cut(const DemoCanvas& c, const int32_t (&r)[4], uint8_t key) {
    PartBlockSpec b{r[0], r[1], r[2], r[3], key, {}};
    b.bgra.resize(static_cast<size_t>(r[2]) * static_cast<size_t>(r[3]) * 4);
    for (int32_t y = 0; y < r[3]; ++y)
        std::memcpy(&b.bgra[static_cast<size_t>(y) * static_cast<size_t>(r[2]) * 4],
                    &c.Bgra()[(static_cast<size_t>(r[1] + y) * static_cast<size_t>(c.Width()) + static_cast<size_t>(r[0])) * 4],
                    static_cast<size_t>(r[2]) * 4);
    return b;
}

}  // namespace

std::vector<std::byte> DrawSpeakingPerson(const DemoCanvas& rest, const DemoCanvas& eyesShut,
                                          const DemoCanvas& mouthOpen) {
    const int32_t w = rest.Width(), h = rest.Height();
    PartBlockSpec base{0, 0, w, h, 0, rest.Bgra()};
    // Blocks: 0 the person, 1 the shut eyes, 2 the open mouth. The eyes rest open and shut for
    // two draws; the mouth opens and closes while the voice is heard.
    const std::vector<PartBlockSpec> blocks{base, Cut(eyesShut, kEyes, 1), Cut(mouthOpen, kMouth, 2)};
    const std::vector<SequenceSpec> sequences{{0, {0}}, {1, {0, 1, 1}}, {2, {2, 2, 0, 0}}};
    return EncodePartImage(w, h, blocks, sequences);
}

}  // namespace tools
