// The assembled demo game folder (build/bin): the four archives hold what the game asks for,
// the scripts unpack and load through the engine's loader and play through every branch of
// their choices, the pictures decode through the engine's loader and the sounds open with the
// engine's sources in their channels' formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ScriptRunner.h"
#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/HuffDecode.h"
#include "graphics/engine/LoadGraphic.h"
#include "platform/TextCodec.h"
#include "sound/OggStream.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgCommands.h"
#include "sound/WaveReader.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "support/EngineStateScope.h"
#include "support/ServicesScope.h"

namespace fs = std::filesystem;
using testing_support::ServicesScope;

namespace {

// The environment variable wins; otherwise bin is looked for below the working directory, so a run
// without the variable has to start in the build folder.
fs::path GameFolder() {
    const char* dir = std::getenv("IXA_TOOLS_DIR");
    return dir ? fs::path(dir) : fs::current_path() / "bin";
}

// A file that cannot be opened gives an empty vector and no error, which is why SetUp asks for the
// file's existence first.
std::vector<std::byte> ReadNative(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<char> c((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(c.size());
    std::memcpy(out.data(), c.data(), c.size());
    return out;
}

// The game folder's archives in a memory file system, opened as the engine opens them.
class DemoArchives : public ::testing::Test {
protected:
    // The order matters: the files must be in the memory file system before Open looks them up by
    // name, and the global pointers are set once the archives are open. A failed ASSERT leaves
    // SetUp early, and the test body is then not run.
    void SetUp() override {
        for (const char* name : {"GRP.AOS", "SCR.AOS", "BGM.AOS", "SE.AOS", "CV.AOS"}) {
            fs::path p = GameFolder() / name;
            ASSERT_TRUE(fs::exists(p)) << p << " is missing: the build assembles the demo game there";
            env.files.AddFile(name, ReadNative(p));
        }
        ASSERT_EQ(grp.Open("GRP.AOS"), 1);
        ASSERT_EQ(scr.Open("SCR.AOS"), 1);
        ASSERT_EQ(bgm.Open("BGM.AOS"), 1);
        ASSERT_EQ(se.Open("SE.AOS"), 1);
        ASSERT_EQ(cv.Open("CV.AOS"), 1);
        // The engine's loaders reach the archives through these globals, so they must point at the
        // fixture's objects before a script is loaded.
        g_pArcGrp = &grp;
        g_pArcScr = &scr;
        g_pArcBgm = &bgm;
        g_pArcSe = &se;
    }

    // Gives the collected message boxes as text, so that a failed check on their number also says
    // what they were.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : env.boxes.Boxes()) out.push_back(b.caption + ": " + b.text);
        return out;
    }

    // Members are destroyed in reverse order, so the archives go before the scope that holds the
    // files they were opened from.
    ServicesScope env;
    testing_support::EngineStateScope engine;
    CArc grp, scr, bgm, se, cv;
};

std::vector<std::string> EntryNames(const CArc& arc) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < arc.GetCount(); ++i) out.emplace_back(arc.EntryName(i));
    return out;
}

// A missing entry, an empty one and a short read all come back as an empty vector, so callers need
// a single check.
std::vector<std::byte> Entry(CArc& arc, const std::string& name) {
    int64_t size = arc.GetSize(name);
    if (size <= 0) return {};
    std::vector<std::byte> data(static_cast<size_t>(size));
    if (arc.ReadEntry(name, data) != size) return {};
    return data;
}

// Without the extension, as LoadScript takes them; code that reads the archive directly adds
// ".SCR".
const char* const kScripts[] = {"START", "TITLE", "STORY", "EXTRA"};
// The story's three pieces and the five more the music room plays.
const char* const kMusic[] = {"bgm01.ogg", "bgm02.ogg", "bgm03.ogg", "bgm04.ogg",
                              "bgm05.ogg", "bgm06.ogg", "bgm07.ogg", "bgm08.ogg"};

}  // namespace

