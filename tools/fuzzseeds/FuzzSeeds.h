#pragma once
// The seed corpora of the fuzz targets, written at build time from the demo game: the target
// fuzz_NAME gets the folder corpus/fuzz_NAME/ with its seeds ("seed-...") and the inputs that
// once made it fail ("regress-...", replayed by every run), and may get a dictionary
// corpus/fuzz_NAME.dict. A target's writer is one FUZZ_SEEDS(NAME) block in a file of this folder.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzseeds {

// Where the build assembled the demo game.
struct Demo {
    std::filesystem::path work;  // the generated files: grp/, se/, bgm/, txt/, scr/
    std::filesystem::path game;  // the game folder: the archives and setup.ini
    std::vector<std::byte> Read(const std::filesystem::path& p) const;
};

class Seeds {
public:
    Seeds(std::filesystem::path folder, std::filesystem::path dictionary);
    void Seed(std::string_view name, std::span<const std::byte> bytes);
    void Seed(std::string_view name, std::string_view bytes);
    // An input that once failed, kept so every run replays it.
    void Regression(std::string_view name, std::span<const std::byte> bytes);
    void Regression(std::string_view name, std::string_view bytes);
    // Words of the input language, one dictionary entry each.
    void Words(const std::vector<std::string>& words);

private:
    void Write(const std::string& name, std::span<const std::byte> bytes);
    std::filesystem::path m_folder, m_dictionary;
};

// The inputs found by fuzzing that made the target fail, kept as they were found in
// tools/fuzzseeds/regress/TARGET/, each written as a regression seed of its own name.
void FoundRegressions(const Demo& demo, const char* target, Seeds& seeds);

using Writer = void (*)(const Demo&, Seeds&);
struct Registration {
    Registration(const char* target, Writer writer);
};

// Bytes of a text.
std::span<const std::byte> Bytes(std::string_view text);
// The demo's scripts: UTF-8 lines ('\n') to Shift-JIS with CR LF, as the build converts them.
std::string ScriptText(std::string_view utf8);

}  // namespace fuzzseeds

#define FUZZ_SEEDS(target)                                                                           \
    static void FuzzSeeds_##target(const fuzzseeds::Demo&, fuzzseeds::Seeds&);                       \
    static const fuzzseeds::Registration kFuzzSeeds_##target(#target, &FuzzSeeds_##target);          \
    static void FuzzSeeds_##target([[maybe_unused]] const fuzzseeds::Demo& demo, fuzzseeds::Seeds& seeds)
