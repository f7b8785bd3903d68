/*
 * Checks picture loading end to end: small pictures are encoded in memory, registered as loose
 * files or as entries of an archive built on the spot, and loaded into a record whose pixels,
 * palette, size and name are compared. The outcome is read from the return value, 1 or 0, and from
 * the message boxes the services scope records. An archive must be opened before a load that
 * should find its entries, and the box list is cleared between loads expected to fail. A stub of
 * the sprite-layer interface, backed by file-level variables, records filter calls and written
 * files.
 */
#include <gtest/gtest.h>

#include <random>

#include "AosWriter.h"
#include "HuffPack.h"
#include "ImageEncode.h"
#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "graphics/ImageFixtures.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/LoadGraphic.h"
#include "support/GraphicsEngineScope.h"
#include "support/ServicesScope.h"

using namespace image_fixtures;
using testing_support::Sj;

namespace {

// A w x h 24-bit file whose every pixel is (v, v, v).
Bytes Bmp24(int w, int h, uint8_t v) {
    // All four channels get v, so a test can identify a picture by its first byte without caring
    // about channel or row order.
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4, v);
    return tools::EncodeBmp24(w, h, bgra);
}

// Tests count on low entries being grey with the index as level: index 1 must expand to colour
// bytes of 1 in a true-colour load.
std::vector<uint8_t> GreyPal() { return tools::GreyPalette(); }

// topDown selects the form whose stored height is negative. The palette sits in a local because
// the span only points at it and has to stay valid until the encoder returns.
Bytes Bmp8(int w, int h, std::vector<uint8_t> idx, bool topDown = false) {
    const auto pal = GreyPal();
    return tools::EncodeBmp8(w, h, idx, std::span<const uint8_t, 1024>(pal.data(), 1024), topDown);
}

// GoogleTest builds a new fixture object for each test, so files, boxes, archive and record start
// afresh, while the file-level variables further down carry over between tests.
class LoadGraphicTest : public ::testing::Test {
protected:
    void Loose(std::string_view name, Bytes data) { scope.files.AddFile("GRP/" + std::string(name), std::move(data)); }
    // Builds and opens GRP.AOS from the given entries. The ASSERT macros leave only this helper,
    // not the calling test, which is why the global is set last, after the archive is known to be
    // open.
    void Archive(std::vector<tools::AosEntry> entries) {
        Bytes out;
        std::string err;
        ASSERT_TRUE(tools::BuildAos("GRP.AOS", entries, &out, &err)) << err;
        scope.files.AddFile("GRP.AOS", out);
        ASSERT_EQ(arc.Open("GRP.AOS"), 1);
        // LoadGrpFile takes no archive argument yet is expected to find these entries, so the
        // archive has to be reachable through this global as well as through the pointer that Load
        // passes.
        g_pArcGrp = &arc;
    }
    // Loads into the shared img with the colour filter flag at 0. Tests that need another record,
    // no archive or the filter call LoadGraphic directly.
    int Load(std::string_view name, int kind = 0, int trueColour = 0) {
        return LoadGraphic(img, name, kind, &arc, 0, trueColour);
    }
    // Caption and text of the only box shown.
    std::pair<std::string, std::string> OnlyBox() {
        // EXPECT is used because ASSERT cannot return from a function with a result. With no box
        // the pair is empty, so the caller's text comparison fails too instead of indexing an
        // empty list.
        auto boxes = scope.boxes.Boxes();
        EXPECT_EQ(boxes.size(), 1u);
        if (boxes.empty()) return {};
        return {boxes[0].caption, boxes[0].text};
    }

    // Members are built from top to bottom and destroyed in reverse, so the record and the archive
    // go away while both scopes still exist.
    testing_support::ServicesScope scope;
    testing_support::GraphicsEngineScope engine;
    CArc arc;
    GrpImage img;
};

