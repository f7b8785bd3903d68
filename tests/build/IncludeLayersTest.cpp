// The layers hold in the includes: every #include of src/ is checked against the order of the
// layers that CMakeLists.txt declares (its ixa_layer lines, lowest first) and against the rules
// for third-party headers, and a broken rule is reported with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Turns the ixa_layer lines of CMakeLists.txt into a ranked list, maps paths under src/ to layers
// by their folder, and judges one include at a time. ParseLayers fills the static list behind
// Layers(), LayerOf and NamesEngineFile search it, and BrokenRule combines them with the
// third-party table into a message or nothing. The tests pin the parsed order, the path mapping
// and the rules with fixed cases first, then send the real source tree through the same
// BrokenRule.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A layer as CMakeLists.txt declares it: ixa_layer(NAME [BACK_END] FOLDER...), where "graphics"
// takes the files of that folder and "graphics/engine/**" its sub-folders as well.
struct Layer {
    std::string name;  // its first folder, "graphics/engine"
    std::vector<std::string> folders;
    // A layer may include its own rank or lower, except that back ends have a rule of their own.
    int rank = 0;  // the back ends share one
    bool backEnd = false;
};

// Ranks follow the order of the lines, and lines that don't match are skipped. With platform
// first, four back ends next and then central, the ranks are 0, 1, 1, 1, 1, 2.
std::vector<Layer> ParseLayers(std::istream& in) {
    // The text is matched line by line, so a declaration must close its parenthesis on the line it
    // starts on. The anchor leaves out lines that begin with "#". Group 2 holds all the words
    // after the name.
    const std::regex line(R"(^\s*ixa_layer\((\w+)((?:\s+[^\s)]+)+)\))");
    std::vector<Layer> layers;
    // -1 means no back end has been seen yet, since 0 is a valid rank.
    int next = 0, backEndRank = -1;
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_search(text, m, line)) continue;
        std::istringstream words(m[2].str());
        Layer layer;
        for (std::string w; words >> w;) {
            if (w == "BACK_END") layer.backEnd = true;
            else layer.folders.push_back(w);
        }
        // A line with BACK_END alone names no folder, and front() on an empty vector would be
        // undefined.
        if (layer.folders.empty()) continue;
        layer.name = layer.folders.front();
        if (layer.name.size() > 3 && layer.name.compare(layer.name.size() - 3, 3, "/**") == 0)
            layer.name.resize(layer.name.size() - 3);
        // Later back ends take the first one's rank without advancing next, so the layer after
        // them is just one step higher.
        if (layer.backEnd && backEndRank >= 0) {
            layer.rank = backEndRank;
        } else {
            layer.rank = next++;
            if (layer.backEnd) backEndRank = layer.rank;
        }
        layers.push_back(layer);
    }
    return layers;
}

// Built once and never changed, so pointers from LayerOf stay valid and can be compared by
// address. A file that can't be opened gives an empty list.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = [] {
        std::ifstream in(fs::path(IXA_SOURCE_DIR) / "CMakeLists.txt");
        return ParseLayers(in);
    }();
    return layers;
}

// The layer a path (relative to src/) lies in, or null.
const Layer* LayerOf(const std::string& path) {
    // A file directly in src/ has an empty folder here, which equals no declared one, so it lies
    // in no layer.
    const std::string folder = fs::path(path).parent_path().generic_string();
    for (const Layer& layer : Layers())
        for (const std::string& f : layer.folders) {
            const bool deep = f.size() > 3 && f.compare(f.size() - 3, 3, "/**") == 0;
            if (deep ? StartsWith(path, f.substr(0, f.size() - 2)) : folder == f) return &layer;
        }
    return nullptr;
}

// The folders of src/ the layers lie in ("platform", "story", ...): an include of a path under
// one of them names a file of the engine.
bool NamesEngineFile(const std::string& target) {
    // Only the first path component counts, so "story/elsewhere/X.h" is an engine file although no
    // layer holds it, and BrokenRule can report it. A target without a slash never is one.
    const std::string top = target.substr(0, target.find('/'));
    for (const Layer& layer : Layers())
        for (const std::string& f : layer.folders)
            if (f.substr(0, f.find('/')) == top && target.find('/') != std::string::npos) return true;
    return false;
}

// The folder of third-party headers, and where they may be included.
struct ThirdParty {
    std::regex header;
    // Compared as a prefix, so sub-folders are allowed too; the slash at the end keeps out folders
    // whose names merely begin the same.
    const char* allowedIn;  // a folder of src/
    bool sourcesOnly;       // not in headers, so no other unit sees them
};

