// The kernels about the screen centre, on full 1280x720 pictures.
#include <cmath>

#include "TransitionTestSupport.h"

namespace {

using namespace transition_test;

// The references below use the centre (640, 360) as plain numbers, so these sizes can't be changed
// on their own.
constexpr int kW = 1280, kH = 720;

class TransitionGeometryTest : public TransitionTest {};

// Whether the clock wipe shows the new picture at (x, y) with the edge at local angle b in the
// pixel's quadrant, from the piecewise-linear edge: offset d x b x 8 / 360 while b < 45,
// d x 640 / ((90 - b) x 1280 / 90) from 45 on, the two swapped on horizontal axes.
bool RevealedInQuadrant(int x, int y, float b) {
    // Returns how many columns from the centre line the edge has reached at d rows from the
    // centre. The two branches meet at 45 degrees: for d = 360 both give 360. At 90 the divisor
    // would be 0, so the full half width is returned.
    auto vertical = [](int d, float a) {
        if (a < 45) return std::min(640, static_cast<int>(d * a * 8 / 360));
        return a >= 90 ? 640 : std::min(640, static_cast<int>(d * 640 / ((90 - a) * 1280 / 90)));
    };
    // The mirror image of the lambda above: the reach shrinks as the angle grows. At 0 it is 640,
    // which no column offset attains, so nothing is revealed; at 90 it is 0 and the whole quadrant
    // is.
    auto horizontal = [](int d, float a) {
        if (a >= 45) return std::min(640, static_cast<int>(d * (90 - a) * 8 / 360));
        return a <= 0 ? 640 : std::min(640, static_cast<int>(d * 640 / (a * 1280 / 90)));
    };
    const bool upper = y < 360, right = x >= 640;
    // Rows are counted from 1 on both sides of the centre, so y = 359 and y = 360 both give 1, and
    // the top and bottom rows both give 360.
    const int d = upper ? 360 - y : y - 359;
    if (upper && right) return x - 640 < vertical(d, b);
    if (!upper && right) return x - 640 >= horizontal(d, b);
    if (!upper && !right) return 639 - x < vertical(d, b);
    return 639 - x >= horizontal(d, b);
}

// Quadrants are numbered clockwise from the upper right, in the order in which the 360-degree wipe
// reaches them.
int QuadrantOf(int x, int y) { return y < 360 ? (x >= 640 ? 0 : 3) : (x >= 640 ? 1 : 2); }

TEST_F(TransitionGeometryTest, ClockWipe90TurnsFourWedges) {
    Pictures p(kW, kH);
    for (float t : {0.0f, 0.2f, 0.5f, 0.73f, 1.0f}) {
        EffectClockWipe90(p.out, p.to, p.from, t);
        for (int y = 0; y < kH; y += 7)
            for (int x = 0; x < kW; x += 3) {
                // One angle serves the four quadrants, so at t = 0.5 the edge stands at 45 degrees
                // in each.
                const bool revealed = RevealedInQuadrant(x, y, t * 90);
                ASSERT_EQ(Get(p.out, x, y), Get(revealed ? p.to : p.from, x, y)) << x << "," << y << " t " << t;
            }
    }
    // The loops above only sample the picture, so both ends are compared again in full.
    EffectClockWipe90(p.out, p.to, p.from, 0.0f);
    EXPECT_TRUE(SameSurface(p.out, p.from));
    EffectClockWipe90(p.out, p.to, p.from, 1.0f);
    EXPECT_TRUE(SameSurface(p.out, p.to));
}

TEST_F(TransitionGeometryTest, ClockWipe360WritesOnlyTheQuadrantsTheEdgeHasReached) {
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f, 1.0f}) {
        // A new output is needed for each t, because quadrants not yet reached must still show the
        // marker.
        Pictures p(kW, kH);
        EffectClockWipe360(p.out, p.to, p.from, t);
        const float a = t * 360;
        for (int y = 0; y < kH; y += 5)
            for (int x = 0; x < kW; x += 3) {
                const int q = QuadrantOf(x, y);
                const Px o = Get(p.out, x, y);
                // Quadrant 0 is written from the start; the others only once the edge is past
                // their first axis. At t = 0.3 the edge is at 108 degrees: quadrant 0 is finished,
                // quadrant 1 is at 18, and 2 and 3 are untouched.
                if (q > 0 && a <= 90.0f * q) {
                    ASSERT_EQ(o, Pictures::kMarker) << "quadrant " << q << " t " << t;
                    continue;
                }
                const float b = std::min(90.0f, a - 90.0f * q);
                ASSERT_EQ(o, Get(RevealedInQuadrant(x, y, b) ? p.to : p.from, x, y)) << x << "," << y << " t " << t;
            }
    }
}