TEST_F(DemoArchives, HoldEveryFileTheGameAsksFor) {
    // The set-up file names the install key, so start-up shows no message about it.
    std::vector<std::byte> ini = ReadNative(GameFolder() / "setup.ini");
    std::string iniText(reinterpret_cast<const char*>(ini.data()), ini.size());
    // Compared byte for byte: the key has to follow its section line directly, and both lines must
    // end in CR LF.
    EXPECT_NE(iniText.find("[Reg]\r\nSubKey=IxaDemo\r\n"), std::string::npos);
    const std::map<std::string, std::vector<std::string>> expected = {
        {"GRP", {"ld_logo.bmp", "ld_logo2.bmp", "namewnd1.abm", "namecell1.bmp", "msgcell1.bmp", "bg_title.bmp",
                 "bg_hill.bmp", "bg_room.bmp", "bg_past.bmp", "bg_night.cmp", "ch_akari1.abm", "ch_akari2.abm",
                 "ch_saku1.abm", "ch_neko.abm", "fx_glow.abm", "fx_shade.abm", "wnd_frame.abm", "wnd_fp.abm",
                 "wnd_pp.abm", "btn_qsave.abm", "btn_qload.abm", "btn_save.abm", "btn_load.abm", "btn_log.abm", "btn_skip.abm", "btn_auto.abm",
                 "btn_config.abm", "btn_scope.abm", "gg_frame.abm", "rule01.msk", "qload_yn.abm", "end_yn.abm", "title_yn.abm",
                 "cfini_yn.abm", "cfm_bk0.bmp", "cfm_bk1.bmp", "cfm_cp.abm", "msgwnd1.abm",
                 "T1akari.abm", "save_bk.bmp", "save_cp.abm", "save_yn.abm", "load_bk.bmp", "load_cp.abm", "load_yn.abm",
                 "endm_bk.bmp", "bgmm_bk.bmp", "bgmm_cp.abm", "bgmm000.abm",
                 "filter01.abm",
                 "sti_bk00.bmp", "sti_bk01.bmp", "sti_cp.abm", "k_dwn00.msk", "eff101a.abm", "btn_param.abm",
                 "cg_sky.cmp", "cg_scope.cmp", "cgm_bk0.bmp", "cgm_cp.abm", "cgm_no.abm", "cgm000.bmp", "hm_bk0.bmp",
                 "hm_cp.abm", "hm_no.abm", "hm000.bmp", "bg_field.bmp", "wnd_menu.abm"}},
        {"SCR", {"START.SCR", "TITLE.SCR", "STORY.SCR", "EXTRA.SCR", "cglist00.dat", "hmlist00.dat"}},
        {"BGM", {std::begin(kMusic), std::end(kMusic)}},
        {"CV", {"mwd0001.ogg", "mwd0001.cog", "mwd0002.ogg", "mwd0002.cog", "mwd0003.wav", "mwd0003.cog"}},
        {"SE", {"aa_sys00.ogg", "aa_sys03.ogg", "aa_sys04.ogg", "aa_sys05.ogg", "aa_sys06.ogg", "aa_sys07.ogg", "se_chime.wav", "se_knock.wav", "se_star.ogg", "env_wind.ogg"}},
    };
    std::map<std::string, CArc*> arcs = {{"GRP", &grp}, {"SCR", &scr}, {"BGM", &bgm}, {"SE", &se}, {"CV", &cv}};
    for (const auto& [arcName, names] : expected) {
        // Operator [] would insert a null pointer for an unknown key, so an archive added to the
        // expected table needs its line in arcs as well.
        CArc& arc = *arcs[arcName];
        // Three checks work together. The count catches duplicates, the first loop missing or
        // empty entries and the second unknown ones. GetSize ignores ASCII case but std::find does
        // not, so a picture stored as BG_HILL.BMP would pass the first loop and be called a stray
        // by the second.
        EXPECT_EQ(arc.GetCount(), names.size()) << arcName;
        for (const auto& n : names) EXPECT_GT(arc.GetSize(n), 0) << arcName << " lacks " << n;
        for (const auto& n : EntryNames(arc))
            EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << arcName << " holds the stray " << n;
    }
}

