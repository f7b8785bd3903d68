#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "story/present/sprite/SpriteCommandFixture.h"
#include "graphics/engine/ScriptButtons.h"
#include "graphics/engine/SpriteSlots.h"
#include "story/present/button/ButtonCommands.h"
#include "story/present/input/MsgInputInstall.h"
#include "story/script/ScriptNode.h"
#include "support/FakeInput.h"

namespace sprite_test {

constexpr int kCellW = 120, kCellH = 40;
// Cell colours of the button picture: normal, under the cursor, pressed.
constexpr uint32_t kCell[3] = {Bgra(40, 40, 160, 255), Bgra(60, 160, 240, 255), Bgra(20, 90, 20, 255)};

class ScriptButtonTest : public SpriteWorld {
protected:
    void SetUp() override {
        SpriteWorld::SetUp();
        platform::Services s = platform::GetServices();
        s.input = &input;
        platform::SetServices(s);
        RegisterButtonCommands();
        StorySeams story = GetStorySeams();
        story.input = &StoryAutoAdvanceSeam();
        SetStorySeams(story);
        g_ScriptRoot.m_pVars.AddString("reg", "text");
        // A button picture of three cells stacked, each its own colour.
        std::vector<uint8_t> px(static_cast<size_t>(kCellW) * kCellH * 3 * 4);
        for (size_t i = 0; i < px.size() / 4; ++i)
            std::memcpy(&px[4 * i], &kCell[i / (kCellW * kCellH)], 4);
        services.files.AddFile("GRP/button.bmp", tools::EncodeBmp24(kCellW, kCellH * 3, px, true));
    }
    void TearDown() override { ResetStorySeams(); }

    // Three buttons in a row at y 300: x 100, 300 and 500.
    void ButtonRow() {
        Run("btn", "(3)");
        for (int i = 0; i < 3; ++i) Run("btnset", "(" + std::to_string(i) + ", \"button\", " + std::to_string(100 + 200 * i) + ", 300)");
    }
    void CursorAt(int x, int y) { input.cursor = {x, y}; }
    const ScriptButton& Button(int i) const { return *g_apScriptButton[static_cast<size_t>(i)]; }
    std::string Reg() const {
        const ScriptNode* reg = g_ScriptRoot.m_pVars.Head();
        return reg->m_cType == ST_INT ? std::to_string(reg->GetInt()) : "not an integer";
    }

    testing_support::FakeInput input;
};

// The bar's right end on the scene: the first column of the bar's row that keeps the scene's
// colour, counted from the gauge's x.
inline int FilledWidth(int x, int y, int width, uint32_t scene) {
    int n = 0;
    while (n < width && compose_test::Px(g_pvsScene, x + n, y) != scene) ++n;
    return n;
}

}  // namespace sprite_test