TEST_F(TransitionGeometryTest, IrisOfRadiusZeroWritesTheCentreRowOnly) {
    Pictures p(kW, kH);
    // The old picture fills the centre row although the disc itself is empty.
    EffectIris(p.out, &p.to, &p.from, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; x += 11) ASSERT_EQ(Get(p.out, x, y), y == 360 ? Get(p.from, x, y) : Pictures::kMarker);
}

TEST_F(TransitionGeometryTest, IrisCopiesTheDiscFromInsideAndTheRestOfItsRowsFromOutside) {
    for (int r : {1, 57, 300}) {
        Pictures p(kW, kH);
        EffectIris(p.out, &p.to, &p.from, r);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // The centre lies between columns 639 and 640 but exactly on row 360, so only x
                // takes the half pixel. A radius of 57 thus writes rows 303 to 417.
                const double dx = x + 0.5 - 640, dy = y - 360;
                const double dist = std::sqrt(dx * dx + dy * dy);
                const Px o = Get(p.out, x, y);
                if (std::abs(dy) > r) {
                    ASSERT_EQ(o, Pictures::kMarker) << "row beyond the disc, r " << r;
                } else if (dist < r - 1.0) {
                    ASSERT_EQ(o, Get(p.to, x, y)) << x << "," << y << " r " << r;
                } else if (dist > r + 1.0) {
                    ASSERT_EQ(o, Get(p.from, x, y)) << x << "," << y << " r " << r;
                } else {
                    // Within one pixel of the rim either picture is accepted, as the exact
                    // rounding of the circle is not fixed here.
                    ASSERT_TRUE(o == Get(p.to, x, y) || o == Get(p.from, x, y));
                }
            }
    }
}

TEST_F(TransitionGeometryTest, IrisBeyondTheHalfDiagonalCoversTheScreenAndNullPicturesAreSkipped) {
    Pictures p(kW, kH);
    // Half the diagonal is about 734, so a radius of 800 leaves no corner outside.
    EffectIris(p.out, &p.to, &p.from, 800);
    EXPECT_TRUE(SameSurface(p.out, p.to));
    // The square of this radius does not fit in 32 bits, and the missing outer picture must not
    // matter when the disc covers the screen.
    EffectIris(p.out, &p.from, nullptr, 5000000);
    EXPECT_TRUE(SameSurface(p.out, p.from));
    Pictures q(kW, kH);
    EffectIris(q.out, nullptr, &q.from, 100);
    EXPECT_EQ(Get(q.out, 640, 360), Pictures::kMarker);  // inside: untouched
    EXPECT_EQ(Get(q.out, 0, 360), Get(q.from, 0, 360));
}

TEST_F(TransitionGeometryTest, CopyDiscIsClippedToBothPictures) {
    std::mt19937 rng(5);
    CBuffer src = RandomSurface(30, 20, rng);
    // The first pair is the centre in the source, the second the centre in the output. The last
    // case puts the source centre so far outside that no source pixel lies within reach, so the
    // output must stay all marker.
    for (auto [sx, sy, dx, dy] : {std::array{2, 2, 1, 1}, std::array{28, 18, 10, 10}, std::array{10, 10, -3, 25},
                                  std::array{-5, -5, 5, 5}}) {
        CBuffer out = Filled(25, 22, Pictures::kMarker);
        CopyDisc(out, src, 6, sx, sy, dx, dy);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 25; ++x) {
                const int ox = x - dx, oy = y - dy;
                const int px = sx + ox, py = sy + oy;
                const Px o = Get(out, x, y);
                const bool inSource = px >= 0 && px < 30 && py >= 0 && py < 20;
                // Distances from 5 to 7 around the radius of 6 are left open for the rim, except
                // where the source has no pixel.
                const double dist = std::hypot(ox + 0.5, oy);
                if (!inSource || dist > 7.0) {
                    ASSERT_EQ(o, Pictures::kMarker) << x << "," << y;
                } else if (dist < 5.0) {
                    ASSERT_EQ(o, Get(src, px, py)) << x << "," << y;
                }
            }
    }
}