TEST_F(DemoArchives, ScriptsUnpackToShiftJisWithCrLfAndLoad) {
    for (const char* name : kScripts) {
        SCOPED_TRACE(name);
        std::vector<std::byte> packed = Entry(scr, std::string(name) + ".SCR");
        ASSERT_FALSE(packed.empty());
        // The buffer must have its final size before decoding, because HuffDecode writes into the
        // span. The next line then requires it to fill exactly the length declared in the packed
        // data.
        std::string text(HuffDeclaredLength(packed), '\0');
        ASSERT_EQ(HuffDecode(packed, std::as_writable_bytes(std::span(text))), text.size());
        // Every line ends in CR LF, and the text converts back to UTF-8 without loss.
        for (size_t i = 0; i < text.size(); ++i) {
            // Both directions are checked. In "A\r\nB\n" the last LF follows B and fails; a CR as
            // the very last byte fails as well, since nothing comes after it.
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            }
            if (text[i] == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
            }
        }
        EXPECT_TRUE(text.ends_with("::END\r\n"));
        // Bytes that are not valid CP932 would not survive the way to UTF-8 and back unchanged.
        EXPECT_EQ(platform::Utf8ToCp932(platform::Cp932ToUtf8(text)), text);

        // Otherwise labels left by the script loaded before could satisfy the two Find calls
        // below.
        ResetScriptEngineState();
        LoadScript(name, "START");
        EXPECT_EQ(env.boxes.Count(), 0u) << ::testing::PrintToString(BoxTexts());
        ASSERT_NE(g_pLabels.Find("START"), nullptr);
        ASSERT_NE(g_pLabels.Find("END"), nullptr);
    }
}

// Every path through the choices: the title's two answers and the story's two selections of
// two choices each. Each run must reach the ending's return to the title without a message.
TEST_F(DemoArchives, StoryPlaysThroughEveryBranchToTheTitle) {
    struct Path {
        std::vector<int> choices;  // title, story 1, story 2 (the title's "end" is answered first)
        std::string item;
        // The expected values follow from the two story choices. Taking 1 instead of 0 at the
        // first adds one, at the second it takes one away: {0, 1, 0} ends at 3 and {0, 0, 1} at 1.
        // The fifth path answers the title twice, then plays 0, 1 and ends at 1 too.
        int trust;
    };
    const Path paths[] = {
        {{0, 0, 0}, "望遠鏡", 2}, {{0, 0, 1}, "望遠鏡", 1}, {{0, 1, 0}, "魔法瓶", 3},
        {{0, 1, 1}, "魔法瓶", 2}, {{1, 0, 0, 1}, "望遠鏡", 1},
        // おまけ: the gallery and the replay (neither runs headless), back to the title.
        {{2, 0, 1, 4, 0, 0, 0}, "望遠鏡", 2},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(::testing::PrintToString(path.choices));
        tools::ScriptRunOptions options;
        options.choices = path.choices;
        options.forwardBoxes = false;
        // Bounds a script that would otherwise go round for ever; the run then fails on toTitle,
        // and the message prints the limit flag.
        options.maxSteps = 20000;
        std::vector<std::string> lines;
        tools::ScriptRunResult result =
            tools::RunScriptHeadless(options, [&](std::string_view l) { lines.emplace_back(l); });
        EXPECT_TRUE(result.toTitle) << "halted " << result.halted << ", step limit " << result.stepLimit;
        std::map<std::string, std::string> vars;
        for (const auto& l : lines) {
            // A line beginning with "box " reports a message, and no branch may show one.
            EXPECT_FALSE(l.starts_with("box ")) << l;
            if (l.starts_with("var ") || l.starts_with("global ")) {
                // Splits at the first three spaces: the first two words form the key, the third is
                // passed over and the rest is the value, spaces included. For "var trust n 2", a
                // is 3, b is 9 and c is 11, so vars["var trust"] becomes "2". Without a third
                // space the value is empty. If a name is reported again, the later line wins.
                size_t a = l.find(' '), b = l.find(' ', a + 1), c = l.find(' ', b + 1);
                vars[l.substr(0, a) + " " + l.substr(a + 1, b - a - 1)] = c == std::string::npos ? "" : l.substr(c + 1);
            }
        }
        // A variable that was never reported reads as an empty string here and fails the
        // comparison instead of crashing.
        EXPECT_EQ(vars["var item"], path.item);
        EXPECT_EQ(vars["var trust"], std::to_string(path.trust));
        EXPECT_EQ(vars["global clear"], "1");
    }
    // The runs write to the memory file system of env, so the game folder on disk is not changed.
    EXPECT_TRUE(env.files.Get("save/global.dat").has_value());
}

