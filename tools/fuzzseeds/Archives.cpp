// Seeds of the archive and packed-file readers.
#include "AosWriter.h"
#include "FuzzSeeds.h"
#include "HuffPack.h"

FUZZ_SEEDS(arc) {
    for (const char* name : {"SCR.AOS", "SE.AOS"}) seeds.Seed(name, demo.Read(demo.game / name));
    std::vector<std::byte> two;
    std::string error;
    if (tools::BuildAos("TWO.AOS", {{"a.txt", demo.Read(demo.work / "txt" / "START.TXT")}, {"B.BIN", {std::byte{1}}}},
                        &two, &error))
        seeds.Seed("two-entries", two);
}

FUZZ_SEEDS(huff) {
    for (const char* name : {"START", "TITLE", "STORY"}) seeds.Seed(name, demo.Read(demo.work / "scr" / (std::string(name) + ".SCR")));
    seeds.Seed("one-leaf", tools::HuffPack(std::vector<std::byte>(300, std::byte{'x'})));
    std::vector<std::byte> all;
    for (int i = 0; i < 512; ++i) all.push_back(static_cast<std::byte>(i * 7 & 0xFF));
    seeds.Seed("every-byte", tools::HuffPack(all));
    // Five bytes declaring near the file cap: the length was believed before the stream.
    seeds.Regression("declares-near-the-cap", std::string_view("\x00\x00\x10\x0E\xC3", 5));
}