// Static so that the patterns are compiled once and not for each include.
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
    // Includes in angle brackets are judged by the third-party table alone; "cstring" matches no
    // pattern and passes.
    if (!quoted) {
        for (const ThirdParty& t : ThirdParties()) {
            if (!std::regex_search(target, t.header)) continue;
            const bool isHeader = file.size() > 2 && file.compare(file.size() - 2, 2, ".h") == 0;
            // sound/OggStream.h is in the right folder for vorbis/ but is a header, so it breaks
            // the rule, while sound/OggStream.cpp keeps it.
            if (!StartsWith(file, t.allowedIn) || (t.sourcesOnly && isHeader))
                return "only " + std::string(t.allowedIn) + (t.sourcesOnly ? " sources" : "") + " include <" +
                       target + ">";
        }
        return std::nullopt;
    }
    const Layer* from = LayerOf(file);
    if (!from) return "src/" + file + " lies in no layer of CMakeLists.txt";
    // Must come before the lookup of the target's layer, or a quoted name without a folder would
    // be reported as lying in no layer.
    if (!NamesEngineFile(target)) return std::nullopt;
    const Layer* to = LayerOf(target);
    if (!to) return "includes " + target + ", which lies in no layer of CMakeLists.txt";
    // Must come before the back-end rule, so that files of platform/sdl can include each other.
    if (to == from) return std::nullopt;
    // The rank test can't catch these: modes ranks above platform/ffmpeg, and two back ends have
    // equal ranks.
    if (to->backEnd && from->name != "app")
        return "includes " + target + ", which lies in the back end " + to->name + ": only app includes a back end";
    if (to->rank > from->rank) return "includes " + target + ", which lies above " + from->name + " (in " + to->name + ")";
    return std::nullopt;
}

// The expected list is a second copy of the build's order, so a layer added, renamed or moved
// there must be changed here too.
TEST(IncludeLayers, TheOrderIsReadFromTheBuild) {
    std::vector<std::string> names;
    for (const Layer& layer : Layers()) names.push_back(layer.name);
    const std::vector<std::string> expected = {
        "platform",        "platform/sdl", "platform/posix", "platform/freetype", "platform/ffmpeg",
        "central",         "archive",      "graphics",       "savedata",          "graphics/engine",
        "sound",           "sound/movie",  "story/script",   "story/present",     "story",
        "modes",           "app"};
    EXPECT_EQ(names, expected);
    // Stops the test on a wrong size, because the lines below index the list.
    ASSERT_EQ(Layers().size(), expected.size());
    EXPECT_EQ(Layers()[1].rank, Layers()[4].rank) << "the back ends lie side by side";
    EXPECT_LT(Layers()[0].rank, Layers()[1].rank);
    EXPECT_LT(Layers()[4].rank, Layers()[5].rank);
}

// Paths are handled as text only, so the files named here need not exist.
TEST(IncludeLayers, FilesFallInTheLayerOfTheirFolder) {
    const struct {
        const char* path;
        const char* layer;  // nullptr: none
    } cases[] = {
        {"platform/Clock.h", "platform"},
        {"platform/sdl/SdlInput.cpp", "platform/sdl"},
        {"graphics/Blits.cpp", "graphics"},
        {"graphics/engine/weather/Particle.h", "graphics/engine"},
        {"sound/movie/AviPlayer.cpp", "sound/movie"},
        {"story/EngineState.cpp", "story"},
        {"story/savegame/SaveSlot.cpp", "story"},
        {"story/present/window/MsgState.h", "story/present"},
        {"story/elsewhere/X.cpp", nullptr},
        {"tools/X.cpp", nullptr},
    };
    for (const auto& c : cases) {
        const Layer* layer = LayerOf(c.path);
        EXPECT_EQ(layer ? layer->name : "none", c.layer ? c.layer : "none") << c.path;
    }
}