// The start-up script's window lines through the real window commands: one window with its
// frame, prompt icons and six system buttons, and the backlog window's size, all without a
// message.
TEST_F(DemoArchives, StartUpSetsTheWindowsUpThroughTheWindowCommands) {
    // Made before the script runs, so that the window lines find a backlog window whose size they
    // can set.
    MsgCreateBacklogWindow();
    tools::ScriptRunOptions options;
    options.forwardBoxes = false;
    options.maxSteps = 20000;
    // Registers the real window commands for this run. The branch test above leaves them out, so
    // the windows are checked here alone.
    options.extraCommands = [] { MsgRegisterCommands(); };
    std::vector<std::string> boxes;
    tools::ScriptRunResult result = tools::RunScriptHeadless(options, [&](std::string_view l) {
        if (l.starts_with("box ")) boxes.emplace_back(l);
    });
    EXPECT_TRUE(result.toTitle);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    // The story's window and the menus' window.
    ASSERT_EQ(g_apMsgWindow.size(), 2u);
    const MessageWindow& menu = *g_apMsgWindow[1];
    EXPECT_EQ(menu.m_nX, 330);
    EXPECT_EQ(menu.m_nY, 260);
    EXPECT_EQ(menu.m_nLines, 5) << "the title's line after an ending and its four choices";
    EXPECT_TRUE(menu.HasFrame());
    EXPECT_EQ(menu.m_pButtons, nullptr) << "no system buttons on the menus";
    const MessageWindow& w = *g_apMsgWindow[0];
    EXPECT_EQ(w.m_nX, 40);
    EXPECT_EQ(w.m_nY, 420);
    EXPECT_EQ(w.m_nWidth, 1200);
    EXPECT_EQ(w.m_nHeight, 290);
    EXPECT_EQ(w.m_nColumns, 40);
    EXPECT_EQ(w.m_nLines, 4);
    EXPECT_TRUE(w.HasFrame());
    EXPECT_EQ(w.m_FPIcon.width, 24);
    EXPECT_EQ(w.m_PPIcon.width, 24);
    std::vector<std::string> actions;
    // Each button owns the next one, so the walk uses plain pointers and ends at null. The names
    // are gathered in list order, which makes the comparison below check the order of the buttons
    // as well as their actions.
    for (const WindowButton* b = w.m_pButtons.get(); b; b = b->m_pNextButton.get()) {
        actions.emplace_back(b->Action());
        EXPECT_EQ(b->m_BtnImage.height, 78);
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"quicksave", "quickload", "savemenu", "loadmenu", "calllog", "startskip", "automode", "config",
                                        "stigma"}));
    // The sizes are read through this pointer, so a missing window must end the test here.
    ASSERT_NE(g_apBacklogWindow, nullptr);
    EXPECT_EQ(g_apBacklogWindow->m_nWidth, 1280);
    EXPECT_EQ(g_apBacklogWindow->m_nHeight, 720);
}

