/*
 * Checks a command's sprite number before it is used as an index and shows a message box when the
 * check fails. An empty table gets its own message, so one mistake brings up one box.
 */
#include "story/present/sprite/CmdSlots.h"

#include "graphics/engine/SpriteSlots.h"
#include "story/script/ScriptMessage.h"

bool SpriteTableFor(const char* command) {
    if (!g_apSprite.empty()) return true;
    ShowDebugBox(FormatSjis("%s コマンドの前に spr コマンドでスプライトを作成してください。", command));
    return false;
}

bool SlotInTable(int32_t n, const char* command, bool allowAll) {
    if (!SpriteTableFor(command)) return false;
    if ((allowAll && n == -1) || (n >= 0 && static_cast<size_t>(n) < g_apSprite.size())) return true;
    ShowDebugBox(FormatSjis("%s コマンドのスプライト指定が間違っています。", command));
    return false;
}

// A number inside the table whose slot is empty also gives null, but without a message.
GrpImage* SlotForCommand(int32_t n, const char* command) {
    return SlotInTable(n, command, false) ? g_apSprite[static_cast<size_t>(n)].get() : nullptr;
}
