#pragma once
// The world of the sprite-command and effect tests: the four screens, fake services, a fake
// central object, the commands registered and every engine global they touch reset around
// each test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageEncode.h"
#include "central/AppSeams.h"
#include "graphics/engine/ComposeTestSupport.h"
#include "graphics/engine/GraphicsSeams.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/SpriteCommands.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"
#include "support/FakeCentral.h"
#include "support/PresentScope.h"

namespace sprite_test {

using compose_test::Bgra;

// A plain BMP 24 of one colour.
inline std::vector<std::byte> SolidBmp(int w, int h, uint32_t bgra) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) std::memcpy(&px[4 * i], &bgra, 4);
    return tools::EncodeBmp24(w, h, px);
}

// A 1280x720 background whose pixel (x, y) is (x & 255, y & 255, (x ^ y) & 255), and that
// pixel as the screen holds it (alpha 0).
inline std::vector<std::byte> PatternBackground() {
    std::vector<uint8_t> px(static_cast<size_t>(1280) * 720 * 4);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 1280 + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    return tools::EncodeBmp24(1280, 720, px);
}
inline uint32_t PatternPixel(int x, int y) { return Bgra(x & 255, y & 255, (x ^ y) & 255, 0); }

class SpriteWorld : public compose_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        mmx = 0;
        RegisterSpriteCommands();
        SetGraphicsSeams({.spriteLayers = &SpriteLayerSeams()});
    }

    // Runs a command by its word with an argument list such as "(1, \"bg\", 0)".
    void Run(const char* word, const std::string& args = "()") {
        const int number = CommandNumber(word);
        ASSERT_GE(number, kFirstArgCommand) << word;
        const char* p = args.c_str();
        ParseArgList(g_apArgValue, &p, g_anArgType);
        g_apfnCommand[static_cast<size_t>(number)]();
    }

    void Picture(const std::string& name, int w, int h, uint32_t bgra) {
        services.files.AddFile("GRP/" + name + ".bmp", SolidBmp(w, h, bgra));
    }

    // The texts of the boxes shown so far with that caption.
    std::vector<std::string> Boxes(const std::string& caption) const {
        std::vector<std::string> texts;
        for (const auto& b : services.boxes.Boxes())
            if (b.caption == caption) texts.push_back(b.text);
        return texts;
    }

    testing_support::CentralScope central;
    testing_support::PresentScope story;
};

}  // namespace sprite_test