TEST_F(DemoArchives, PicturesDecodeThroughTheEngineLoader) {
    struct Picture {
        const char* name;
        // The format is 24 or 32 for colour pictures, 8 for the rule mask and -8 for a picture
        // whose alpha lies in a separate array. The kind is handed on to LoadGraphic.
        int format, w, h, kind;
    };
    const Picture pictures[] = {
        {"ld_logo", 24, 1280, 720, 0},   {"ld_logo2", 24, 1280, 720, 0}, {"bg_title", 24, 1280, 720, 1},
        {"bg_hill", 24, 1280, 720, 1},   {"bg_room", 24, 1280, 720, 1},  {"bg_past", 24, 1280, 720, 1},
        {"bg_field", 24, 1280, 720, 1},
        {"bg_night", 24, 1280, 720, 1},  {"ch_akari1", 32, 360, 600, 1}, {"ch_akari2", 32, 360, 600, 1},
        {"ch_saku1", 32, 360, 600, 1},   {"ch_neko", -8, 160, 140, 1},   {"fx_glow", 32, 300, 300, 1},
        {"fx_shade", 32, 1280, 240, 1},  {"wnd_frame", 32, 1200, 290, 0}, {"namewnd1", 32, 304, 48, 0},
        {"namecell1", 24, 304, 48, 0},   {"msgcell1", 24, 32, 32, 0},    {"wnd_fp", 32, 24, 192, 0},
        {"wnd_pp", 32, 24, 192, 0},      {"btn_save", 32, 84, 78, 0},    {"btn_load", 32, 84, 78, 0},
        {"btn_log", 32, 84, 78, 0},      {"btn_skip", 32, 84, 78, 0},    {"btn_auto", 32, 84, 78, 0},
        {"btn_config", 32, 84, 78, 0},   {"btn_qsave", 32, 84, 78, 0},  {"btn_qload", 32, 84, 78, 0},
        {"btn_scope", 32, 200, 168, 3},  {"gg_frame", 32, 360, 56, 1},
        {"rule01", 8, 1280, 720, kGrpKindRule},
        {"endm_bk", 24, 1280, 720, 0},   {"bgmm_bk", 24, 1280, 720, 0},  {"bgmm_cp", 32, 712, 168, 0},
        {"bgmm000", 32, 960, 600, 0},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        GrpImage image;
        // Pictures are asked for without an extension, and the loader finds the stored one:
        // "bg_night" is bg_night.cmp in the archive, "ch_neko" is ch_neko.abm. The rule mask is
        // requested with its .msk.
        std::string name = p.kind == kGrpKindRule ? std::string(p.name) + ".msk" : p.name;
        // The pixel checks below need a loaded image, so the first failure ends the whole test and
        // the pictures after it go unchecked.
        ASSERT_EQ(LoadGraphic(image, name, p.kind, &grp, 0, 0), 1) << ::testing::PrintToString(BoxTexts());
        EXPECT_EQ(image.format, p.format);
        EXPECT_EQ(image.width, p.w);
        EXPECT_EQ(image.height, p.h);
        if (p.format == 32) {
            // A sprite or window part: transparent somewhere, opaque somewhere, and soft edges.
            bool clear = false, solid = false, soft = false;
            // Pixels take four bytes with alpha last, hence the start at 3 and the step of 4. One
            // pass notes whether alpha is ever 0, ever 255 and ever in between.
            for (size_t i = 3; i < image.pixels.size(); i += 4) {
                uint8_t a = image.pixels[i];
                clear |= a == 0, solid |= a == 255, soft |= a > 0 && a < 255;
            }
            EXPECT_TRUE(clear && soft);
            // The glow, the window frame and the name plate are translucent throughout.
            const std::string_view n = p.name;
            if (n != "fx_glow" && n != "wnd_frame" && n != "namewnd1") {
                EXPECT_TRUE(solid);
            }
            // The glow is added to the scene and the shade taken off it, colour as it is: their
            // colour fades with their alpha, so their edges are soft on the screen as well.
            if (n == "fx_glow" || n == "fx_shade") {
                // No colour byte may exceed its pixel's alpha. Where alpha is 0 the colour must
                // therefore be 0 too, so adding or subtracting it leaves the scene as it was.
                for (size_t i = 0; i < image.pixels.size(); i += 4)
                    for (size_t c = 0; c < 3; ++c)
                        ASSERT_LE(image.pixels[i + c], image.pixels[i + 3]) << "pixel " << i / 4;
            }
        }
        if (p.format == -8) {
            // One alpha byte per pixel: 160 * 140 = 22400 for ch_neko.
            ASSERT_EQ(image.alpha.size(), static_cast<size_t>(p.w) * p.h);
            EXPECT_EQ(image.alpha.front(), 0) << "the corner is transparent";
            // Column 80 of row 100, so index 100 * 160 + 80 = 16080. The place belongs to ch_neko,
            // and another picture of this format would need its own.
            EXPECT_EQ(image.alpha[static_cast<size_t>(100) * p.w + 80], 255) << "the body is opaque";
        }
        if (p.format == 24) {
            // Backgrounds are opaque and not one flat colour.
            uint8_t first = image.pixels[0];
            bool varies = false;
            for (size_t i = 0; i < image.pixels.size(); i += 4) {
                // Even a 24-bit picture is held with four bytes per pixel after loading, and its
                // alpha must be 255 throughout.
                ASSERT_EQ(image.pixels[i + 3], 255);
                varies |= image.pixels[i] != first;
            }
            // Only full-width pictures have to vary; the small cells namecell1 and msgcell1 may be
            // one flat colour.
            if (p.w == 1280) {
                EXPECT_TRUE(varies);
            }
        }
    }
    EXPECT_EQ(env.boxes.Count(), 0u) << ::testing::PrintToString(BoxTexts());
}

