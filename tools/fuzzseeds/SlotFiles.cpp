// Seeds of the save slot reader: slots written by the program's own writer, shaped as the demo
// game saves them (its window with frame, prompt icons and system buttons, its variables and
// constants), one on a pending choice inside a call and a loop, and one with every section
// filled.
#include "FuzzSeeds.h"
#include "savedata/SlotFile.h"

namespace {

// Base page for both targets below; they copy it and change the copy, so an edit here alters
// nearly every seed in this file.
SlotData DemoPage() {
    SlotData s;
    s.memo = "\x95\x94\x8E\xBA";
    s.file = "STORY";
    s.label = "START";
    s.line = 14;
    s.readOffset = 114;
    s.page = "\x95\xFA\x89\xDB\x8C\xE3\\n\x91\x8B\x82\xCC\x8A\x4F\\f";
    // Copied from page, so page has to be filled first.
    s.message = s.page;
    s.bgmState = 2;
    s.bgmName = "bgm02.ogg";
    s.seState = 3;
    s.seName = "se_chime.wav";
    s.currentWindow = 0;
    s.textMode = 1;
    s.waitState = 0x10;
    s.resetWord = 1;
    s.stack = {{"top", "", "", "", 0}};
    s.vars = {{"reg", '%', 0, 0.0f, {}, {}}, {"dbg", '%', 0, 0.0f, {}, {}}, {"bgm", '$', 0, 0.0f, "bgm02", {}}, {"trust", '%', 0, 0.0f, {}, {}}, {"item", '$', 0, 0.0f, "\x82\xC8\x82\xC9\x82\xE0", {}}};
    // Each constant's value is its position, since the size is read before the push: ALL gets 0,
    // NUM 1, and TXT 9.
    for (const char* name : {"ALL", "NUM", "SIZE", "POS", "TRANS", "FRM", "FP", "PP", "BTN", "TXT"})
        s.consts.push_back({name, '%', static_cast<int32_t>(s.consts.size())});
    SlotWindow w;
    w.x = 40;
    w.y = 420;
    w.width = 1200;
    w.height = 290;
    w.originX = 70;
    w.originY = 128;
    w.lineGap = 8;
    w.columnGap = 2;
    w.lines = 4;
    w.columns = 40;
    w.opacity = 70;
    w.hasFrame = true;
    w.frame = {"wnd_frame"};
    w.hasFP = true;
    w.fp = {"wnd_fp", 1150, 256, 7};
    w.hasPP = true;
    w.pp = {"wnd_pp", 0, 0, 7};
    w.hasButtons = true;
    const char* buttons[][2] = {{"btn_qsave", "quicksave"}, {"btn_qload", "quickload"}, {"btn_save", "savemenu"},
                                {"btn_load", "loadmenu"},   {"btn_log", "calllog"},     {"btn_skip", "startskip"},
                                {"btn_auto", "automode"},   {"btn_config", "config"}};
    // Buttons sit 90 apart in one row: the first at 380, the second at 470, the eighth at 380 + 7
    // * 90 = 1010.
    int x = 380;
    for (const auto& b : buttons) {
        w.buttons.push_back({b[0], b[1], x, 258, "", 0, 0});
        x += 90;
    }
    s.windows = {w};
    // Sixteen entries exist but just the first gets an image here. The every-section seed later
    // writes entry 1, so the count must stay above 1.
    s.sprites.resize(16);
    s.sprites[0].image = {"bg_room"};
    s.layers.backFill = 0;
    return s;
}

}  // namespace

FUZZ_SEEDS(slot) {
    const SlotData page = DemoPage();
    seeds.Seed("demo-page", EncodeSlot(page));

    // Starts as a copy of the page, so what isn't replaced below, such as the window and the
    // constants, is carried over.
    SlotData choice = page;
    choice.waitState = 0x20;
    choice.choices = {{70, 128, 400, 32, "\x96\x5D\x89\x93\x8B\xBE"}, {70, 168, 400, 32, "\x96\x82\x96\x40\x95\x72"}};
    choice.stack = {{"top", "", "", "", 0}, {"gsb", "STORY", "START", "", 30}, {"wh", "", "", "", 41}, {"jsb", "", "START", "", 52}};
    // The children must be added before the list is pushed, because push_back stores a copy. All
    // three share the name "x" and differ in value: 0, 1 and 2.
    SlotVar list{"q", '*', 0, 0.0f, {}, {}};
    for (int i = 0; i < 3; ++i) list.children.push_back({"x", '%', i, 0.0f, {}, {}});
    choice.vars.push_back(list);
    choice.vars.push_back({"f", '!', 0, 0.5f, {}, {}});
    seeds.Seed("demo-choice", EncodeSlot(choice));

    // Builds on the choice slot, so the pending choices, the deeper stack and the list variable
    // are present here as well.
    SlotData full = choice;
    full.envState = 2;
    full.envName = "env_wind.ogg";
    // Index 2 is btn_save in DemoPage's table. The hint is set before the window is duplicated, so
    // both windows carry it.
    full.windows[0].buttons[2].hint = "btn_hint";
    full.windows.push_back(full.windows[0]);
    full.sprites[1].image = {"ch_akari1", 460, 120, 0};
    full.sprites[1].sequence = 2;
    full.layers = {1, 2, 0x102030, 0, 3, 1, 2, 1, "fx_shade", 2, -1};
    // The second button is left blank, so the section holds a filled entry and an empty one.
    full.buttons = {{{"btn_save", 100, 100}, "\x83\x5A\x81\x5B\x83\x75", 4, 2}, {{}, "", 0, 0}};
    full.gauges = {{{1, 2, 3, 4}, 10, 20, 300, 16, 50, 1, 0, 100, 50}};
    seeds.Seed("every-section", EncodeSlot(full));
}

FUZZ_SEEDS(slotheader) {
    SlotData page = DemoPage();
    std::vector<std::byte> file = EncodeSlot(page);
    seeds.Seed("demo-page", file);
    // Thirty single-byte characters, then 0x90, which opens a two-byte Shift-JIS character whose
    // second byte never comes: 31 bytes in all.
    page.comment = std::string(30, 'c') + "\x90";
    seeds.Seed("half-character-comment", EncodeSlot(page));
    // One byte less than the header text needs. file was encoded before the comment was set, so
    // this is the plain page cut short.
    file.resize(kSlotHeaderTextBytes - 1);
    seeds.Seed("short", file);
}
