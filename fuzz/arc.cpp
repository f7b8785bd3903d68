// Opens the input as an archive, finds every entry by its name and a case-changed name,
// and reads every entry whole and through a positioned reader.
#include <vector>

#include "archive/CArc.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    CArc arc;
    if (arc.Open("input.aos") != 1) return 0;
    std::vector<std::byte> buf(1 << 16);
    for (uint32_t i = 0; i < arc.GetCount() && i < 512; ++i) {
        std::string name(arc.EntryName(i));
        if (arc.Find(name) == CArc::kNotFound) __builtin_trap();
        for (auto& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        arc.Find(name);
        arc.ReadEntry(name, buf);
        ArcEntryReader r = arc.SeekEntry(name);
        char tmp[4096];
        while (r && r.Read(tmp, sizeof tmp) > 0) {
        }
    }
    return 0;
}
