// Seeds of the set-up data: "setup.ini", a NUL, then the install file it names.
#include "FuzzSeeds.h"

FUZZ_SEEDS(setupini) {
    const auto ini = demo.Read(demo.game / "setup.ini");
    const std::string_view install = "[Tovin]\r\nPath=/games/ixa/\r\nInstType=1\r\n";
    std::vector<std::byte> both(ini);
    both.push_back(std::byte{0});
    both.insert(both.end(), fuzzseeds::Bytes(install).begin(), fuzzseeds::Bytes(install).end());
    seeds.Seed("demo", ini);
    seeds.Seed("demo-with-install-key", both);
    std::string quoted = "; set-up\r\n[Reg]\r\n  SubKey = \"IxaDemo\" \r\n";
    quoted += '\0';
    quoted += "Path=\"C:\\x\\\"\r\n";
    seeds.Seed("quoted-and-commented", quoted);
}