// Each stored file has its own grey level, so the first pixel tells which one was chosen. For
// example, p5 is archived as .abm (6) and .bmp (7) and must give 6, p4 as .bmp (4) and .cmp (5)
// must give 4, and p6 lies loose in all three forms and must give 18.
TEST_F(LoadGraphicTest, SearchOrderLooseBeforeArchiveAbmBeforeBmpBeforeCmp) {
    Archive({{"p1.abm", Bmp24(2, 2, 1)}, {"p2.bmp", Bmp24(2, 2, 2)}, {"p3.cmp", tools::HuffPack(Bmp24(2, 2, 3))},
             {"p4.bmp", Bmp24(2, 2, 4)}, {"p4.cmp", tools::HuffPack(Bmp24(2, 2, 5))},
             {"p5.abm", Bmp24(2, 2, 6)}, {"p5.bmp", Bmp24(2, 2, 7)}});
    Loose("P1.BMP", Bmp24(2, 2, 11));  // a loose .bmp shadows the archive's .abm, letter case aside
    // Both copies of p3 are packed. Reading 13 rather than 3 shows that the loose one won and that
    // it was unpacked.
    Loose("p3.Cmp", tools::HuffPack(Bmp24(2, 2, 13)));
    Loose("p6.cmp", tools::HuffPack(Bmp24(2, 2, 16)));
    Loose("p6.bmp", Bmp24(2, 2, 17));
    Loose("p6.abm", Bmp24(2, 2, 18));
    const struct {
        const char* name;
        uint8_t value;
    } cases[] = {{"p1", 11}, {"p2", 2}, {"P3", 13}, {"p4", 4}, {"p5", 6}, {"p6", 18}, {"p2.bmp", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Load(c.name), 1);
        EXPECT_EQ(img.pixels[0], c.value);
        // The record keeps the name as the caller spelled it: "P3" stays upper case and "p2.bmp"
        // keeps its extension, whatever file was found.
        EXPECT_EQ(img.Name(), c.name);
    }
    EXPECT_EQ(scope.boxes.Count(), 0u);
}

TEST_F(LoadGraphicTest, NameWithADotIsReadUnchangedAndNeverUnpacked) {
    Loose("plain.cmp", Bmp24(2, 2, 9));  // a plain picture despite its extension
    Archive({{"packed.cmp", tools::HuffPack(Bmp24(2, 2, 5))}});
    ASSERT_EQ(Load("plain.cmp"), 1);
    EXPECT_EQ(img.pixels[0], 9);
    // The entry is found, so this is a read error and not the open error of a missing picture.
    EXPECT_EQ(Load("packed.cmp"), 0);  // the packed bytes are no picture
    EXPECT_EQ(OnlyBox().first, "ファイルリードエラー");
}

TEST_F(LoadGraphicTest, MissingPictureShowsTheOpenErrorAndKeepsTheRecord) {
    Archive({{"bg.bmp", Bmp24(4, 2, 3)}});
    ASSERT_EQ(Load("bg"), 1);
    // Comparing the address as well as the name shows that a failed search does not even
    // reallocate the old buffer.
    const auto* pixels = img.pixels.data();
    EXPECT_EQ(Load("nothing"), 0);
    const auto [caption, text] = OnlyBox();
    EXPECT_EQ(caption, "ファイルオープンエラー");
    // The open error quotes the bare name as requested, since no file was found whose path could
    // be shown.
    EXPECT_EQ(text, "不正なグラフィック指定：nothing");
    EXPECT_EQ(img.Name(), "bg");
    EXPECT_EQ(img.pixels.data(), pixels);
    EXPECT_EQ(img.width, 4);
}

