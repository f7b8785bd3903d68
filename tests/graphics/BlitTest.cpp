/*
 * Checks the CBuffer blits and the PixelRows row kernels byte for byte against a per-pixel
 * reference and against results worked out by hand. Two paths run through the tests: a plain one,
 * and a pair path that rounds more coarsely and treats the alpha byte like a colour channel. A
 * destination takes the pair path when its MMX flag reads 1 and the clipped width is even. The
 * usual pattern clones the destination before drawing, runs the blit on one copy and the reference
 * on the other, then compares the two surfaces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BlitReference.h"
#include "graphics/CBuffer.h"
#include "graphics/PixelRows.h"

using namespace surface_test;

namespace {

// These are passed by address and a surface keeps the pointer rather than the value, so they live
// at namespace scope and outlast every surface made here.
const int kMmxOn = 1;
const int kMmxOff = 0;

// Gives the five blits one argument order, because their own signatures disagree on whether source
// or destination comes first. The level reaches Fade and Level only; the other three ignore it.
void RunBlit(Op op, CBuffer& dst, const CBuffer& src, int dstX, int dstY, int w, int h, int srcX, int srcY,
             int level) {
    switch (op) {
    case Op::Alpha: CBuffer::AlphaBlt32(dst, dstX, dstY, w, h, src, srcX, srcY); break;
    case Op::Fade: CBuffer::FadeBlt(src, dst, dstX, dstY, w, h, srcX, srcY, level); break;
    case Op::Level: CBuffer::AlphaBltLevel(dst, src, dstX, dstY, w, h, srcX, srcY, level); break;
    case Op::Add: CBuffer::AddBlt(src, dst, dstX, dstY, w, h, srcX, srcY); break;
    case Op::Sub: CBuffer::SubBlt(src, dst, dstX, dstY, w, h, srcX, srcY); break;
    }
}

// (op, source, destination, level, path) -> all four bytes, worked out by hand.
struct PixelCase {
    const char* name;
    Op op;
    Px src, dst;
    // Read by Fade and Level cases only; the others carry 0 as a filler.
    int level;
    // True runs the case at width 2. The pair path halves the weight to seven bits: alpha 255
    // becomes 127 and 255 * 127 / 128 stops at 253, while alpha 1 becomes 0 and leaves the pixel
    // alone. Alpha is blended with the same weight, so fade 128 moves 5 towards 77 by 72 * 64 /
    // 128 = 36, giving 41.
    bool pair;
    // For Add and Sub the plain path keeps the destination's alpha, while the pair path adds or
    // subtracts it along with the colours: 100 - 150 is held at 0.
    Px want;
};

// Plain blends work in 256ths and round down: alpha 128 moves 0 towards 200 by 200 * 128 / 256 =
// 100, and moves 255 towards 0 by -127.5, floored to -128, which leaves 127. Level 128 on alpha
// 200 first gives a weight of 100, so 200 over 0 becomes 200 * 100 / 256 = 78. Levels are held to
// 0..255, so fade 300 acts as 255 and ends at 255 * 255 / 256 = 254.
const PixelCase kPixelCases[] = {
    {"alpha half", Op::Alpha, {200, 100, 50, 128}, {0, 0, 0, 7}, 0, false, {100, 50, 25, 128}},
    {"alpha negative difference floors", Op::Alpha, {0, 0, 0, 128}, {255, 255, 255, 0}, 0, false, {127, 127, 127, 128}},
    {"alpha 255 copies", Op::Alpha, {10, 20, 30, 255}, {200, 200, 200, 9}, 0, false, {10, 20, 30, 255}},
    {"alpha 0 leaves the pixel", Op::Alpha, {10, 20, 30, 0}, {200, 201, 202, 9}, 0, false, {200, 201, 202, 9}},
    {"alpha pair 255 ends at 253", Op::Alpha, {255, 255, 255, 255}, {0, 0, 0, 0}, 0, true, {253, 253, 253, 253}},
    {"alpha pair moves alpha", Op::Alpha, {0, 0, 0, 128}, {255, 255, 255, 0}, 0, true, {127, 127, 127, 64}},
    {"alpha pair weight 0", Op::Alpha, {9, 9, 9, 1}, {200, 201, 202, 3}, 0, true, {200, 201, 202, 3}},
    {"fade 128", Op::Fade, {200, 0, 100, 77}, {100, 100, 100, 5}, 128, false, {150, 50, 100, 5}},
    {"fade pair 128", Op::Fade, {200, 0, 100, 77}, {100, 100, 100, 5}, 128, true, {150, 50, 100, 41}},
    {"fade 0 changes nothing", Op::Fade, {200, 0, 100, 77}, {100, 100, 100, 5}, 0, false, {100, 100, 100, 5}},
    {"fade 300 acts as 255", Op::Fade, {255, 255, 255, 255}, {0, 0, 0, 1}, 300, false, {254, 254, 254, 1}},
    {"fade pair 300 acts as 255", Op::Fade, {255, 255, 255, 255}, {0, 0, 0, 1}, 300, true, {253, 253, 253, 253}},
    {"level 128", Op::Level, {200, 100, 50, 200}, {0, 0, 0, 0}, 128, false, {78, 39, 19, 100}},
    {"level -5 clears alpha only", Op::Level, {200, 100, 50, 200}, {1, 2, 3, 99}, -5, false, {1, 2, 3, 0}},
    {"level pair 128", Op::Level, {200, 100, 50, 200}, {0, 0, 0, 0}, 128, true, {78, 39, 19, 78}},
    {"level 255 is alpha blit", Op::Level, {10, 20, 30, 255}, {200, 200, 200, 9}, 255, false, {10, 20, 30, 255}},
    {"add saturates", Op::Add, {200, 10, 0, 200}, {100, 10, 5, 100}, 0, false, {255, 20, 5, 100}},
    {"add pair saturates alpha too", Op::Add, {200, 10, 0, 200}, {100, 10, 5, 100}, 0, true, {255, 20, 5, 255}},
    {"sub saturates", Op::Sub, {200, 10, 0, 50}, {100, 30, 5, 100}, 0, false, {0, 20, 5, 100}},
    {"sub pair saturates alpha too", Op::Sub, {200, 10, 0, 150}, {100, 30, 5, 100}, 0, true, {0, 20, 5, 0}},
};

TEST(BlitPixels, TableOfCases) {
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(c.name);
        // Width 2 with the flag set takes the pair path; width 1 with the flag set takes the
        // plain path (an odd clipped width never takes the pair path).
        const int w = c.pair ? 2 : 1;
        CBuffer src = Filled(w, 1, c.src);
        // Only the destination is given the flag, because the destination's flag picks the path.
        CBuffer dst = Filled(w, 1, c.dst, &kMmxOn);
        RunBlit(c.op, dst, src, 0, 0, w, 1, 0, 0, c.level);
        for (int x = 0; x < w; ++x) EXPECT_EQ(Get(dst, x, 0), c.want);
        // The reference agrees with the hand-worked bytes.
        Px ref = c.dst;
        RefPixel(c.op, ref, c.src, c.level, c.pair);
        EXPECT_EQ(ref, c.want);
    }
}

// White over zero tells the paths apart: plain gives 255 and pair gives 253. Expecting 255 at an
// even width therefore proves that the plain path ran, both with the flag at 0 and for an attached
// view, which has no flag.
TEST(BlitPixels, FlagOffOrViewTakesPlainPathOnEvenWidth) {
    CBuffer src = Filled(2, 1, {255, 255, 255, 255});
    CBuffer off = Filled(2, 1, {0, 0, 0, 0}, &kMmxOff);
    CBuffer::AlphaBlt32(off, 0, 0, 2, 1, src, 0, 0);
    EXPECT_EQ(Get(off, 1, 0), (Px{255, 255, 255, 255}));
    uint8_t pixels[8] = {};
    CBuffer view;
    view.Attach(2, 1, 32, pixels);
    CBuffer::AlphaBlt32(view, 0, 0, 2, 1, src, 0, 0);
    EXPECT_EQ(Get(view, 0, 0), (Px{255, 255, 255, 255}));
}

// The source is blended over base by the source alpha, then added to the destination with
// saturation. First channel: 0 + 200 * 128 / 256 = 100, plus 100 gives 200. Second: 100 + 200 is
// held at 255. The pair path treats alpha the same way: 7 + 121 * 64 / 128 rounds down to 67, plus
// 3 gives 70, where the plain path ends at 128.
TEST(BlitPixels, AddAlphaBltTable) {
    struct Case {
        bool pair;
        Px want;
    } cases[] = {{false, {200, 255, 110, 128}}, {true, {200, 255, 110, 70}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        const int w = c.pair ? 2 : 1;
        CBuffer src = Filled(w, 1, {200, 100, 0, 128});
        CBuffer base = Filled(w, 1, {0, 100, 200, 7});
        CBuffer dst = Filled(w, 1, {100, 200, 10, 3}, &kMmxOn);
        AddAlphaBlt(src, 0, dst, 0, w, 1, 0, 0, base, 0, 0);
        EXPECT_EQ(Get(dst, 0, 0), c.want);
    }
}

// Rectangles that cover the whole picture, odd and even widths, a negative origin, a
// rectangle partly off the right and bottom, one wholly outside, and a source point that would
// run off the source.
struct RectCase {
    int dstX, dstY, w, h, srcX, srcY;
};
// Used with a 77x43 destination and a 64x40 source. The parity of the clipped width matters more
// than that of the given one: x -7 with width 40 leaves 33 columns and forces the plain path,
// while x -8 leaves 32 and allows the pair path. Source point (50, 30) leaves only 14 columns and
// 10 rows. The negative width must draw nothing.
const RectCase kRects[] = {
    {0, 0, 77, 43, 0, 0},   {3, 5, 37, 21, 1, 2},    {3, 5, 38, 21, 1, 2},    {-7, -3, 40, 30, 0, 0},
    {-8, -3, 40, 30, 2, 1}, {60, 30, 40, 30, 0, 0},  {77, 0, 10, 10, 0, 0},   {-50, 0, 10, 10, 0, 0},
    {0, -20, 10, 10, 0, 0}, {10, 10, 40, 20, 50, 30}, {5, 5, -3, 10, 0, 0},   {2, 2, 16, 1, 0, 0},
};

// Runs each blit over each rectangle with the flag off and on. The fixed seed makes the generator
// repeat its sequence, so a failure can be reproduced; adding a rectangle, level or operation
// shifts the random data of the cases after it.
TEST(BlitRandom, EveryBlitMatchesReferenceOnBothPaths) {
    std::mt19937 rng(20240601);
    const Op ops[] = {Op::Alpha, Op::Fade, Op::Level, Op::Add, Op::Sub};
    const int levels[] = {0, 1, 77, 128, 254, 255, 300, -5};
    for (const Op op : ops)
        for (const int* mmx : {&kMmxOff, &kMmxOn})
            for (const RectCase& r : kRects) {
                // Drawn for operations that ignore it too, so the sequence of random numbers does
                // not depend on the operation. The values 300 and -5 exercise the clamping at both
                // ends.
                const int level = levels[rng() % std::size(levels)];
                SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(op) << " mmx " << *mmx << " rect "
                                                  << r.dstX << "," << r.dstY << "," << r.w << "," << r.h << " level "
                                                  << level);
                CBuffer src = RandomSurface(64, 40, rng);
                CBuffer dst = RandomSurface(77, 43, rng, mmx);
                // Cloned before the blit runs, since the blit changes dst in place and the
                // reference needs the same starting pixels.
                CBuffer want = Clone(dst);
                RunBlit(op, dst, src, r.dstX, r.dstY, r.w, r.h, r.srcX, r.srcY, level);
                RefBlit(op, want, src, r.dstX, r.dstY, r.w, r.h, r.srcX, r.srcY, level);
                EXPECT_TRUE(SameSurface(dst, want));
            }
}

// When clipping cuts columns or rows off the left or top, the base point must advance by the same
// amount as the source point. With x -7 the first drawn column takes source column srcX + 7 and
// base column baseX + 7.
TEST(BlitRandom, AddAlphaBltMatchesReferenceWithBaseMovingWithSource) {
    std::mt19937 rng(7);
    for (const int* mmx : {&kMmxOff, &kMmxOn})
        for (const RectCase& r : kRects) {
            SCOPED_TRACE(::testing::Message() << "mmx " << *mmx << " rect " << r.dstX << "," << r.dstY);
            CBuffer src = RandomSurface(64, 40, rng);
            CBuffer base = RandomSurface(64, 40, rng);
            CBuffer dst = RandomSurface(77, 43, rng, mmx);
            CBuffer want = Clone(dst);
            // An offset that differs from the source points makes a mix-up of the two origins
            // visible, and it narrows the usable base to 61 columns and 39 rows.
            const int baseX = 3, baseY = 1;
            AddAlphaBlt(src, r.dstX, dst, r.dstY, r.w, r.h, r.srcX, r.srcY, base, baseX, baseY);
            int visible = 0;
            // Counts the columns that survive clipping against all three surfaces. Row 0 stands
            // for all rows because only the x test matters here. The 77-wide rectangle is cut to
            // 64 by the source and then to 61 by the base, so it is odd and stays on the plain
            // path even with the flag on.
            for (int i = 0; i < r.w; ++i)
                if (Inside(want, r.dstX + i, 0) && Inside(src, r.srcX + i, 0) && Inside(base, baseX + i, 0))
                    ++visible;
            // The pair rule is rebuilt here from the clipped width, because the per-pixel
            // reference is told which path to follow. A count of 0 also passes as even, which does
            // no harm as no pixel is then visited.
            const bool pair = *mmx == 1 && visible % 2 == 0;
            for (int j = 0; j < r.h; ++j)
                for (int i = 0; i < r.w; ++i) {
                    if (!Inside(want, r.dstX + i, r.dstY + j) || !Inside(src, r.srcX + i, r.srcY + j) ||
                        !Inside(base, baseX + i, baseY + j))
                        continue;
                    Px d = Get(want, r.dstX + i, r.dstY + j);
                    RefAddAlphaPixel(d, Get(src, r.srcX + i, r.srcY + j), Get(base, baseX + i, baseY + j), pair);
                    Put(want, r.dstX + i, r.dstY + j, d);
                }
            EXPECT_TRUE(SameSurface(dst, want));
        }
}

// Every kernel table against the reference, rows of every length up to a few vectors.
TEST(PixelRowTables, EveryTableMatchesReference) {
    std::vector<const PixelRows*> tables = {&GetPixelRowsPortable(), &GetPixelRowsSse2()};
    // A null table means there are no AVX2 kernels to test on this run, so the test carries on
    // with the other two.
    if (GetPixelRowsAvx2() != nullptr) tables.push_back(GetPixelRowsAvx2());
    std::mt19937 rng(99);
    for (const PixelRows* t : tables) {
        // Lengths up to 41 cover empty rows, rows shorter than a vector and whole vectors with
        // each possible remainder, for 4-pixel SSE2 and 8-pixel AVX2 vectors. Pair kernels also
        // run at odd lengths here, which the blits do not ask of them.
        for (int n = 0; n <= 41; ++n) {
            SCOPED_TRACE(::testing::Message() << t->name << " n " << n);
            // Create refuses a width of 0, so length 0 still gets a one-pixel surface. That pixel
            // must come through unchanged.
            CBuffer s = RandomSurface(std::max(n, 1), 1, rng);
            CBuffer b = RandomSurface(std::max(n, 1), 1, rng);
            CBuffer d0 = RandomSurface(std::max(n, 1), 1, rng);
            const int level = static_cast<int>(rng() % 256);
            // Exactly one of the two function pointers is set in each entry; the null one tells
            // the loop which signature to call.
            struct Kernel {
                Op op;
                bool pair;
                PixelRows::Row row;
                PixelRows::RowLevel rowLevel;
            } kernels[] = {
                {Op::Alpha, false, t->alpha, nullptr},      {Op::Alpha, true, t->alphaPair, nullptr},
                {Op::Fade, false, nullptr, t->fade},        {Op::Fade, true, nullptr, t->fadePair},
                {Op::Level, false, nullptr, t->alphaLevel}, {Op::Level, true, nullptr, t->alphaLevelPair},
                {Op::Add, false, t->add, nullptr},          {Op::Add, true, t->addPair, nullptr},
                {Op::Sub, false, t->sub, nullptr},          {Op::Sub, true, t->subPair, nullptr},
            };
            for (const Kernel& k : kernels) {
                SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(k.op) << " pair " << k.pair);
                // The level kernels see levels below 255 only (255 goes to the alpha blit).
                const int kLevel = k.op == Op::Level ? std::min(level, 254) : level;
                CBuffer got = Clone(d0), want = Clone(d0);
                if (k.row != nullptr)
                    k.row(got.Row(0), s.Row(0), n);
                else
                    k.rowLevel(got.Row(0), s.Row(0), n, kLevel);
                for (int x = 0; x < n; ++x) {
                    Px d = Get(want, x, 0);
                    RefPixel(k.op, d, Get(s, x, 0), kLevel, k.pair);
                    Put(want, x, 0, d);
                }
                EXPECT_TRUE(SameSurface(got, want));
            }
            // Three-row kernels have a signature of their own, so they are run apart from the
            // table above. Each variant starts from a fresh clone of d0, so no result feeds into
            // the next.
            for (const bool pair : {false, true}) {
                CBuffer got = Clone(d0), want = Clone(d0);
                (pair ? t->addAlphaPair : t->addAlpha)(got.Row(0), s.Row(0), b.Row(0), n);
                for (int x = 0; x < n; ++x) {
                    Px d = Get(want, x, 0);
                    RefAddAlphaPixel(d, Get(s, x, 0), Get(b, x, 0), pair);
                    Put(want, x, 0, d);
                }
                EXPECT_TRUE(SameSurface(got, want)) << "add alpha pair " << pair;
            }
            for (const bool pair : {false, true}) {
                CBuffer got = Clone(d0), want = Clone(d0);
                (pair ? t->blendOverPair : t->blendOver)(got.Row(0), s.Row(0), b.Row(0), n);
                for (int x = 0; x < n; ++x) {
                    Px d = Get(want, x, 0);
                    RefBlendOverPixel(d, Get(s, x, 0), Get(b, x, 0), pair);
                    Put(want, x, 0, d);
                }
                EXPECT_TRUE(SameSurface(got, want)) << "blend over pair " << pair;
            }
            CBuffer copied = Clone(d0);
            t->copy(copied.Row(0), s.Row(0), n);
            CBuffer wantCopy = Clone(d0);
            std::memcpy(wantCopy.Row(0), s.Row(0), static_cast<size_t>(n) * 4);
            EXPECT_TRUE(SameSurface(copied, wantCopy)) << "copy";
        }
    }
}

// Sprites hold long runs of transparent and opaque pixels, which the vector tables take a whole
// vector at a time. Runs of alpha 0, 1, 254, 255 and soft values, each of a length that starts
// and ends inside a vector, over every pair of destination and source bytes.
TEST(PixelRowTables, AlphaRunsMatchReferenceOnEveryBytePair) {
    std::vector<const PixelRows*> tables = {&GetPixelRowsPortable(), &GetPixelRowsSse2()};
    if (GetPixelRowsAvx2() != nullptr) tables.push_back(GetPixelRowsAvx2());
    // One pixel for each combination of two byte values: the low byte of the index gives dv and
    // the high byte gives sv.
    constexpr int kN = 256 * 256;
    CBuffer s = Make(kN, 1), d0 = Make(kN, 1);
    // On the pair path 254 and 255 both halve to weight 127, and 0 and 1 both to weight 0, while
    // the plain path tells them apart. A shortcut that treats a near value as fully opaque or
    // transparent on the wrong path shows up here.
    const int runAlpha[] = {255, 0, 254, 1, 255, 128, 0, 200, 255, 2, 254, 0};
    for (int i = 0, run = 0, left = 0; i < kN; ++i, --left) {
        // Run r lasts 5 + 7 * r pixels, from 5 to 82. The first pass moves on to run 1 at once, so
        // the row opens with 12 pixels of alpha 0. A full cycle is 522 pixels, not a multiple of
        // 256, so the runs drift across the byte pairs.
        if (left == 0) run = (run + 1) % 12, left = 5 + 7 * run;
        const int a = runAlpha[run];
        const int dv = i & 255, sv = i >> 8;
        // Each pixel's channels take the pair (dv, sv) a different way round.
        Put(d0, i, 0, {static_cast<uint8_t>(dv), static_cast<uint8_t>(sv), static_cast<uint8_t>(255 - dv),
                       static_cast<uint8_t>(dv)});
        Put(s, i, 0, {static_cast<uint8_t>(sv), static_cast<uint8_t>(dv), static_cast<uint8_t>(255 - sv),
                      static_cast<uint8_t>(a)});
    }
    for (const PixelRows* t : tables)
        for (const bool pair : {false, true}) {
            CBuffer got = Clone(d0), want = Clone(d0);
            (pair ? t->alphaPair : t->alpha)(got.Row(0), s.Row(0), kN);
            for (int x = 0; x < kN; ++x) {
                Px d = Get(want, x, 0);
                RefPixel(Op::Alpha, d, Get(s, x, 0), 0, pair);
                Put(want, x, 0, d);
            }
            EXPECT_TRUE(SameSurface(got, want)) << t->name << " pair " << pair;
        }
}

// Placing the sprite at (-2, -1) hides its first two columns and first row, so destination (0, 0)
// must show source (2, 1). Each source pixel stores its own coordinates, which makes a wrong
// offset readable in the result.
TEST(BlitClipping, SpritePartlyLeftAndAboveShowsItsVisiblePart) {
    CBuffer src = Make(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) Put(src, x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9, 255});
    CBuffer dst = Filled(5, 5, {7, 7, 7, 7});
    CBuffer::CopyRect32(src, dst, -2, -1, 4, 3, 0, 0);
    EXPECT_EQ(Get(dst, 0, 0), (Px{2, 1, 9, 255}));
    EXPECT_EQ(Get(dst, 1, 1), (Px{3, 2, 9, 255}));
    // Column 2 would need source column 4 and row 2 would need source row 3. Both lie past the
    // sprite, so the old pixels must stay.
    EXPECT_EQ(Get(dst, 2, 0), (Px{7, 7, 7, 7}));
    EXPECT_EQ(Get(dst, 0, 2), (Px{7, 7, 7, 7}));
}

// One hash taken before all the calls and one after them prove that none of the drawing functions
// touched the surface. A failure does not say which rectangle or function was at fault.
TEST(BlitClipping, WhollyOutsideOrEmptyDrawsNothing) {
    std::mt19937 rng(5);
    CBuffer src = RandomSurface(8, 8, rng);
    CBuffer dst = RandomSurface(8, 8, rng);
    const uint64_t before = Hash(dst);
    // The first four rectangles touch an edge without crossing it, such as x -4 with width 4
    // ending at column 0, so a bound that is off by one would draw. The last two have a zero width
    // and a negative height.
    const RectCase outside[] = {{8, 0, 4, 4, 0, 0}, {0, 8, 4, 4, 0, 0}, {-4, 0, 4, 4, 0, 0}, {0, -4, 4, 4, 0, 0},
                                {0, 0, 0, 4, 0, 0}, {0, 0, 4, -1, 0, 0}};
    for (const RectCase& r : outside) {
        CBuffer::CopyRect32(src, dst, r.dstX, r.dstY, r.w, r.h, r.srcX, r.srcY);
        CBuffer::AlphaBlt32(dst, r.dstX, r.dstY, r.w, r.h, src, r.srcX, r.srcY);
        CBuffer::AddBlt(src, dst, r.dstX, r.dstY, r.w, r.h, r.srcX, r.srcY);
        CBuffer::FillRect(r.w, dst, 0xFFFFFF, r.dstX, r.dstY, r.h);
        CBuffer::TintBlt(dst, r.dstX, r.dstY, r.w, r.h, src, r.srcX, r.srcY, 0, 0, 0, 128, 1);
    }
    EXPECT_EQ(Hash(dst), before);
}

// A copy has no pair variant to choose, so the expected picture is built directly from Inside, Get
// and Put, alpha included.
TEST(BlitClipping, CopyRectMatchesReferenceOnEveryRect) {
    std::mt19937 rng(11);
    for (const RectCase& r : kRects) {
        CBuffer src = RandomSurface(64, 40, rng);
        CBuffer dst = RandomSurface(77, 43, rng);
        CBuffer want = Clone(dst);
        CBuffer::CopyRect32(src, dst, r.dstX, r.dstY, r.w, r.h, r.srcX, r.srcY);
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i)
                if (Inside(want, r.dstX + i, r.dstY + j) && Inside(src, r.srcX + i, r.srcY + j))
                    Put(want, r.dstX + i, r.dstY + j, Get(src, r.srcX + i, r.srcY + j));
        EXPECT_TRUE(SameSurface(dst, want)) << r.dstX << "," << r.dstY;
    }
}

// Level 255 must behave as a plain AlphaBlt32 call, not as a scale by 255 / 256. At the even width
// 32 both calls must also take the same path, as the paths round differently.
TEST(BlitEdges, AlphaBltLevel255EqualsAlphaBlt32) {
    std::mt19937 rng(3);
    for (const int* mmx : {&kMmxOff, &kMmxOn}) {
        CBuffer src = RandomSurface(32, 8, rng);
        CBuffer a = RandomSurface(32, 8, rng, mmx);
        CBuffer b = Clone(a);
        CBuffer::AlphaBltLevel(a, src, 0, 0, 32, 8, 0, 0, 255);
        CBuffer::AlphaBlt32(b, 0, 0, 32, 8, src, 0, 0);
        EXPECT_TRUE(SameSurface(a, b));
    }
}

// The source is opaque and has no zero byte, so any write into the zeroed 24-bit view would be
// seen. Rows of 4 * 3 = 12 bytes need no padding, so the array holds the view exactly.
TEST(BlitEdges, SurfacesOfOtherDepthsAreNotDrawn) {
    uint8_t bytes24[3 * 4 * 2] = {};
    CBuffer view24;
    view24.Attach(4, 2, 24, bytes24);
    CBuffer src = Filled(4, 2, {1, 2, 3, 255});
    CBuffer::AlphaBlt32(view24, 0, 0, 4, 2, src, 0, 0);
    CBuffer::CopyRect32(src, view24, 0, 0, 4, 2, 0, 0);
    for (uint8_t b : bytes24) EXPECT_EQ(b, 0);
}

}  // namespace
