#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ImageEncode.h"
#include "PngIo.h"
#include "graphics/BlendTables.h"
#include "graphics/CBuffer.h"
#include "modes/ProgMode.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "platform/ScreenPresenter.h"
#include "support/DisplayScope.h"
#include "support/TimedInput.h"

namespace testing_support {

constexpr uint32_t Bgr(uint32_t b, uint32_t g, uint32_t r) { return b | (g << 8) | (r << 16); }

// A w x h opaque picture of one colour (B, G, R in the low three bytes).
inline std::vector<uint8_t> Solid(int w, int h, uint32_t bgr) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = bgr & 0xFF;
        px[i + 1] = (bgr >> 8) & 0xFF;
        px[i + 2] = (bgr >> 16) & 0xFF;
        px[i + 3] = 255;
    }
    return px;
}

inline void FillRect(std::vector<uint8_t>& px, int pitchW, int x, int y, int w, int h, uint32_t bgr) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            uint8_t* p = &px[(static_cast<size_t>(yy) * pitchW + xx) * 4];
            p[0] = bgr & 0xFF;
            p[1] = (bgr >> 8) & 0xFF;
            p[2] = (bgr >> 16) & 0xFF;
            p[3] = 255;
        }
}

// FNV-1a over the shown bytes (B, G, R) of a 32-bit picture: a golden frame's fingerprint.
inline uint64_t PictureHash(const CBuffer& b) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width() * 4; ++x)
            if (x % 4 != 3) h = (h ^ b.Row(y)[x]) * 0x100000001b3ull;
    return h;
}

// A golden frame compared with its pinned fingerprint; on a mismatch the picture is written as
// PNG (into IXA_MODE_SHOTS or the temporary folder) and its path printed, so a person can look.
inline bool MatchesGolden(const CBuffer& b, uint64_t pinned, const char* name) {
    const uint64_t h = PictureHash(b);
    if (h == pinned && !std::getenv("IXA_MODE_SHOTS")) return true;
    std::vector<uint8_t> px;
    for (int y = 0; y < b.Height(); ++y) px.insert(px.end(), b.Row(y), b.Row(y) + b.Width() * 4);
    tools::RgbaImage image{b.Width(), b.Height(), tools::SwapRedBlue(px)};
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    const char* dir = std::getenv("IXA_MODE_SHOTS");
    const std::filesystem::path out = (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) /
                                      (std::string(name) + ".png");
    std::string error;
    tools::WritePng(out, image, &error);
    std::printf("picture %s: hash 0x%016llx written to %s\n", name, static_cast<unsigned long long>(h), out.c_str());
    return h == pinned;
}

// The window, key manager and composed screen a runner hands a mode, over fake services.
class ModeFixture {
public:
    ModeFixture() {
        platform::Services s = platform::GetServices();
        s.input = &input;
        platform::SetServices(s);
        keys.Init(&window);
        screen.Create(CBuffer::kKindHeap, 1280, 720, nullptr);
        display.SetKeyManager(&keys);
        display.SetComposedScreen({screen.Pixels(), screen.Stride(), 1280, 720});
        modeBuffer.Create(CBuffer::kKindHeap, 1280, 720, nullptr);
        previous.Create(CBuffer::kKindHeap, 1280, 720, nullptr);
    }
    ~ModeFixture() { keys.Release(); }

    ModeContext Context() { return {&display, MulTable().data(), &inStep}; }
    // The story's picture: on the composed screen and, as the scene without windows, on the
    // previous screen.
    void Fill(uint32_t bgr) {
        for (CBuffer* b : {&screen, &previous}) FillPicture(*b, 0, 0, 1280, 720, bgr);
    }
    // A message window over the lower part of the composed screen (the previous screen holds
    // the scene without it).
    void DrawStoryWindow(uint32_t bgr) { FillPicture(screen, 0, kStoryWindowTop, 1280, 720 - kStoryWindowTop, bgr); }
    // Two points at the right edge, one above the story's window and one inside it, differ: the
    // window is in the picture shown (also dimmed by a fade).
    bool StoryWindowShows() { return Pixel(1200, 100) != Pixel(1200, 600); }
    // What the screen showed of the story's window each time it looked at the player.
    struct StoryWindowWatch {
        int looks = 0;
        int shown = 0;        // looks that found the window in the picture
        uint32_t first = 1;  // the pixel inside the window's place at the first look
    };
    // A look of the input that notes it into w (after `before`, when given).
    std::function<void()> WatchStoryWindow(StoryWindowWatch& w, std::function<void()> before = nullptr) {
        return [this, &w, before = std::move(before)] {
            if (before) before();
            if (w.looks++ == 0) w.first = Pixel(1200, 600);
            if (StoryWindowShows()) ++w.shown;
        };
    }
    uint32_t Pixel(int x, int y) {
        const uint8_t* p = screen.Row(y) + x * 4;
        return Bgr(p[0], p[1], p[2]);
    }
    static void FillPicture(CBuffer& b, int x0, int y0, int w, int h, uint32_t bgr) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                uint8_t* p = b.Row(y) + x * 4;
                p[0] = bgr & 0xFF;
                p[1] = (bgr >> 8) & 0xFF;
                p[2] = (bgr >> 16) & 0xFF;
                p[3] = 0;
            }
    }
    static constexpr int kStoryWindowTop = 480;

    DisplayScope scope;
    TimedInput input{scope.clock};
    platform::CWindow window;
    platform::CKeyManager keys;
    int screenMode = 0;
    platform::ScreenPresenter display{window, screenMode};
    CBuffer screen;
    CBuffer modeBuffer;
    CBuffer previous;  // the previous screen a runner hands the gallery, the replay and the music room
    int inStep = 1;
};

}  // namespace testing_support