TEST_F(LoadGraphicTest, ReusesBuffersOnlyForTheSameFormatAndSize) {
    std::mt19937 rng(1);
    Archive({{"a.bmp", Bmp24(1280, 720, 1)}, {"b.bmp", Bmp24(1280, 720, 2)}, {"c.bmp", Bmp24(640, 720, 2)},
             {"s.abm", tools::EncodeStrip(3, 2, 2, {RandomBgra(rng, 4)}, {{0, {0}}})}});
    ASSERT_EQ(Load("a"), 1);
    const uint8_t* first = img.pixels.data();
    // Non-zero cell values are planted so that the zeros checked after the next load prove a
    // reset, even though the pixel buffer itself is reused.
    img.currentCell = 2;
    img.cellRowsMinus1 = 1;
    ASSERT_EQ(Load("b"), 1);
    EXPECT_EQ(img.pixels.data(), first) << "same format and size: the buffer is kept";
    EXPECT_EQ(img.pixels[0], 2);
    EXPECT_EQ(img.currentCell, 0);
    EXPECT_EQ(img.cellRowsMinus1, 0);
    ASSERT_EQ(Load("c"), 1);
    EXPECT_EQ(img.width, 640);
    // Half the width needs 640 * 720 * 4 = 1,843,200 bytes, half of the previous buffer, so a
    // buffer kept at its old size would be noticed here.
    EXPECT_EQ(img.pixels.size(), 640u * 720 * 4);
    ASSERT_EQ(Load("s"), 1);
    // The address is kept only for comparison and is not read through after the second load, when
    // the old buffer may be gone.
    const uint8_t* strip = img.pixels.data();
    img.currentSequence = 3;
    ASSERT_EQ(Load("s"), 1);
    EXPECT_NE(img.pixels.data(), strip) << "strips are always allocated anew";
    EXPECT_EQ(img.currentSequence, 0);
}

