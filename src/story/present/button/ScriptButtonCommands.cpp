// Script buttons: the table, its commands and the button wait's clicks.
#include <algorithm>
#include <cstring>

#include "archive/ArcGlobals.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/LoadGraphic.h"
#include "graphics/engine/ScriptButtons.h"
#include "story/present/button/ButtonCommands.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/sprite/CmdSlots.h"
#include "story/present/input/Hover.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputTexts.h"
#include "story/present/text/TextState.h"
#include "story/script/ArgRead.h"
#include "story/script/CommandArgs.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptModes.h"
#include "story/script/WaitState.h"

using cmdarg::Int;

namespace {

constexpr int32_t kSubSize = 1;
constexpr int32_t kSubPos = 2;
constexpr int32_t kAllButtons = -1;
constexpr int32_t kNoRightClickValue = -1;

bool IsInt(int i) { return g_anArgType[i] == '%'; }

// The index addresses one button of the table or, where allowed, every button (-1).
bool ButtonIndexOk(int32_t n, bool allowAll) {
    // The size is made signed so that a negative index compares as negative.
    const auto size = static_cast<int32_t>(g_apScriptButton.size());
    // On an empty table -1 is refused too, even where it is allowed, because there is no button
    // for it to address.
    if ((allowAll && n == kAllButtons && size > 0) || (n >= 0 && n < size)) return true;
    ShowDebugBox(SjisText("btn コマンドのボタン番号指定が間違っています。"));
    return false;
}

// Runs fn on button n or, with -1, on every button.
template <typename Fn>
void ForAddressed(int32_t n, Fn fn) {
    // Nothing is checked here, so the index must have passed ButtonIndexOk first. Any value but -1
    // goes straight into the table.
    if (n == kAllButtons) {
        for (auto& b : g_apScriptButton) fn(*b);
    } else {
        fn(*g_apScriptButton[static_cast<size_t>(n)]);
    }
}

// Takes the button out of play by its name, cell and caption alone. Its position, its size and the
// caption offsets stay as they were until another command sets them.
void ResetButton(ScriptButton& b) {
    b.image.name[0] = '\0';
    b.image.currentCell = ScriptButton::kButtonHidden;
    b.m_szCaption[0] = '\0';
}

void ResetButtons(int32_t n) {
    if (!ButtonIndexOk(n, true)) return;
    ForAddressed(n, ResetButton);
}

void CopyCaption(ScriptButton& b, std::string_view text) {
    // One byte is held back for the terminator. A longer caption is cut at that byte count.
    const size_t n = std::min(text.size(), sizeof b.m_szCaption - 1);
    std::memcpy(b.m_szCaption, text.data(), n);
    b.m_szCaption[n] = '\0';
}

// An integer argument of "btnset"; another kind is reported and the first argument taken.
int32_t BtnsetInt(int i, const char* utf8Message) {
    if (IsInt(i)) return ArgInt(i);
    ShowDebugBox(SjisText(utf8Message));
    return Int(0);
}

}  // namespace

void Cmd_btn() {
    // The second argument decides what the first one means. With 1 or 2 the first is a button
    // index, with any other value it is handed on as the argument of the table's creation: "8, 0"
    // calls CreateScriptButtons(8), while "8, 2, 40, 60" moves button 8 to (40, 60).
    const int32_t sub = Int(1);
    if (sub != kSubSize && sub != kSubPos) {
        CreateScriptButtons(Int(0));
        return;
    }
    const int32_t n = Int(0);
    if (!ButtonIndexOk(n, true)) return;
    const int32_t a = Int(2), b = Int(3);
    ForAddressed(n, [&](ScriptButton& button) {
        if (sub == kSubSize) {
            NewPixelBlocks(button.image, a, b, false, "btn");
        } else {
            button.image.x = static_cast<int16_t>(a);
            button.image.y = static_cast<int16_t>(b);
        }
    });
}

void Cmd_btnset() {
    // A wrong kind in the first two arguments ends the command before anything is loaded. A wrong
    // kind further on is only reported, and the command goes on with a substitute.
    if (!IsInt(0)) return ShowDebugBox(SjisText("btnsetコマンドの第1引数に不正な値が渡されました。"));
    if (!cmdarg::IsString(1)) return ShowDebugBox(SjisText("btnsetコマンドの第2引数に不正な値が渡されました。"));
    const int32_t n = ArgInt(0);
    const int32_t x = BtnsetInt(2, "btnsetコマンドの第3引数に不正な値が渡されました。");
    const int32_t y = BtnsetInt(3, "btnsetコマンドの第3引数に不正な値が渡されました。");
    std::string_view caption;
    int32_t cx = 0, cy = 0;
    // A kind of 0 means that no caption argument was given, which is no error. The caption's
    // offsets are read only for a caption with text, so they may be left out without one.
    if (g_anArgType[4] != 0) {
        if (cmdarg::IsString(4)) caption = cmdarg::String(4);
        else ShowDebugBox(SjisText("btnsetコマンドの第4引数に不正な値が渡されました。"));
        if (!caption.empty()) {
            cx = BtnsetInt(5, "btnsetコマンドの第5引数に不正な値が渡されました。");
            cy = BtnsetInt(6, "btnsetコマンドの第6引数に不正な値が渡されました。");
        }
    }
    // The index is tested after the arguments are read but before the load, so a refused index
    // leaves the table untouched.
    if (!ButtonIndexOk(n, false)) return;
    ScriptButton& b = *g_apScriptButton[static_cast<size_t>(n)];
    LoadGraphic(b.image, cmdarg::String(1), 3, g_pArcGrp, 0, 0);
    b.image.x = static_cast<int16_t>(x);
    b.image.y = static_cast<int16_t>(y);
    // The field holds the rows less one, so 2 stands for three rows of cells.
    b.image.cellRowsMinus1 = 2;
    b.image.currentCell = ScriptButton::kButtonNormal;
    // Without a new caption the button keeps the one it had, along with its offsets. A reset is
    // what clears the text.
    if (!caption.empty()) {
        CopyCaption(b, caption);
        b.m_nCaptionX = static_cast<int16_t>(cx);
        b.m_nCaptionY = static_cast<int16_t>(cy);
    }
}

