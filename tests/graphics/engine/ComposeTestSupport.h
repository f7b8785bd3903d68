/*
 * Gives the composition tests their screens, pictures and pixel checks. The fixture's SetUp
 * creates the four global screens and registers the MMX flag. A test then builds pictures with the
 * Image helpers, draws them through the engine and reads the result back with Px or as one Hash.
 * DumpPng turns a screen into a viewable file when a hash differs. The pixel helpers share a fixed
 * kW x kH layout of four bytes a pixel.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "PngIo.h"
#include "graphics/AbmFormat.h"
#include "graphics/BlendTables.h"
#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "savedata/Settings.h"
#include "support/GraphicsEngineScope.h"
#include "support/FakeFontEngine.h"
#include "support/ServicesScope.h"

namespace compose_test {

constexpr int kW = 1280, kH = 720;

// B, G, R, A packed little-endian as in the screen's bytes.
constexpr uint32_t Bgra(int b, int g, int r, int a) {
    // Components are not masked, so each must lie in 0 to 255 or it spills into its neighbours;
    // Bgra(1, 2, 3, 4) gives 0x04030201.
    return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 |
           static_cast<uint32_t>(a) << 24;
}

// No bounds check: x must be below kW and y below kH. Pixel (5, 5) starts at byte (5 * 1280 + 5) *
// 4 = 25620.
inline uint32_t Px(const VirtualScreen* vs, int x, int y) {
    uint32_t v;
    std::memcpy(&v, vs->pixels + (static_cast<size_t>(y) * kW + x) * 4, 4);
    return v;
}
inline void SetPx(VirtualScreen* vs, int x, int y, uint32_t v) {
    std::memcpy(vs->pixels + (static_cast<size_t>(y) * kW + x) * 4, &v, 4);
}
inline void Fill(VirtualScreen* vs, uint32_t v) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) SetPx(vs, x, y, v);
}

// Xor, then multiply modulo 2^64, so byte order counts and alpha takes part. Changing either
// constant invalidates the stored golden value.
inline uint64_t Hash(const VirtualScreen* vs) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < static_cast<size_t>(kW) * kH * 4; ++i) h = (h ^ vs->pixels[i]) * 1099511628211ull;
    return h;
}

// Writes 1280x720 B, G, R, A pixels as a PNG under the test's temporary folder (for a failing
// golden frame).
inline std::string DumpPng(const uint8_t* bgra, const std::string& name) {
    tools::RgbaImage image;
    image.w = kW;
    image.h = kH;
    image.rgba.resize(static_cast<size_t>(kW) * kH * 4);
    for (size_t i = 0; i < static_cast<size_t>(kW) * kH; ++i) {
        image.rgba[4 * i] = bgra[4 * i + 2];
        image.rgba[4 * i + 1] = bgra[4 * i + 1];
        image.rgba[4 * i + 2] = bgra[4 * i];
        // Forced opaque so that screen alpha cannot hide the colours; a difference in alpha alone
        // therefore does not show in the PNG.
        image.rgba[4 * i + 3] = 255;
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / (name + ".png");
    tools::WritePng(path, image, nullptr);
    return path.string();
}
inline std::string DumpPng(const VirtualScreen* vs, const std::string& name) { return DumpPng(vs->pixels, name); }

// Pictures made in code.
inline GrpImage Image32(int w, int h, uint32_t pixel) {
    GrpImage g;
    g.width = static_cast<int16_t>(w);
    g.height = static_cast<int16_t>(h);
    g.format = ABM_RGBA32;
    g.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) std::memcpy(&g.pixels[4 * i], &pixel, 4);
    // ComposeScene leaves out a button whose name is empty, so the picture needs some name to be
    // drawn.
    std::strcpy(g.name, "img32");
    return g;
}
inline GrpImage Image24(int w, int h, uint32_t pixel) {
    GrpImage g = Image32(w, h, pixel);
    // Only the format changes; the pixels stay four bytes each.
    g.format = ABM_RGB24;
    std::strcpy(g.name, "img24");
    return g;
}
// An 8-bit picture (format 8 or -8) whose palette entry i is (i, 255 - i, i / 2).
inline GrpImage Image8(int w, int h, int format, uint8_t index, uint8_t alpha) {
    GrpImage g;
    g.width = static_cast<int16_t>(w);
    g.height = static_cast<int16_t>(h);
    g.format = static_cast<int8_t>(format);
    g.palette.resize(kAbmPaletteSize);
    for (int i = 0; i < 256; ++i) {
        g.palette[4 * i] = static_cast<uint8_t>(i);
        g.palette[4 * i + 1] = static_cast<uint8_t>(255 - i);
        g.palette[4 * i + 2] = static_cast<uint8_t>(i / 2);
    }
    g.pixels.assign(static_cast<size_t>(w) * h, index);
    g.alpha.assign(static_cast<size_t>(w) * h, alpha);
    std::strcpy(g.name, "img8");
    return g;
}
inline uint32_t PaletteColour(int i) { return Bgra(i, 255 - i, i / 2, 0); }

// The four screens, the blend rows, the MMX flag, fake services and clean engine globals.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Services s = platform::GetServices();
        s.fonts = &fonts;
        platform::SetServices(s);
        g_pvsScreen = VS_Create();
        g_pvsPrev = VS_Create();
        g_pvsScene = VS_Create();
        g_pvsNext = VS_Create();
        CAntiFont::StaticInit();
        VS_InitViews(g_pvsScreen, g_pvsScene);
        InitMulDivTable();
        // The flag's address is registered, so a test can switch paths later just by assigning
        // mmx.
        SetProcessMmxFlag(&mmx);
    }
    void TearDown() override { FreeMulDivTable(); }

    testing_support::ServicesScope services;
    testing_support::FakeFontEngine fonts;
    testing_support::GraphicsEngineScope engine;
    int mmx = 1;
};

}  // namespace compose_test
