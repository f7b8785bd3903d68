#pragma once
// Hand-made graphic files for the decoder tests.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace image_fixtures {

using Bytes = std::vector<std::byte>;

inline void Put(Bytes& v, std::initializer_list<int> bytes) {
    for (int b : bytes) v.push_back(static_cast<std::byte>(b & 0xFF));
}
inline void Put32(Bytes& v, uint32_t x) { Put(v, {int(x), int(x >> 8), int(x >> 16), int(x >> 24)}); }
inline void Put16(Bytes& v, uint32_t x) { Put(v, {int(x), int(x >> 8)}); }
inline void Set32(Bytes& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.at(at + i) = static_cast<std::byte>((x >> (8 * i)) & 0xFF);
}

// The two headers (54 bytes) with bfOffBits, biWidth, biHeight and the format code.
inline Bytes Header(int32_t w, int32_t h, int format, uint32_t offBits = 54) {
    Bytes v;
    Put(v, {'B', 'M'});
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, offBits);
    Put32(v, 40);
    Put32(v, static_cast<uint32_t>(w));
    Put32(v, static_cast<uint32_t>(h));
    Put16(v, 1);
    Put16(v, static_cast<uint8_t>(static_cast<int8_t>(format)));
    for (int i = 0; i < 6; ++i) Put32(v, 0);
    return v;
}

// A palette whose entry i is (B, G, R) = (i, 255 - i, i / 2).
inline void PutPalette(Bytes& v) {
    for (int i = 0; i < 256; ++i) Put(v, {i, 255 - i, i / 2, 0});
}

inline std::vector<uint8_t> RandomBgra(std::mt19937& rng, size_t pixels) {
    std::vector<uint8_t> p(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned kind = rng() % 4;
        const uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(rng() % 256);
        for (int k = 0; k < 3; ++k) p[i * 4 + k] = (rng() % 3 == 0) ? 0 : static_cast<uint8_t>(rng());
        p[i * 4 + 3] = a;
    }
    return p;
}

// What the channel coding keeps of a pixel: a transparent pixel becomes 0, 0, 0, 0.
inline std::vector<uint8_t> ChannelNormal(std::vector<uint8_t> p) {
    for (size_t i = 0; i + 3 < p.size(); i += 4)
        if (p[i + 3] == 0) p[i] = p[i + 1] = p[i + 2] = 0;
    return p;
}

}  // namespace image_fixtures
