// Sprite slots, backgrounds, fill, colour filter, read-text switch and graphic output.
#include <string>

#include "savedata/SaveFolder.h"
#include "archive/ArcGlobals.h"
#include "graphics/AbmFormat.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/LoadGraphic.h"
#include "graphics/engine/SpriteSlots.h"
#include "platform/FilePath.h"
#include "story/script/GlobalVars.h"
#include "story/script/ArgRead.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/sprite/CmdSlots.h"
#include "story/present/sprite/SpriteCommands.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptTables.h"

using cmdarg::Int;

namespace {

// Reads its arguments from index 2 on, so Cmd_ch can call it for slot after slot with the same
// ones. A sub without a case changes nothing.
void ChangeSlot(GrpImage& slot, int32_t sub) {
    switch (sub) {
        case 1:
            NewPixelBlocks(slot, Int(2), Int(3), true, "ch");
            break;
        case 2:
            slot.x = static_cast<int16_t>(Int(2));
            slot.y = static_cast<int16_t>(Int(3));
            break;
        case 4: {
            const int32_t layer = Int(2);
            // The range is tested on the full int32_t before the cast: 257 becomes 0 here, where a
            // bare cast to int8_t would turn it into layer 1. The two cases below work the same
            // way.
            slot.layer = static_cast<int8_t>(layer >= 1 && layer <= 3 ? layer : 0);
            break;
        }
        case 5: {
            const int32_t mode = Int(2);
            slot.blendMode = static_cast<int8_t>(mode >= 1 && mode <= 5 ? mode : 0);
            break;
        }
        case 6: {
            const int32_t anchor = Int(2);
            slot.anchor = static_cast<int8_t>(anchor == 1 || anchor == 2 ? anchor : 0);
            break;
        }
        default:
            break;
    }
}

// "bgon" and "cgon": the background loaded at (x, y), the fill colour cleared.
bool ShowBackground(const char* command) {
    // Checked before anything is touched, so a refused call leaves picture, position and fill
    // colour as they were. The false result also keeps Cmd_cgon from recording the picture as
    // seen.
    if (!cmdarg::IsString(0)) {
        ShowDebugBox(FormatSjis("%sコマンドに不正な引数が渡されました。", command));
        return false;
    }
    GrpImage* bg = SlotForCommand(0, command);
    if (!bg) return false;
    LoadGraphic(*bg, cmdarg::String(0), 1, g_pArcGrp, 1, 1);
    bg->x = static_cast<int16_t>(Int(1));
    bg->y = static_cast<int16_t>(Int(2));
    g_crBackFill = 0;
    return true;
}

}  // namespace

bool NewPixelBlocks(GrpImage& slot, int32_t w, int32_t h, bool withAlpha, const char* command) {
    // The sign tests come first because a negative h would turn into a huge uint32_t. Nothing has
    // been replaced yet, so a refused size leaves the slot's blocks alone.
    if (w <= 0 || h <= 0 || !AbmSizeOk(w, static_cast<uint32_t>(h))) {
        ShowDebugBox(FormatSjis("%s コマンドのサイズ指定が間違っています。", command));
        return false;
    }
    const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Swapping with a temporary frees the old block, capacity included, at the end of the
    // statement. The product is taken in size_t: 64 x 32 gives a plane of 2048, so 8192 pixel
    // bytes and, where asked, 2048 alpha bytes.
    std::vector<uint8_t>(plane * 4, 0).swap(slot.pixels);
    std::vector<uint8_t>(kAbmPaletteSize, 0).swap(slot.palette);
    if (withAlpha) std::vector<uint8_t>(plane, 0).swap(slot.alpha);
    return true;
}

// Has to run before the commands that check for a slot; fill alone keeps its colour without a
// table.
void Cmd_spr() { CreateSpriteSlots(Int(0)); }

