// Seeds of the gallery lists: the demo game's own lists, and lists whose trailers state more
// than the file holds.
#include "FuzzSeeds.h"

FUZZ_SEEDS(list) {
    for (const char* name : {"cglist00.dat", "hmlist00.dat"}) {
        const auto file = demo.Read(demo.work / "lists" / name);
        seeds.Seed(name, file);
        if (file.size() > 8) seeds.Seed(std::string("cut-") + name, std::span(file).subspan(40));
    }
    std::string lying(48 + 8, '\0');
    lying.replace(0, 4, "pic1");
    lying.replace(48, 8, std::string("\xff\x00\x00\x00\x09\x00\x00\x00", 8));
    seeds.Seed("lying-trailer", lying);
    seeds.Seed("trailer-only", std::string(8, '\0'));
}
