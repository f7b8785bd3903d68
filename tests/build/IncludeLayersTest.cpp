// The layers hold in the includes: every #include of src/ is checked against the rules below,
// and a broken rule is reported with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Searching backwards from position 0 can match nowhere but at the start, so the rest of the
// string is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The closing slash matters: without it a folder whose name merely begins with "sdl" would count
// as this back end.
const char* const kBackEnds[] = {"platform/sdl/", "platform/posix/", "platform/freetype/", "platform/ffmpeg/"};

// The back end a path (relative to src/) lies in, or empty.
std::string BackEndOf(const std::string& path) {
    for (const char* b : kBackEnds)
        if (StartsWith(path, b)) return b;
    return {};
}

// The folder of third-party headers, and where they may be included.
struct ThirdParty {
    // Searched for in the text between the angle brackets, so each pattern carries its own ^ to
    // bind it to the start.
    std::regex header;
    const char* allowedIn;  // a folder of src/
    bool sourcesOnly;       // not in headers, so no other unit sees them
};

// The static list is built on the first call, which compiles the expressions once instead of for
// every include checked.
const std::vector<ThirdParty>& ThirdParties() {
    static const std::vector<ThirdParty> list = {
        {std::regex(R"(^SDL[^/]*\.h$|^SDL2/)"), "platform/sdl/", false},
        {std::regex(R"(^ft2build\.h$|^freetype/|^fontconfig/|^FT_)"), "platform/freetype/", false},
        {std::regex(R"(^libav[a-z]*/|^libsw[a-z]*/)"), "platform/ffmpeg/", false},
        {std::regex(R"(^vorbis/|^ogg/)"), "sound/", true},
        {std::regex(R"(^iconv\.h$)"), "platform/", true},
    };
    return list;
}

// The rule an include breaks, or nullopt. file is relative to src/; quoted tells "..." from <...>.
std::optional<std::string> BrokenRule(const std::string& file, const std::string& target, bool quoted) {
    // The prefixes below use forward slashes, so file must be passed in that form on every
    // platform.
    const bool inApp = StartsWith(file, "app/");
    const bool inPlatform = StartsWith(file, "platform/");
    const bool inCentral = StartsWith(file, "central/");
    if (!quoted) {
        // A header that fits no entry, such as cstring, is free to all. vorbis/vorbisfile.h passes
        // in sound/OggStream.cpp, but breaks the rule in sound/OggStream.h: the folder is right,
        // yet the entry allows sources only.
        for (const ThirdParty& t : ThirdParties()) {
            if (!std::regex_search(target, t.header)) continue;
            // The length test comes first because size() - 2 would wrap round for a shorter name.
            const bool isHeader = file.size() > 2 && file.compare(file.size() - 2, 2, ".h") == 0;
            if (!StartsWith(file, t.allowedIn) || (t.sourcesOnly && isHeader))
                return "only " + std::string(t.allowedIn) + (t.sourcesOnly ? " sources" : "") + " include <" +
                       target + ">";
        }
        return std::nullopt;
    }
    // Comes before the platform rule, so a platform file that includes app/ is reported with this
    // message.
    if (!inApp && StartsWith(target, "app/")) return "nothing outside src/app includes app/";
    if (inPlatform) {
        const std::string own = BackEndOf(file);
        if (!StartsWith(target, "platform/")) return "the platform layer includes nothing of the engine";
        const std::string other = BackEndOf(target);
        // For a file of the platform core, own is empty and every back end differs from it. A file
        // in platform/sdl/ may include platform/sdl/, but not platform/freetype/.
        if (!other.empty() && other != own) return "the platform core and other back ends do not include a back end";
        return std::nullopt;
    }
    // Platform files have returned by now, so this concerns the engine; app/ is exempt because it
    // may name the back ends.
    if (!inApp && !BackEndOf(target).empty()) return "the engine includes the platform's interfaces, never a back end";
    // A back end has already been refused above, so the platform/ allowed here means its
    // interfaces.
    if (inCentral && !StartsWith(target, "central/") && !StartsWith(target, "platform/"))
        return "the central interface rests on the platform alone";
    return std::nullopt;
}

TEST(IncludeLayers, RulesTellUpwardAndSidewaysIncludes) {
    struct Case {
        const char* file;
        const char* target;
        bool quoted;
        bool broken;
    } cases[] = {
        {"story/present/CmdCentral.cpp", "app/IxaBase.h", true, true},
        {"sound/SoundOpener.cpp", "app/AppBase.h", true, true},
        {"app/StoryWiring.cpp", "story/present/MsgHooks.h", true, false},
        {"app/RealServices.h", "platform/sdl/SdlDisplay.h", true, false},
        {"platform/Window.cpp", "story/script/WaitState.h", true, true},
        {"platform/Services.cpp", "platform/sdl/SdlInput.h", true, true},
        {"platform/sdl/SdlInput.cpp", "platform/sdl/SdlDisplay.h", true, false},
        {"platform/sdl/SdlInput.cpp", "platform/freetype/FaceNameMap.h", true, true},
        {"graphics/CAntiFont.cpp", "platform/freetype/FreeTypeFontEngine.h", true, true},
        {"graphics/CAntiFont.cpp", "platform/FontEngine.h", true, false},
        {"central/Central.h", "story/script/WaitState.h", true, true},
        {"graphics/Blits.cpp", "SDL.h", false, true},
        {"platform/sdl/SdlDisplay.cpp", "SDL.h", false, false},
        {"sound/OggStream.cpp", "vorbis/vorbisfile.h", false, false},
        {"sound/OggStream.h", "vorbis/vorbisfile.h", false, true},
        {"platform/freetype/FreeTypeFontEngine.cpp", "ft2build.h", false, false},
        {"story/script/Tokens.cpp", "cstring", false, false},
    };
    // Compares whether a rule was broken, not which one, so rewording a message does not disturb
    // the table.
    for (const Case& c : cases)
        EXPECT_EQ(BrokenRule(c.file, c.target, c.quoted).has_value(), c.broken) << c.file << " -> " << c.target;
}

TEST(IncludeLayers, EveryIncludeOfTheSourcesKeepsTheLayers) {
    // IXA_SOURCE_DIR has to be defined by the build as the root of the source tree.
    const fs::path src = fs::path(IXA_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    // Group 1 takes the opening quote or bracket and group 2 the path. The # must be the first
    // thing on the line after blanks, so an include behind // is passed over.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".inc") continue;
        ++files;
        // generic_string gives forward slashes, which the prefix checks in BrokenRule depend on.
        const std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        // The count goes up in the loop header, so lines skipped by continue still count and the
        // reported number fits the file.
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const bool quoted = m[1].str() == "\"";
            if (auto rule = BrokenRule(file, m[2].str(), quoted))
                ADD_FAILURE() << "src/" << file << ":" << n << ": #include " << (quoted ? '"' : '<') << m[2]
                              << (quoted ? '"' : '>') << ": " << *rule;
        }
    }
    // Without a lower bound, a wrong or nearly empty folder would pass with nothing checked.
    EXPECT_GT(files, 100);
}

}  // namespace