TEST_F(LoadGraphicTest, PaletteFormatsAndTrueColour) {
    // Six indices make a picture of 3 x 2. A bitmap row is padded to a multiple of four bytes, so
    // each stored row has one filler byte that must not turn up among the pixels.
    std::vector<uint8_t> idx{1, 2, 3, 4, 5, 6};
    Archive({{"p8.bmp", Bmp8(3, 2, idx)}});
    ASSERT_EQ(Load("p8"), 1);
    EXPECT_EQ(img.format, 8);
    EXPECT_EQ(img.palette.size(), 1024u);
    EXPECT_EQ(img.pixels, idx);  // the encoder stores it bottom-up; it comes back upright
    // The alpha plane exists for format 8 too, one zero byte per pixel.
    EXPECT_EQ(img.alpha, std::vector<uint8_t>(6, 0));

    GrpImage tc;
    ASSERT_EQ(LoadGraphic(tc, "p8", 0, &arc, 0, 1), 1);
    EXPECT_EQ(tc.format, 24);
    // Format 24 still uses four bytes per pixel in memory: 6 pixels * 4 = 24 bytes, with the
    // fourth byte set to 255.
    ASSERT_EQ(tc.pixels.size(), 24u);
    for (size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(tc.pixels[p * 4], tc.pixels[p * 4 + 2]);
        EXPECT_EQ(tc.pixels[p * 4 + 3], 255);
    }
    EXPECT_EQ(tc.pixels[0], 1);

    // -8 with true colour stays -8 and still gets its palette.
    std::vector<uint8_t> pal(1024, 0);
    // A palette entry takes four bytes, so byte 4 is the first byte of entry 1. The odd value
    // shows that the file's own palette was loaded.
    pal[4] = 77;
    const auto f = tools::EncodeAbmIndexed(2, 1, std::vector<uint8_t>{0, 1}, std::vector<uint8_t>{0, 200},
                                           std::span<const uint8_t, 1024>(pal.data(), 1024));
    Loose("i8.abm", f);
    GrpImage ia;
    ASSERT_EQ(LoadGraphic(ia, "i8", 0, &arc, 0, 1), 1);
    EXPECT_EQ(ia.format, -8);
    ASSERT_EQ(ia.palette.size(), 1024u);
    EXPECT_EQ(ia.palette[4], 77);
    EXPECT_EQ(ia.pixels, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(ia.alpha, (std::vector<uint8_t>{0, 200}));
}

TEST_F(LoadGraphicTest, NegativeHeightIsTheRowCount) {
    Archive({{"td.bmp", Bmp8(2, 2, {1, 2, 3, 4}, true)}});
    ASSERT_EQ(Load("td"), 1);
    // The stored height is -2. The record must hold the positive row count, and the rows must keep
    // their order because they are already stored from the top.
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(LoadGraphicTest, RuleImagesBecome1280x720Masks) {
    // 640x360 bottom-up: each value says its stored row, so the top output row must come
    // from the last stored row.
    std::vector<uint8_t> small(640 * 360);
    // Seven levels per row and at most 6 from x / 100 keep neighbouring rows apart. Row 180,
    // column 320 gives 1260 + 3 = 1263, which is 239 after the mask.
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) small[y * 640 + x] = static_cast<uint8_t>((y * 7 + x / 100) & 0xFF);
    Loose("r1.msk", tools::EncodeRuleImage(640, 360, small));
    ASSERT_EQ(Load("r1.msk", kGrpKindRule), 1);
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    EXPECT_EQ(img.format, 8);
    ASSERT_EQ(img.pixels.size(), 1280u * 720);
    EXPECT_EQ(img.pixels[0], small[0]);                         // top-left from top-left
    EXPECT_EQ(img.pixels[719 * 1280 + 1279], small[359 * 640 + 639]);
    // The scale is exactly two in both directions, so output (640, 360) comes from source (320,
    // 180). Together with the two corners this probe shows a wrong flip or a wrong step.
    EXPECT_EQ(img.pixels[360 * 1280 + 640], small[180 * 640 + 320]);
    // A top-down mask of another size comes out upright too.
    Loose("r2.msk", Bmp8(2, 2, {10, 20, 30, 40}, true));
    ASSERT_EQ(Load("r2.msk", kGrpKindRule), 1);
    // Stretching 2 x 2 makes each source pixel a quarter of the mask, so opposite corners must
    // read the first and the last index.
    EXPECT_EQ(img.pixels[0], 10);
    EXPECT_EQ(img.pixels[719 * 1280 + 1279], 40);
    // A 24-bit rule image of another size is refused rather than read past its data.
    Loose("r3.msk", Bmp24(64, 36, 1));
    scope.boxes.Clear();
    EXPECT_EQ(Load("r3.msk", kGrpKindRule), 0);
    EXPECT_EQ(OnlyBox().first, "ファイルリードエラー");
}

TEST_F(LoadGraphicTest, PartPicturesFillTheirPartStates) {
    auto solid = [](int w, int h) {
        std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4, 0x55);
        return p;
    };
    // Four frames are stored, and three sequences refer to them by index: sequence 0 plays frame
    // 0, sequence 1 plays frames 1 and 2, and sequence 2 plays frame 3.
    Archive({{"face.abm", tools::EncodePartImage(6, 4,
                                                 {{0, 0, 6, 4, 1, solid(6, 4)},
                                                  {1, 1, 2, 1, 2, solid(2, 1)},
                                                  {1, 1, 2, 1, 2, solid(2, 1)},
                                                  {3, 2, 3, 2, 5, solid(3, 2)}},
                                                 {{0, {0}}, {1, {1, 2}}, {2, {3}}})}});
    ASSERT_EQ(Load("face"), 1);
    EXPECT_EQ(img.format, 2);
    EXPECT_EQ(img.sequenceCount, 3);
    EXPECT_EQ(img.frameCount, 4);
    // The canvas is allocated at full size, 6 * 4 * 4 = 96 bytes, but stays zero: loading does not
    // compose the parts into it, although the frames are filled with 0x55.
    EXPECT_EQ(img.pixels, std::vector<uint8_t>(6 * 4 * 4, 0));
    // There is one state per sequence, not per frame, so four frames still give three states.
    ASSERT_EQ(img.partStates.size(), 3u);
    EXPECT_EQ(img.partStates[1].frameCount, 2);
    EXPECT_EQ(img.partStates[1].animate, 1u);
    EXPECT_EQ(img.partStates[2].animate, 0u);  // voice-synchronised
    EXPECT_EQ(img.partStates[2].rect.x, 3);
    EXPECT_EQ(img.partBuffers.size(), 4u + 2u);
    ASSERT_NE(PartRect(img, 2), nullptr);
    EXPECT_EQ(PartRect(img, 2)->w, 3);
    // Valid part numbers here are 0 to 2. A number past the last state gives null instead of a
    // rectangle.
    EXPECT_EQ(PartRect(img, 3), nullptr);
    EXPECT_FALSE(img.sequenceTable.empty());
    FreePartPixels(img);
    FreePartStates(img);
    EXPECT_TRUE(img.partBuffers.empty());
    // Part 0 was valid before the release, so null here shows that the lookup follows the emptied
    // state list and can still be called afterwards.
    EXPECT_EQ(PartRect(img, 0), nullptr);
}

