#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "graphics/CBuffer.h"

namespace surface_test {

using Px = std::array<uint8_t, 4>;  // B, G, R, A

inline Px Get(const CBuffer& b, int x, int y) {
    Px p;
    std::memcpy(p.data(), b.Row(y) + 4 * x, 4);
    return p;
}

inline void Put(CBuffer& b, int x, int y, Px p) { std::memcpy(b.Row(y) + 4 * x, p.data(), 4); }

// A heap surface of w x h, created with the given MMX flag pointer (null: plain path only).
inline CBuffer Make(int w, int h, const int* mmx = nullptr) {
    CBuffer b;
    EXPECT_EQ(b.Create(CBuffer::kKindHeap, w, h, mmx), 0);
    return b;
}

inline CBuffer Filled(int w, int h, Px p, const int* mmx = nullptr) {
    CBuffer b = Make(w, h, mmx);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(b, x, y, p);
    return b;
}

// Random pixels. Alpha comes in runs of eight pixels that are all 0, all 255 or mixed (with 0
// and 255 often among them), so the vector kernels' shortcuts and the scalar special cases
// are all exercised.
inline void Randomise(CBuffer& b, std::mt19937& rng) {
    for (int y = 0; y < b.Height(); ++y) {
        uint8_t* row = b.Row(y);
        int mode = 0;
        for (int x = 0; x < b.Width(); ++x) {
            if (x % 8 == 0) mode = static_cast<int>(rng() % 4);
            for (int c = 0; c < 3; ++c) row[4 * x + c] = static_cast<uint8_t>(rng());
            const uint32_t r = rng();
            uint8_t a = static_cast<uint8_t>(r);
            if (mode == 0) a = 0;
            if (mode == 1) a = 255;
            if (mode == 2 && r % 5 == 0) a = (r >> 8) % 2 ? 255 : 0;
            row[4 * x + 3] = a;
        }
    }
}

inline CBuffer RandomSurface(int w, int h, std::mt19937& rng, const int* mmx = nullptr) {
    CBuffer b = Make(w, h, mmx);
    Randomise(b, rng);
    return b;
}

inline uint64_t Hash(const CBuffer& b) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < b.Height(); ++y) {
        const uint8_t* row = b.Row(y);
        for (int i = 0; i < b.Width() * b.BytesPerPixel(); ++i) h = (h ^ row[i]) * 1099511628211ull;
    }
    return h;
}

inline CBuffer Clone(const CBuffer& b) {
    CBuffer c = Make(b.Width(), b.Height(), b.MMXFlag());
    for (int y = 0; y < b.Height(); ++y) std::memcpy(c.Row(y), b.Row(y), static_cast<size_t>(b.Width()) * 4);
    return c;
}

// Equal surfaces, or a failure naming both hashes and the first differing pixel.
inline ::testing::AssertionResult SameSurface(const CBuffer& got, const CBuffer& want) {
    if (got.Width() != want.Width() || got.Height() != want.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < got.Height(); ++y)
        for (int x = 0; x < got.Width(); ++x) {
            const Px a = Get(got, x, y), b = Get(want, x, y);
            if (a != b) {
                auto s = [](Px p) {
                    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
                           std::to_string(p[3]);
                };
                return ::testing::AssertionFailure()
                       << "hash " << std::hex << Hash(got) << " want " << Hash(want) << std::dec << "; first at ("
                       << x << "," << y << "): got " << s(a) << " want " << s(b);
            }
        }
    return ::testing::AssertionSuccess();
}

// floor(x / 2^n), written without shifts so the reference does not share the code's idiom.
inline int FloorDiv(int x, int divisor) {
    int q = x / divisor;
    if (x % divisor != 0 && x < 0) --q;
    return q;
}

}  // namespace surface_test
