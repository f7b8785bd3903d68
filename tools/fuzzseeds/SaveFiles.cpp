// Seeds of the save folder's files, written by the program's own writers.
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "savedata/GlobalVarFile.h"
#include "savedata/ReadMarkFile.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"

FUZZ_SEEDS(systemdat) {
    // BuildSystemData takes no arguments, so the settings are reset first to make this seed hold
    // the defaults.
    ResetSettings();
    const auto file = BuildSystemData();
    seeds.Seed("defaults", file);
    // first(100) requires a file of at least 100 bytes.
    seeds.Seed("cut-short", std::span(file).first(100));
}

FUZZ_SEEDS(globaldat) {
    std::vector<GlobalVarRecord> records(3);
    // The type character decides which field carries the value: '%' the integer, '!' the float,
    // '$' the text. The other fields stay at zero or empty.
    records[0] = {"flag", '%', 5, 0.0f, ""};
    records[1] = {"ratio", '!', 0, 1.5f, ""};
    records[2] = {"name", '$', 0, 0.0f, "\x91\xbe\x98\x59"};
    seeds.Seed("three-types", EncodeGlobalVars(records));
    seeds.Seed("empty", EncodeGlobalVars({}));
}

FUZZ_SEEDS(readaldat) {
    const std::vector<ReadMarkRecord> records{{"START,START,", 12}, {"STORY,S01,^if", 40}};
    const auto file = EncodeReadMarks(records);
    seeds.Seed("two-marks", file);
    // A record whose key is empty but whose padding is not: once written back as the end word,
    // which lost every record after it.
    std::vector<std::byte> emptyKey(file.begin(), file.begin() + 24);
    for (const char c : std::string("\0xyz%\0\0\0\x07\0\0\0", 12)) emptyKey.push_back(static_cast<std::byte>(c));
    emptyKey.insert(emptyKey.end(), file.begin() + 24, file.end());
    seeds.Regression("empty-key", emptyKey);
}