void Cmd_btnreset() {
    int32_t n = 0;
    if (IsInt(0)) n = ArgInt(0);
    else ShowDebugBox(SjisText("btnresetコマンドに不正な値が渡されました。"));
    // ButtonIndexOk would report -1 on an empty table. Resetting everything when there are no
    // buttons is legal here, so this case is settled before that check.
    if (g_apScriptButton.empty() && n == kAllButtons) {
        CentralRightClickValue() = kNoRightClickValue;
        return;
    }
    ResetButtons(n);
    // The right-click value belongs to the whole set of buttons, so resetting a single one leaves
    // it alone.
    if (n == kAllButtons) CentralRightClickValue() = kNoRightClickValue;
}

void Cmd_btnon() {
    const int32_t n = Int(0);
    if (!ButtonIndexOk(n, true)) return;
    ForAddressed(n, [](ScriptButton& b) {
        // A button without a name, such as one just reset, is passed over and stays hidden.
        if (b.Named()) b.image.currentCell = ScriptButton::kButtonNormal;
    });
}

void Cmd_btnoff() {
    // The buttons leave the scene layer: it is drawn again from the background and the sprites.
    MsgDrawSceneSprites(g_pvsScene);
    // The scene has been redrawn by now, even when this index turns out to be refused.
    ResetButtons(Int(0));
}

void Cmd_btnenable() {
    if (Int(0) != 0) return;
    // A wait that nothing could end would hold the story for good.
    if (!ScriptButtonWaitCanEnd()) return ShowDebugBox(kMsgButtonNoButton);
    // The wait lasts until EndWait, which a release on a button, a right click with a value or
    // "btndisable" calls.
    g_WaitState = PND_BUTTON;
    // Skipping stops so that the player can choose. A forbidden state is kept, because it must
    // outlast the wait.
    if (g_nSkipState != SKIP_FORBIDDEN) g_nSkipState = SKIP_NORMAL;
}

void Cmd_btndisable() { EndWait(); }

void Cmd_rbtn() { CentralRightClickValue() = Int(0); }

bool ScriptButtonWaitCanEnd() {
    if (CentralRightClickValue() != kNoRightClickValue) return true;
    return std::any_of(g_apScriptButton.begin(), g_apScriptButton.end(), [](const auto& b) {
        // A button without an area can't hold the cursor, so it could never end the wait.
        return b->Visible() && b->image.width > 0 && b->image.height > 0;
    });
}

void MsgScriptButtonClick(int pressOnly) {
    int cx = 0, cy = 0;
    if (!MsgCursor(cx, cy)) return;
    int hit = -1;
    bool changed = false;
    // The search stops at the first visible button that holds the cursor, so where two overlap the
    // lower index takes the click.
    for (size_t i = 0; i < g_apScriptButton.size(); ++i) {
        ScriptButton& b = *g_apScriptButton[i];
        if (!b.Visible() || !b.FirstCellHolds(cx, cy)) continue;
        // A button already pressed counts as hit but not as changed, which spares a recomposition
        // when the release follows its press.
        if (b.image.currentCell != ScriptButton::kButtonPressed) {
            b.image.currentCell = ScriptButton::kButtonPressed;
            changed = true;
        }
        hit = static_cast<int>(i);
        break;
    }
    // The release counts for the button under the cursor now, with no check of which one was
    // pressed before. A release beside every button leaves the wait running.
    if (!pressOnly && hit >= 0) {
        ScriptSetResultInt(hit);
        EndWait();
    }
    if (changed) MsgRecomposeScriptButtons();
}

int MsgScriptButtonCancel() {
    const int value = CentralRightClickValue();
    if (value == kNoRightClickValue) return 0;
    ScriptSetResultInt(value);
    EndWait();
    return 1;
}

std::span<const CommandBinding> ButtonCommandTable() {
    // The table is static because the returned span only points at it.
    static constexpr CommandBinding kTable[] = {
        {"btn", &Cmd_btn},         {"btnset", &Cmd_btnset},         {"btnreset", &Cmd_btnreset},
        {"btnon", &Cmd_btnon},     {"btnoff", &Cmd_btnoff},         {"btnenable", &Cmd_btnenable},
        {"btndisable", &Cmd_btndisable}, {"rbtn", &Cmd_rbtn},       {"gg", &Cmd_gg},
        {"ggon", &Cmd_ggon},       {"ggoff", &Cmd_ggoff},
    };
    return kTable;
}

void RegisterButtonCommands() { RegisterCommands(ButtonCommandTable()); }

namespace {
// Both colours are read from the text state at each call, so a change of the text colour reaches
// the captions without setting anything here.
class CaptionColours final : public IButtonSeams {
public:
    COLORREF TextFill() override { return g_crTextFill; }
    COLORREF TextOutline() override { return g_crTextOutline; }
};
}  // namespace

IButtonSeams& ScriptButtonCaptionSeams() {
    static CaptionColours colours;
    return colours;
}
