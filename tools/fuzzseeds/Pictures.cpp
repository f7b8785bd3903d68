// Seeds of the graphic loader: small pictures of every format of the family, the demo's
// smallest pictures, packed files, and the headers that once asked for too much. The target
// reads the first byte as the path: 0 plain, 1 packed.
#include <cstdint>
#include <cstring>

#include "FuzzSeeds.h"
#include "HuffPack.h"
#include "ImageEncode.h"

namespace {

std::vector<std::byte> Prefixed(uint8_t path, const std::vector<std::byte>& file) {
    std::vector<std::byte> out{static_cast<std::byte>(path)};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// A w x h picture of B, G, R, A with some transparent and some half-transparent pixels.
std::vector<uint8_t> Pixels(int w, int h) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        p[i * 4] = static_cast<uint8_t>(i * 3);
        p[i * 4 + 1] = static_cast<uint8_t>(i * 5);
        p[i * 4 + 2] = static_cast<uint8_t>(i * 7);
        p[i * 4 + 3] = i % 5 == 0 ? 0 : i % 5 == 1 ? 128 : 255;
    }
    return p;
}

}  // namespace

FUZZ_SEEDS(graphics) {
    const int w = 12, h = 7;
    const auto bgra = Pixels(w, h);
    std::vector<uint8_t> indices(w * h), alpha(w * h);
    for (int i = 0; i < w * h; ++i) {
        indices[i] = static_cast<uint8_t>(i * 11);
        alpha[i] = bgra[i * 4 + 3];
    }
    const auto grey = tools::GreyPalette();
    const std::span<const uint8_t, 1024> palette(grey.data(), 1024);
    const std::vector<std::vector<uint8_t>> frames{bgra, Pixels(w, h), bgra};
    const std::vector<tools::SequenceSpec> sequences{{0, {0, 1, 2}}, {1, {2, 0}}, {2, {1}}};
    std::vector<tools::PartBlockSpec> blocks{{0, 0, 6, 4, 0, Pixels(6, 4)}, {6, 0, 6, 4, 1, Pixels(6, 4)},
                                             {2, 3, 4, 4, 1, Pixels(4, 4)}};
    const std::vector<tools::SequenceSpec> parts{{0, {0}}, {1, {1, 2}}};
    const std::pair<const char*, std::vector<std::byte>> files[] = {
        {"bmp8-bottom-up", tools::EncodeBmp8(w, h, indices, palette)},
        {"bmp8-top-down", tools::EncodeBmp8(w, h, indices, palette, true)},
        {"bmp24-bottom-up", tools::EncodeBmp24(w, h, bgra)},
        {"bmp24-top-down", tools::EncodeBmp24(w, h, bgra, true)},
        {"abm-index-coded", tools::EncodeAbmIndexed(w, h, indices, alpha, palette)},
        {"abm-channel-coded", tools::EncodeAbm32(w, h, bgra)},
        {"strip-raw-first", tools::EncodeStrip(1, w, h, frames, sequences)},
        {"strip-coded", tools::EncodeStrip(3, w, h, frames, sequences)},
        {"part-picture", tools::EncodePartImage(w, h, blocks, parts)},
        {"rule", tools::EncodeRuleImage(w, h, indices)},
    };
    for (const auto& [name, file] : files) {
        seeds.Seed(name, Prefixed(0, file));
        seeds.Seed(std::string(name) + ".cmp", Prefixed(1, tools::HuffPack(file)));
    }
    for (const char* name : {"msgcell1.bmp", "wnd_pp.abm", "ch_neko.abm", "wnd_fp.abm"})
        seeds.Seed(name, Prefixed(0, demo.Read(demo.work / "grp" / name)));

    // Name plates whose height is INT_MIN, and of 23000 x 23000: sized before they were checked.
    for (auto [name, width, height] : {std::tuple{"height-int-min", 304u, 0x80000000u}, {"23000-square", 23000u, 23000u}}) {
        auto plate = tools::EncodeAbm32(4, 4, Pixels(4, 4));
        std::memcpy(&plate[18], &width, 4);
        std::memcpy(&plate[22], &height, 4);
        seeds.Regression(name, Prefixed(0, plate));
    }
    seeds.Regression("packed-declares-near-the-cap", Prefixed(1, {std::byte{0x00}, std::byte{0x00}, std::byte{0x10},
                                                                 std::byte{0x0E}, std::byte{0xC3}}));
}