TEST_F(LoadGraphicTest, MalformedFilesFailWithTheReadErrorAndChangeNothing) {
    std::mt19937 rng(4);
    Archive({{"good.bmp", Bmp24(4, 4, 7)}});
    ASSERT_EQ(Load("good"), 1);
    // A full copy, not a reference: the vectors are duplicated, so later changes to img would show
    // up against it.
    const GrpImage before = img;
    auto f32 = tools::EncodeAbm32(4, 4, RandomBgra(rng, 16));
    Bytes zeroSize = Header(0, 4, 24);
    // The extra bytes place data behind the header, so the zero width is tested on something
    // longer than a bare header. The 16-bit case below is padded for the same reason.
    zeroSize.resize(200);
    Bytes hugeOffset = Bmp24(4, 4, 1);
    // Offset 10 of a bitmap file holds the position of the pixel data. This value points almost 4
    // GB past the start of a tiny file.
    Set32(hugeOffset, 10, 0xFFFFFF00u);
    Bytes unknown = Header(4, 4, 16);
    unknown.resize(200);
    const std::pair<const char*, Bytes> cases[] = {
        {"short.abm", Bytes(20)},
        {"trunc32.abm", Bytes(f32.begin(), f32.end() - 4)},
        {"zero.abm", zeroSize},
        {"offset.abm", hugeOffset},
        {"unknown.abm", unknown},
        {"badpack.cmp", Bytes{std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}, std::byte{0x7F}, std::byte{0}}},
        {"empty.abm", Bytes{}},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        Loose(name, data);
        scope.boxes.Clear();
        EXPECT_EQ(Load(name), 0);
        const auto [caption, text] = OnlyBox();
        EXPECT_EQ(caption, "ファイルリードエラー");
        // Here the file was found, so the box shows its full path, unlike the open error, which
        // shows just the requested name.
        EXPECT_EQ(text, "不正なグラフィック指定：/game\\GRP\\" + std::string(name));
        EXPECT_EQ(img.pixels, before.pixels);
        EXPECT_EQ(img.Name(), "good");
        EXPECT_EQ(img.width, 4);
        EXPECT_EQ(img.format, 24);
    }
}