void Cmd_ch() {
    const int32_t n = Int(0);
    if (!SpriteTableFor("ch")) return;
    // A table with only the background has no sprite to change.
    if (g_apSprite.size() < 2) {
        ShowDebugBox(SjisText("ch コマンドのスプライト指定が間違っています。"));
        return;
    }
    if (!SlotInTable(n, "ch", true)) return;
    const int32_t sub = Int(1);
    if (n == -1) {
        // Starts at 1 because slot 0 is the background, which a change to every sprite leaves
        // alone.
        for (size_t i = 1; i < g_apSprite.size(); ++i) ChangeSlot(*g_apSprite[i], sub);
        return;
    }
    ChangeSlot(*g_apSprite[static_cast<size_t>(n)], sub);
}

void Cmd_bg() {
    GrpImage* bg = SlotForCommand(0, "bg");
    if (!bg) return;
    switch (Int(1)) {
        case 1:
            NewPixelBlocks(*bg, Int(2), Int(3), false, "bg");
            break;
        case 2:
            bg->x = static_cast<int16_t>(Int(2));
            bg->y = static_cast<int16_t>(Int(3));
            break;
        default:
            break;
    }
}

// Each part is cut to its low byte, so 255, 128, 0 gives 0x0080FF and a part of 256 counts as 0.
// Emptying the background's name leaves its pixels and position in the slot.
void Cmd_fill() {
    // The colour is kept even before the slots exist; the composition fills with it.
    if (!g_apSprite.empty()) g_apSprite[0]->name[0] = '\0';
    // Kept as the COLORREF the composition fills with (red in the low byte).
    g_crBackFill = static_cast<COLORREF>(Int(0) & 0xFF) | static_cast<COLORREF>(Int(1) & 0xFF) << 8 |
                   static_cast<COLORREF>(Int(2) & 0xFF) << 16;
}

// The stored mode is the argument plus one: 0 stores 1 and filters the sprites already there,
// while -1 stores 0 and leaves their pixels as they are.
void Cmd_mono() {
    const int32_t k = Int(0);
    g_nColorFilterMode = k + 1;
    if (k != -1) ApplyColorFilterToAllSprites(g_nColorFilterMode);
}

void Cmd_readal() { CentralReadTextColour() = Int(0) != 0 ? 1 : 0; }

void Cmd_chon() {
    if (!cmdarg::IsString(1)) {
        ShowDebugBox(SjisText("chonコマンドに不正な引数が渡されました。"));
        return;
    }
    const int32_t n = Int(0);
    // Shows one sprite at a time: -1 is refused here, though choff accepts it for all of them.
    if (!SlotForCommand(n, "chon")) return;
    ShowSprite(n, cmdarg::String(1), Int(2), Int(3), Int(4), Int(5));
}

void Cmd_choff() {
    const int32_t n = Int(0);
    if (!SlotInTable(n, "choff", true)) return;
    HideSprites(n);
}

void Cmd_bgon() { ShowBackground("bgon"); }

void Cmd_cgon() {
    if (!ShowBackground("cgon")) return;
    // The picture counts as seen from now on, in every play-through.
    const std::string_view name = cmdarg::String(0);
    // The name must end up as an integer 1. A variable of another type is removed first, and the
    // pointer is cleared because the node is gone, which leads to the AddInt branch.
    ScriptNode* seen = g_pGlobals.Find(name);
    if (seen && seen->m_cType != ST_INT) {
        g_pGlobals.Remove(seen);
        seen = nullptr;
    }
    if (seen) seen->SetInt(1);
    else g_pGlobals.AddInt(name, 1);
    // Written at once, so the mark does not depend on the player saving the game.
    SaveGlobalVars();
}

void Cmd_bgoff() {
    if (GrpImage* bg = SlotForCommand(0, "bgoff")) bg->name[0] = '\0';
}

void Cmd_bmp() {
    // Only a bare file name: the script names a picture, never a path.
    if (!cmdarg::IsString(0) || !platform::IsBareFileName(cmdarg::String(0))) {
        ShowDebugBox(SjisText("bmpコマンドに不正な引数が渡されました。"));
        return;
    }
    ReadGraphicRaw(cmdarg::String(0), g_pArcGrp);
}