TEST_F(TransitionGeometryTest, ScatterDiscsStartAtHomeAndVanishAtTheEnd) {
    Pictures p(kW, kH);
    // This call comes first because it has to leave the marker in place for the comparison.
    EffectScatterDiscs(p.out, p.from, 1.0f);  // radius 0: nothing drawn
    EXPECT_TRUE(SameSurface(p.out, Filled(kW, kH, Pictures::kMarker)));
    EffectScatterDiscs(p.out, p.from, 0.0f);
    for (int i = 0; i < 1024; ++i) {
        // The home points form a 32 x 32 grid laid out for 800 x 600 and scaled to the screen with
        // integer division. Disc 33 is at (37, 27) after the floor, which becomes (59, 32).
        const int x = (12 + 25 * (i % 32)) * kW / 800;
        const int y = static_cast<int>(std::floor(9 + 18.75 * (i / 32))) * kH / 600;
        // Columns -7 and 6 are equally far from the centre, 6.5 each, once the half pixel is
        // added.
        for (auto [ox, oy] : {std::pair{0, 0}, std::pair{-7, 0}, std::pair{6, 0}, std::pair{0, -8}, std::pair{0, 8}})
            ASSERT_EQ(Get(p.out, x + ox, y + oy), Get(p.from, x + ox, y + oy)) << "disc " << i;
    }
    // The first target is (391, 21): the disc of the first home point flies there.
    Pictures q(kW, kH);
    EffectScatterDiscs(q.out, q.from, 0.5f);
    const int hx = 12 * kW / 800, hy = 9 * kH / 600, tx = 391 * kW / 800, ty = 21 * kH / 600;
    // The move is truncated toward zero before it is subtracted: from (19, 10) toward (625, 25)
    // half way gives (322, 17).
    const int px = hx - static_cast<int>((hx - tx) * 0.5f), py = hy - static_cast<int>((hy - ty) * 0.5f);
    EXPECT_EQ(Get(q.out, px, py), Get(q.from, hx, hy));
}

TEST_F(TransitionGeometryTest, ZoomToCentreEnlargesShrinksAndReportsItsRectangle) {
    Pictures p(kW, kH);
    // Starting at -1 shows that the rectangle is written even when the zoom is 1.
    RECT rect{-1, -1, -1, -1};
    ZoomToCentre(p.out, p.from, 1.0f, &rect, 1);
    EXPECT_TRUE(SameSurface(p.out, p.from));
    EXPECT_EQ(rect, (RECT{0, 0, kW, kH}));

    ZoomToCentre(p.out, p.from, 2.5f, &rect, 1);
    // A zoom of 2.5 takes the middle 512 x 288 source pixels, from (384, 216), and spreads them
    // over the screen. Nearest holds the last column at 511, where rounding would give 512.
    const int sw = static_cast<int>(kW / 2.5f), sh = static_cast<int>(kH / 2.5f);
    for (int y = 0; y < kH; y += 13)
        for (int x = 0; x < kW; x += 7) {
            const Px s = Get(p.from, 640 - sw / 2 + Nearest(x, sw, kW), 360 - sh / 2 + Nearest(y, sh, kH));
            const Px o = Get(p.out, x, y);
            for (int c = 0; c < 3; ++c) ASSERT_EQ(o[c], s[c]) << x << "," << y;
        }

    Pictures q(kW, kH);
    ZoomToCentre(q.out, q.from, 0.5f, &rect, 1);  // exactly 2:1: the averaging reduction
    EXPECT_EQ(rect, (RECT{320, 180, 960, 540}));
    EXPECT_EQ(Get(q.out, 319, 400), Pictures::kMarker);
    Px a = Get(q.from, 0, 0), b = Get(q.from, 1, 0), c = Get(q.from, 0, 1), d = Get(q.from, 1, 1);
    // The first output pixel averages the first 2 x 2 source pixels, rounded down.
    EXPECT_EQ(Get(q.out, 320, 180)[1], (a[1] + b[1] + c[1] + d[1]) >> 2);

    Pictures r(kW, kH);
    ZoomToCentre(r.out, r.from, 0.3f, &rect, 0);  // the rectangle without drawing
    EXPECT_EQ(rect, (RECT{640 - 192, 360 - 108, 640 + 192, 360 + 108}));
    ZoomToCentre(r.out, r.from, 0.0f, &rect, 1);
    EXPECT_TRUE(IsRectEmpty(rect));
    // 1280 / 5000 truncates to 0 and is held to 1, so the centre pixel fills the screen. The null
    // rectangle shows that the caller need not ask for it.
    ZoomToCentre(r.out, r.from, 5000.0f, nullptr, 1);  // a source of one pixel, no division by 0
    const Px centre = Get(r.from, 640, 360), corner = Get(r.out, 0, 0);
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(corner[ch], centre[ch]);
}