TEST_F(DemoArchives, SoundsOpenInTheirChannelsFormats) {
    const SoundFormat music{44100, 2, 16}, effects{22050, 2, 16};
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        COggStream ogg;
        // Zero means success for the sound sources, unlike CArc::Open, which returns 1.
        ASSERT_EQ(ogg.Open(bgm.SeekEntry(name), music), 0);
        EXPECT_EQ(ogg.SourceFormat(), music);
        // 44100 frames of 2 channels with 2 bytes each make 176400 bytes. Decode has to fill them
        // all, so each piece must last at least a second.
        std::vector<uint8_t> pcm(music.BytesPerSecond());
        EXPECT_EQ(ogg.Decode(pcm.data(), 0, static_cast<uint32_t>(pcm.size())), pcm.size()) << "a second of music";
    }
    // The music loops whole: its last frame leads into its first without a jump (a click).
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        // A fresh stream, so that decoding begins with the first frame.
        COggStream ogg;
        ASSERT_EQ(ogg.Open(bgm.SeekEntry(name), music), 0);
        std::vector<int16_t> all;
        std::vector<uint8_t> pcm(music.BytesPerSecond());
        for (;;) {
            // Decode counts bytes and the vector holds 16-bit samples, hence got / 2. A short
            // count marks the end; if the music ends exactly with a full buffer, the next call
            // adds nothing and ends the loop.
            const uint32_t got = ogg.Decode(pcm.data(), 0, static_cast<uint32_t>(pcm.size()));
            const auto* s = reinterpret_cast<const int16_t*>(pcm.data());
            all.insert(all.end(), s, s + got / 2);
            if (got < pcm.size()) break;
        }
        // More than 176400 samples is over two seconds of stereo, which also keeps the two
        // stretches measured below inside the vector and apart.
        ASSERT_GT(all.size(), 4u * 44100u);
        // The join is compared with the steps between neighbouring frames near both ends.
        const size_t edge = 2 * 4410;
        // Samples alternate between the channels, so the neighbour in the same channel lies two
        // places away. The first loop starts at 2 + c to have one before it.
        for (size_t c = 0; c < 2; ++c) {
            int nearSteps = 0;
            for (size_t i = 2 + c; i < edge; i += 2) nearSteps = std::max(nearSteps, std::abs(all[i] - all[i - 2]));
            for (size_t i = all.size() - edge + c; i < all.size(); i += 2)
                nearSteps = std::max(nearSteps, std::abs(all[i] - all[i - 2]));
            // From the channel's sample in the last frame to its sample in the first, the step
            // heard when the music starts over.
            const int join = std::abs(all[c] - all[all.size() - 2 + c]);
            // The join may be half as large again as the largest step near the ends, but 300 is
            // always allowed, so that quiet ends do not make the limit too tight. Steps of up to
            // 100 give a limit of 300, steps of up to 400 one of 600.
            EXPECT_LE(join, std::max(300, nearSteps * 3 / 2))
                << "channel " << c << ": " << all[all.size() - 2 + c] << " -> " << all[c] << ", steps near the ends up to " << nearSteps;
        }
    }
    for (const char* name : {"aa_sys00.ogg", "se_star.ogg", "env_wind.ogg"}) {
        SCOPED_TRACE(name);
        COggStream ogg;
        ASSERT_EQ(ogg.Open(se.SeekEntry(name), effects), 0);
        // The source format must equal the one asked for, which shows the file itself is stored in
        // its channel's format.
        EXPECT_EQ(ogg.SourceFormat(), effects);
    }
    for (const char* name : {"se_chime.wav", "se_knock.wav"}) {
        SCOPED_TRACE(name);
        CWaveReader wave;
        ASSERT_EQ(wave.OpenWaveFile(se.SeekEntry(name), effects), 0);
        EXPECT_EQ(wave.SourceFormat(), effects);
        // Again zero for success: the reader can move to the sample data of the file it has just
        // opened.
        EXPECT_EQ(wave.SeekWaveData(), 0);
    }
    EXPECT_EQ(env.boxes.Count(), 0u) << ::testing::PrintToString(BoxTexts());
}