// A run-coded picture is checked by the pass that decodes it: a record that keeps its buffers
// for a picture of its format and size still holds its own pixels when the new file ends early,
// and a whole one decodes into those very buffers.
TEST_F(LoadGraphicTest, ACutRunCodedPictureLeavesTheBuffersItWouldReuse) {
    std::mt19937 rng(6);
    const auto pal = GreyPal();
    const std::span<const uint8_t, 1024> p(pal.data(), 1024);
    std::vector<uint8_t> idx(48), alpha(48);
    // 8 x 6 pixels make 48 values in each plane. The generator is seeded with a constant, so a
    // failure can be repeated.
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint8_t>(rng()), alpha[i] = static_cast<uint8_t>(rng());
    const auto bgra1 = RandomBgra(rng, 48), bgra2 = RandomBgra(rng, 48);
    const Bytes a32 = tools::EncodeAbm32(8, 6, bgra1), b32 = tools::EncodeAbm32(8, 6, bgra2);
    std::vector<uint8_t> idx2 = idx;
    // XOR with a non-zero constant changes every index, so any pixel decoded from the cut second
    // picture into the live buffer would differ from the first.
    for (auto& v : idx2) v = static_cast<uint8_t>(v ^ 0x5A);
    const Bytes a8 = tools::EncodeAbmIndexed(8, 6, idx, alpha, p), b8 = tools::EncodeAbmIndexed(8, 6, idx2, alpha, p);
    const struct {
        const char* first;
        Bytes firstData;
        const char* cut;
        Bytes cutData;
        const char* whole;
        Bytes wholeData;
    } cases[] = {
        {"a32.abm", a32, "c32.abm", Bytes(b32.begin(), b32.end() - 3), "b32.abm", b32},
        {"a8.abm", a8, "c8.abm", Bytes(b8.begin(), b8.end() - 3), "b8.abm", b8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Loose(c.first, c.firstData);
        Loose(c.cut, c.cutData);
        Loose(c.whole, c.wholeData);
        ASSERT_EQ(Load(c.first), 1);
        const GrpImage before = img;
        // Taken before the failing load and compared after the successful one, so it must survive
        // both.
        const uint8_t* buffer = img.pixels.data();
        scope.boxes.Clear();
        EXPECT_EQ(Load(c.cut), 0);
        EXPECT_EQ(OnlyBox().first, "ファイルリードエラー");
        EXPECT_EQ(img.pixels, before.pixels);
        EXPECT_EQ(img.alpha, before.alpha);
        EXPECT_EQ(img.Name(), c.first);
        ASSERT_EQ(Load(c.whole), 1);
        EXPECT_EQ(img.pixels.data(), buffer) << "same format and size: the buffer is kept";
        // A record with no earlier buffers gives the reference result: decoding over old pixels
        // must leave no trace of them.
        GrpImage fresh;
        ASSERT_EQ(LoadGraphic(fresh, c.whole, 0, &arc, 0, 0), 1);
        EXPECT_EQ(img.pixels, fresh.pixels);
        EXPECT_EQ(img.alpha, fresh.alpha);
    }
}

// These outlive a single test, so a test that uses them resets them before its first load.
int g_filterMode = 0;
int g_filtered = 0;
std::vector<std::pair<std::string, std::vector<std::byte>>> g_written;

// The sprite commands' side of the loader: the filter mode and its count, the written files.
class LoaderSeams final : public ISpriteLayerSeams {
public:
    int ColorFilterMode() override { return g_filterMode; }
    // Only counts the call and leaves the picture as it is.
    void ApplySpriteColorFilter(GrpImage&) override { ++g_filtered; }
    void WriteBmpFile(std::string_view name, std::span<const std::byte> bytes) override {
        // The span merely views the caller's bytes, so they are copied for comparison after the
        // call has returned.
        g_written.emplace_back(std::string(name), std::vector<std::byte>(bytes.begin(), bytes.end()));
    }
};
// The engine is given a plain pointer to this object, so it has static lifetime rather than living
// in a test body.
LoaderSeams g_loaderSeams;

TEST_F(LoadGraphicTest, ColourFilterRunsOnlyWhenAskedAndActive) {
    Archive({{"x.bmp", Bmp24(2, 2, 1)}});
    SetGraphicsSeams({.spriteLayers = &g_loaderSeams});
    g_filtered = 0;
    g_filterMode = 0;
    LoadGraphic(img, "x", 0, &arc, 1, 0);
    g_filterMode = 2;
    LoadGraphic(img, "x", 0, &arc, 0, 0);
    // Two loads have run: the flag without a mode, then mode 2 without the flag. Neither alone may
    // trigger the filter.
    EXPECT_EQ(g_filtered, 0);
    LoadGraphic(img, "x", 0, &arc, 1, 0);
    EXPECT_EQ(g_filtered, 1);
}

TEST_F(LoadGraphicTest, LoadGrpFileAndReadGraphicRaw) {
    const Bytes loose = Bmp24(2, 2, 1), entry = Bmp24(2, 2, 2), packed = Bmp24(2, 2, 3);
    Archive({{"in.bmp", entry}, {"pk.cmp", tools::HuffPack(packed)}, {"raw.abm", entry}});
    Loose("lo.bmp", loose);
    EXPECT_EQ(LoadGrpFile("LO.BMP"), loose);
    EXPECT_EQ(LoadGrpFile("in.bmp"), entry);
    EXPECT_EQ(LoadGrpFile("pk.bmp"), packed);  // the extension replaced by .cmp, unpacked
    EXPECT_EQ(LoadGrpFile("none.bmp"), std::nullopt);
    // LoadGrpFile reports a missing file by an empty optional alone, without the message box that
    // LoadGraphic shows.
    EXPECT_EQ(scope.boxes.Count(), 0u);

    auto& written = g_written;
    written.clear();
    SetGraphicsSeams({.spriteLayers = &g_loaderSeams});
    EXPECT_EQ(ReadGraphicRaw("raw", &arc), 1);
    EXPECT_EQ(ReadGraphicRaw("lo", &arc), 1);
    EXPECT_EQ(ReadGraphicRaw("pk", &arc), 0);  // the packed variant is not looked for
    // Three calls but two writes: the failed one must not write anything. The recorded names carry
    // the extension under which each file was found.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].first, "raw.abm");
    EXPECT_EQ(written[0].second, entry);
    EXPECT_EQ(written[1].first, "lo.bmp");
    EXPECT_EQ(OnlyBox().first, "ファイルオープンエラー");
}

}  // namespace

