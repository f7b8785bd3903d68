// The program resources drawn by the build and the command-line tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "FileIo.h"
#include "ImageEncode.h"
#include "PngIo.h"
#include "graphics/AbmDecode.h"
#include "graphics/AbmFormat.h"
#include "graphics/CBuffer.h"
#include "graphics/ImageFixtures.h"
#include "graphics/ProgramResource.h"

namespace {

TEST(ImageResources, ParticlePicturesDecodeAtTheirSizes) {
    const struct {
        const char* name;
        int w, h;
    } cases[] = {{"SNOW01", 16, 16},  {"SNOW02", 24, 24},   {"RAIN01", 16, 64},
                 {"RAIN02", 24, 128}, {"HANA01", 16, 256}, {"hana02", 24, 384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = FindProgramResource(c.name, "IMG");
        ASSERT_FALSE(data.empty());
        const auto h = ReadAbmHeader(data);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->format, 32);
        EXPECT_EQ(h->width, c.w);
        EXPECT_EQ(static_cast<int>(h->rows()), c.h);
        CBuffer img;
        ASSERT_EQ(img.Create(CBuffer::kKindHeap, c.w, c.h, nullptr), CBuffer::kOk);
        ASSERT_EQ(DecodeAbm(data, img), 1);
        int opaque = 0;
        // Adds 1 for each pixel whose alpha is not 0, so partly transparent pixels count as drawn.
        for (int i = 0; i < c.w * c.h; ++i) opaque += img.Pixels()[i * 4 + 3] != 0;
        // The limit grows with the picture: 16 x 16 pixels give 256 / 20 = 12, so at least 13 must
        // be drawn.
        EXPECT_GT(opaque, c.w * c.h / 20) << "something is drawn";
        EXPECT_LT(opaque, c.w * c.h) << "on a transparent ground";
    }
    // The type is part of the key: a known name under another type gives an empty result, just as
    // an unknown name does.
    EXPECT_TRUE(FindProgramResource("SNOW01", "BITMAP").empty());
    EXPECT_TRUE(FindProgramResource("SNOW03", "IMG").empty());
}

TEST(ImageResources, GlyphBitmapsArePackedDibsOfGreyLevels) {
    for (const char* name : {"FONT00", "FONT01"}) {
        SCOPED_TRACE(name);
        const auto data = FindProgramResource(name, "BITMAP");
        ASSERT_FALSE(data.empty());
        CBuffer view;
        ASSERT_EQ(view.AttachPackedDib(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size())), 1);
        EXPECT_EQ(view.Width(), 88);
        EXPECT_EQ(view.Height(), 88);
        EXPECT_EQ(view.BytesPerPixel(), 1);
        EXPECT_EQ(view.Row(0)[0], 0) << "corners are empty";
        EXPECT_EQ(view.Row(44)[44], 255) << "the middle is full";
    }
}

// The folder of the tools: IXA_TOOLS_DIR, else the folder of this test program (the build puts
// every program into one folder).
std::string ToolsDir() {
    if (const char* env = std::getenv("IXA_TOOLS_DIR")) return env;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read the result is empty. The macro below then looks for /ixa-img in
    // the root folder and skips the test if it is not there.
    return ec ? std::string() : self.parent_path().string();
}

// Declares toolsDir in the calling scope, and GTEST_SKIP returns from the function it stands in.
// It therefore has to be used directly in a test body, not in a helper.
#define TOOLS_DIR_OR_SKIP()                                                          \
    const std::string toolsDir = ToolsDir();                                         \
    if (!std::filesystem::exists(toolsDir + "/ixa-img")) GTEST_SKIP() << "no ixa-img"

// Gives the raw result of std::system, where 0 means the command succeeded. Error output is
// dropped, so the failures the test provokes do not clutter the log.
int Shell(const std::string& cmd) { return std::system((cmd + " 2>/dev/null").c_str()); }

TEST(ImageTool, EncodeAndDecodeRoundTripThroughPng) {
    TOOLS_DIR_OR_SKIP();
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ixa-img-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::mt19937 rng(12);
    tools::RgbaImage img{8, 6, {}};
    // The fixture makes BGRA pixels while the PNG image holds RGBA, hence the swap; 48 is 8 x 6
    // pixels.
    img.rgba = tools::SwapRedBlue(image_fixtures::RandomBgra(rng, 48));
    std::string err;
    ASSERT_TRUE(tools::WritePng(dir / "in.png", img, &err)) << err;
    const std::string tool = std::string(toolsDir) + "/ixa-img";
    for (const std::string code : {"24", "32", "cmp", "3"}) {
        SCOPED_TRACE(code);
        const auto out = (dir / ("out." + (code == "cmp" ? std::string("cmp") : "abm"))).string();
        ASSERT_EQ(Shell(tool + " encode --format " + code + " " + (dir / "in.png").string() + " " + out), 0);
        ASSERT_EQ(Shell(tool + " decode " + out + " " + (dir / "back.png").string()), 0);
        auto back = tools::ReadPng(dir / "back.png", &err);
        ASSERT_TRUE(back) << err;
        auto want = img.rgba;
        for (size_t p = 0; p < want.size(); p += 4) {
            // What each format keeps of an RGBA pixel 10, 20, 30, 0: format 24 stores no alpha and
            // gives back 10, 20, 30, 255, while the others turn a fully transparent pixel into 0,
            // 0, 0, 0.
            if (code == "24") want[p + 3] = 255;
            if (code != "24" && want[p + 3] == 0) want[p] = want[p + 1] = want[p + 2] = 0;
        }
        EXPECT_EQ(back->w, 8);
        EXPECT_EQ(back->rgba, want);
    }
    // Three calls that have to fail: an unknown format code, an input that does not exist, and an
    // encode without an output path.
    EXPECT_NE(Shell(tool + " encode --format 7 " + (dir / "in.png").string() + " " + (dir / "x").string()), 0);
    EXPECT_NE(Shell(tool + " decode " + (dir / "missing.abm").string() + " " + (dir / "x.png").string()), 0);
    EXPECT_NE(Shell(tool + " encode --format 8 " + (dir / "in.png").string()), 0);
    // A failed ASSERT returns before this line, so the files of a failed round trip stay in the
    // folder.
    fs::remove_all(dir);
}

}  // namespace