TEST_F(TransitionGeometryTest, RotateZoomTurnsTheZoomedPictureAboutTheCentre) {
    for (auto [zoom, angle] : {std::pair{1.0f, 0.0f}, std::pair{1.0f, 90.0f}, std::pair{1.7f, 33.0f},
                               std::pair{0.6f, 200.0f}}) {
        Pictures p(kW, kH);
        EffectRotateZoom(p.out, p.from, zoom, angle);
        const double rad = angle * 6.283185307 / 360.0;
        // The turn is held in 128ths, truncated toward zero: 90 degrees gives c = 0 and s = 128,
        // 33 degrees gives 107 and 69.
        const int c = static_cast<int>(std::cos(rad) * 128), s = static_cast<int>(std::sin(rad) * 128);
        int dx = 0, dy = 0, dw = kW, dh = kH, sx0 = 0, sy0 = 0, sw = kW, sh = kH;
        // Enlarging cuts the source and fills the screen; shrinking keeps the whole source and
        // cuts the target. Zoom 1.7 reads 752 x 423 pixels from (264, 149), and 0.6 draws 768 x
        // 432 at (256, 144).
        if (zoom > 1) {
            sw = static_cast<int>(kW / zoom);
            sh = static_cast<int>(kH / zoom);
            sx0 = 640 - sw / 2;
            sy0 = 360 - sh / 2;
        } else if (zoom < 1) {
            dw = static_cast<int>(kW * zoom);
            dh = static_cast<int>(kH * zoom);
            dx = 640 - dw / 2;
            dy = 360 - dh / 2;
        }
        for (int y = 0; y < kH; y += 3)
            for (int x = 0; x < kW; x += 5) {
                const Px o = Get(p.out, x, y);
                if (x < dx || x >= dx + dw || y < dy || y >= dy + dh) {
                    ASSERT_EQ(o, Pictures::kMarker);
                    continue;
                }
                const int vx = sx0 + Nearest(x - dx, sw, dw) - 640, vy = sy0 + Nearest(y - dy, sh, dh) - 360;
                // The zoom is undone first, then the point is turned about the centre. At 90
                // degrees output (640, 0) reads source (280, 360). Flooring keeps the steps even
                // across the centre, where truncation would round both sides toward it.
                const int px = FloorDiv(vx * c + vy * s, 128) + 640, py = FloorDiv(vy * c - vx * s, 128) + 360;
                // A turned point may fall outside the source: it is painted black, while pixels
                // outside the target rectangle are not written at all.
                Px want = px >= 0 && px < kW && py >= 0 && py < kH ? Get(p.from, px, py) : Px{0, 0, 0, 0};
                want[3] = Pictures::kMarker[3];
                ASSERT_EQ(o, want) << x << "," << y << " zoom " << zoom << " angle " << angle;
            }
    }
}

}  // namespace