namespace {

// Random corruptions of valid files of every format: each load either succeeds or fails with
// one box, and never reads or writes outside its buffers (the sanitizer build checks that).
TEST_F(LoadGraphicTest, SurvivesCorruptedFilesOfEveryFormat) {
    std::mt19937 rng(99);
    auto pixels = [&](int n) { return RandomBgra(rng, static_cast<size_t>(n)); };
    const auto pal = GreyPal();
    const std::span<const uint8_t, 1024> p(pal.data(), 1024);
    std::vector<uint8_t> idx(24), alpha(24);
    // Alpha takes just the levels 0, 127 and 254, so transparent, middling and nearly opaque
    // pixels all occur.
    for (size_t i = 0; i < 24; ++i) idx[i] = static_cast<uint8_t>(rng()), alpha[i] = static_cast<uint8_t>(rng() % 3 * 127);
    const std::vector<Bytes> seeds{
        tools::EncodeBmp8(6, 4, idx, p),
        tools::EncodeBmp24(6, 4, pixels(24)),
        tools::EncodeAbm32(6, 4, pixels(24)),
        tools::EncodeAbmIndexed(6, 4, idx, alpha, p),
        tools::EncodeStrip(1, 3, 2, {pixels(6), pixels(6), pixels(6)}, {{0, {0, 1, 2}}, {2, {1}}}),
        tools::EncodeStrip(3, 3, 2, {pixels(6), pixels(6)}, {{1, {1, 0}}}),
        tools::EncodePartImage(6, 4, {{0, 0, 6, 4, 1, pixels(24)}, {1, 1, 2, 2, 2, pixels(4)}, {3, 0, 2, 2, 3, pixels(4)}},
                               {{0, {0}}, {1, {1}}, {2, {2}}}),
    };
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes f = seeds[round % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The cut below keeps at + 1 bytes, so the file never becomes empty and this modulo
            // never divides by zero, even after several cuts.
            const size_t at = rng() % f.size();
            switch (rng() % 3) {
                case 0: f[at] = static_cast<std::byte>(rng()); break;
                case 1: f.resize(at + 1); break;
                default: f[std::min<size_t>(at, f.size() - 1)] ^= std::byte{0x80}; break;
            }
        }
        // A new name per round keeps a load from meeting a file registered in an earlier round.
        const std::string name = "m" + std::to_string(round) + ".abm";
        Loose(name, f);
        scope.boxes.Clear();
        GrpImage fresh;
        const int kind = round % 5 == 0 ? kGrpKindRule : 0;
        // Odd rounds reuse img with whatever format and buffers it last held, even rounds start
        // from an empty record. Every third round asks for true colour and every fifth for a rule
        // image. Seven seeds share no factor with 2, 3 or 5, so all combinations occur within 210
        // rounds.
        const int ok = LoadGraphic(round % 2 ? img : fresh, name, kind, nullptr, 0, round % 3 == 0);
        loaded += ok;
        EXPECT_EQ(scope.boxes.Count(), ok ? 0u : 1u);
    }
    // Guards against a run in which every load is refused, which would satisfy the box check
    // without decoding anything.
    EXPECT_GT(loaded, 0);
}

}  // namespace
