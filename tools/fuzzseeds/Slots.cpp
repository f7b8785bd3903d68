// Seeds of the save slot reader, written by the program's slot writer.
#include "FuzzSeeds.h"
#include "savedata/SlotFile.h"

FUZZ_SEEDS(slot) {
    // Left as default-constructed, so the seed shows what the writer emits when nothing is filled
    // in.
    SlotData empty;
    seeds.Seed("empty", EncodeSlot(empty));
    SlotData story;
    story.memo = "\x83\x65\x83\x58\x83\x67";
    story.file = "STORY";
    story.label = "S01";
    story.line = 12;
    story.bgmName = "bgm02";
    story.stack.push_back({"jsb", "", "S01", "", 7});
    story.vars.push_back({"trust", '%', 3, 0.0f, "", {}});
    story.vars.push_back({"item", '$', 0, 0.0f, "\x90\xaf", {}});
    // A '*' variable keeps its content in its children; this one has a single integer child,
    // "que", with value 1.
    story.vars.push_back({"q", '*', 0, 0.0f, "", {{"que", '%', 1, 0.0f, "", {}}}});
    seeds.Seed("story", EncodeSlot(story));
}
