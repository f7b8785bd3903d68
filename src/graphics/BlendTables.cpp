/*
 * Builds the lookup tables for 8-bit blending and owns their memory. The multiply table feeds the
 * blend table, and both are built on first request and kept until exit. The mul-div rows instead
 * have an explicit start and end, and share one block of memory.
 */
#include "graphics/BlendTables.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

const uint8_t* g_apMulDivRows[256] = {};

namespace {

std::unique_ptr<uint8_t[]> g_pMulDivBlock;

}  // namespace

// Using a + 1 makes level 255 exact: v x 256 >> 8 is v, while level 0 gives 0. Level 127 turns 200
// into 100.
void BuildMulTable(std::span<uint8_t, kMulTableSize> mul) {
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) mul[static_cast<size_t>(a * 256 + v)] = static_cast<uint8_t>((v * (a + 1)) >> 8);
}

// The two levels add up to 255. With a = 127, s = 200 and d = 100 the entry is 100 + 50 = 150.
void BuildBlendTable(std::span<const uint8_t, kMulTableSize> mul, std::span<uint8_t, kBlendTableSize> blend) {
    for (int a = 0; a < 256; ++a) {
        const uint8_t* ms = &mul[static_cast<size_t>(a) * 256];
        const uint8_t* md = &mul[static_cast<size_t>(255 - a) * 256];
        uint8_t* out = &blend[static_cast<size_t>(a) * 65536];
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                out[s * 256 + d] = static_cast<uint8_t>(std::min(255, ms[s] + md[d]));
    }
}

void BuildMulDivTable(std::span<uint8_t* const, 256> rows) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) rows[static_cast<size_t>(a)][b] = static_cast<uint8_t>((a * b) / 255);
}

std::span<const uint8_t, kMulTableSize> MulTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kMulTableSize);
        BuildMulTable(std::span<uint8_t, kMulTableSize>(t.data(), kMulTableSize));
        return t;
    }();
    return std::span<const uint8_t, kMulTableSize>(table.data(), kMulTableSize);
}

std::span<const uint8_t, kBlendTableSize> BlendTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kBlendTableSize);
        BuildBlendTable(MulTable(), std::span<uint8_t, kBlendTableSize>(t.data(), kBlendTableSize));
        return t;
    }();
    return std::span<const uint8_t, kBlendTableSize>(table.data(), kBlendTableSize);
}

// Levels out of range use the nearest end slice, so 300 reads slice 255.
const uint8_t* BlendSlice(int a) { return BlendTable().data() + static_cast<size_t>(std::clamp(a, 0, 255)) * 65536; }

void InitMulDivTable() {
    // A repeated call keeps the existing block, so row pointers already taken stay valid.
    if (g_pMulDivBlock) return;
    g_pMulDivBlock = std::make_unique<uint8_t[]>(256 * 256);
    uint8_t* rows[256];
    for (int a = 0; a < 256; ++a) rows[a] = g_pMulDivBlock.get() + a * 256;
    BuildMulDivTable(rows);
    for (int a = 0; a < 256; ++a) g_apMulDivRows[a] = rows[a];
}

void FreeMulDivTable() {
    // The row pointers are cleared before the block is released, so none is left pointing at freed
    // memory.
    std::fill(std::begin(g_apMulDivRows), std::end(g_apMulDivRows), nullptr);
    g_pMulDivBlock.reset();
}