// Checks only whether a rule breaks, using the layers read from the build; the wording is pinned
// by the next test.
TEST(IncludeLayers, RulesTellUpwardAndSidewaysIncludes) {
    struct Case {
        const char* file;
        const char* target;
        bool quoted;
        bool broken;
    } cases[] = {
        // Downward, and within a layer.
        {"app/StoryWiring.cpp", "story/present/window/MsgSeams.h", true, false},
        {"graphics/engine/DrawSpriteCell.cpp", "savedata/Settings.h", true, false},
        {"story/present/sound/SoundCommands.cpp", "sound/movie/AviPlayer.h", true, false},
        {"sound/movie/AviPlayer.cpp", "sound/SoundManager.h", true, false},
        {"story/savegame/SaveSlot.cpp", "story/present/window/MessageWindow.h", true, false},
        {"story/EngineState.cpp", "story/savegame/SaveSlot.h", true, false},
        {"modes/save/SaveMode.cpp", "story/savegame/SaveSlot.h", true, false},
        {"savedata/SaveFolder.h", "central/Central.h", true, false},
        {"platform/sdl/SdlInput.cpp", "platform/sdl/SdlDisplay.h", true, false},
        {"graphics/CAntiFont.cpp", "platform/FontEngine.h", true, false},
        // Upward.
        {"story/present/sprite/CmdCentral.cpp", "app/IxaBase.h", true, true},
        {"sound/SoundOpener.cpp", "story/present/sprite/SpriteOps.h", true, true},
        {"sound/SoundFade.cpp", "story/script/WaitState.h", true, true},
        {"sound/SoundCommands.cpp", "sound/movie/AviPlayer.h", true, true},
        {"savedata/Settings.cpp", "story/script/ScriptNode.h", true, true},
        {"savedata/SlotFile.cpp", "graphics/engine/GrpImage.h", true, true},
        {"story/script/SystemCommands.cpp", "story/present/text/TextState.h", true, true},
        {"story/present/window/MsgCommands.cpp", "story/savegame/SaveSlot.h", true, true},
        {"story/savegame/SaveSlot.cpp", "modes/ProgMode.h", true, true},
        {"graphics/engine/LoadGraphic.cpp", "sound/SoundOpener.h", true, true},
        {"central/Central.h", "story/script/WaitState.h", true, true},
        {"central/Central.h", "archive/CArc.h", true, true},
        {"platform/Window.cpp", "story/script/WaitState.h", true, true},
        // The back ends: only the app includes one.
        {"app/RealServices.h", "platform/sdl/SdlDisplay.h", true, false},
        {"platform/Services.cpp", "platform/sdl/SdlInput.h", true, true},
        {"platform/sdl/SdlInput.cpp", "platform/freetype/FaceNameMap.h", true, true},
        {"graphics/CAntiFont.cpp", "platform/freetype/FreeTypeFontEngine.h", true, true},
        {"modes/movie/MovieMode.cpp", "platform/ffmpeg/FfmpegMovie.h", true, true},
        // Files and targets outside every layer.
        {"story/elsewhere/X.cpp", "platform/Clock.h", true, true},
        {"story/present/X.cpp", "story/elsewhere/X.h", true, true},
        // Third-party headers.
        {"graphics/Blits.cpp", "SDL.h", false, true},
        {"platform/sdl/SdlDisplay.cpp", "SDL.h", false, false},
        {"sound/OggStream.cpp", "vorbis/vorbisfile.h", false, false},
        {"sound/OggStream.h", "vorbis/vorbisfile.h", false, true},
        {"platform/freetype/FreeTypeFontEngine.cpp", "ft2build.h", false, false},
        {"story/script/Tokens.cpp", "cstring", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrokenRule(c.file, c.target, c.quoted).has_value(), c.broken) << c.file << " -> " << c.target;
}

// In the second case the target ranks lower, so the message must come from the back-end rule.
TEST(IncludeLayers, AnUpwardIncludeNamesBothLayers) {
    EXPECT_EQ(BrokenRule("sound/SoundOpener.cpp", "story/present/sprite/SpriteOps.h", true),
              "includes story/present/sprite/SpriteOps.h, which lies above sound (in story/present)");
    EXPECT_EQ(BrokenRule("modes/movie/MovieMode.cpp", "platform/ffmpeg/FfmpegMovie.h", true),
              "includes platform/ffmpeg/FfmpegMovie.h, which lies in the back end platform/ffmpeg: only app "
              "includes a back end");
}

TEST(IncludeLayers, EveryIncludeOfTheSourcesKeepsTheLayers) {
    const fs::path src = fs::path(IXA_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    // With an empty list every source file would be reported as lying in no layer; this gives one
    // clear message instead.
    ASSERT_FALSE(Layers().empty()) << "no ixa_layer lines in CMakeLists.txt";
    // Conditions such as #if are not evaluated, so includes in inactive branches are checked as
    // well.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".inc") continue;
        ++files;
        // Forward slashes on every platform, as the declared folders are written.
        const std::string file = fs::relative(entry.path(), src).generic_string();
        // Reported once per file; otherwise BrokenRule would repeat it for each quoted include.
        if (!LayerOf(file)) {
            ADD_FAILURE() << "src/" << file << " lies in no layer of CMakeLists.txt";
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const bool quoted = m[1].str() == "\"";
            // Failures here don't stop the walk, so one run lists all broken includes.
            if (auto rule = BrokenRule(file, m[2].str(), quoted))
                ADD_FAILURE() << "src/" << file << ":" << n << " " << *rule;
        }
    }
    // Keeps the test from passing when the walk found few or no files.
    EXPECT_GT(files, 100);
}

}  // namespace
