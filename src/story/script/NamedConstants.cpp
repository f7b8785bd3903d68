/*
 * Enters a fixed table of names and integers into g_pConsts, one pair after another. ParseArgs
 * looks up a bare word there, so a script can write LEFT where a number is expected. Names are not
 * unique by value: TRANS and MEMBER are both 3.
 */
#include "story/script/NamedConstants.h"

#include <cstdint>

#include "story/script/ScriptTables.h"

namespace {
struct NamedConstant {
    const char* name;
    // Signed, as ALL is -1; LEFT, 0xFFF0, stays the positive number 65520.
    int32_t value;
};
// Declaration order: the list keeps it.
constexpr NamedConstant kConstants[] = {
    {"ALL", -1},     {"NUM", 0},      {"SIZE", 1},     {"POS", 2},      {"TRANS", 3},     {"MEMBER", 3},
    {"SYS", 4},      {"TXT", 4},      {"MAX", 4},      {"ADD", 5},      {"CEL", 5},       {"DIR", 5},
    {"PNT", 6},      {"FRM", 6},      {"COLOR", 6},    {"FP", 7},       {"VALUE", 7},     {"PP", 8},
    {"PER", 8},      {"BTN", 9},      {"MOD", 10},     {"BL_BCK", 0},   {"BL_FWD", 1},    {"BL_TOP", 2},
    {"BL_BTM", 3},   {"BL_EXT", 4},   {"OL_CUTIN", 0}, {"OL_RGB", 1},   {"OL_MASK", 2},   {"OL_BL", 10},
    {"OL_BR", 11},   {"OL_BT", 12},   {"OL_BB", 13},   {"OL_WL", 15},   {"OL_WR", 16},    {"OL_WT", 17},
    {"OL_WB", 18},   {"EF_L2R", 1},   {"EF_R2L", 2},   {"EF_T2B", 3},   {"EF_B2T", 4},    {"EF_SLR", 11},
    {"EF_STB", 12},  {"EF_RLR", 16},  {"EF_RRL", 17},  {"LEFT", 0xFFF0}, {"CENTER", 0xFFF1}, {"RIGHT", 0xFFF2},
    {"NON", 0xFFF3},
};
}  // namespace

void DeclareNamedConstants() {
    for (const auto& c : kConstants) g_pConsts.AddInt(c.name, c.value);
}
