/*
 * Checks the collectors that gather changed rectangles during drawing. CDrawRect keeps one union
 * for the destination and another for the source until TakeRects hands them out and empties it,
 * while CUBitBlt passes its union to the update handler when it goes out of scope. The fixture's
 * handler records those calls so the tests can count and inspect them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/CDrawRect.h"
#include "graphics/CUBitBlt.h"
#include "graphics/UpdateRectHook.h"

namespace {

struct Published {
    int dstX, dstY, w, h, srcX, srcY;
};

class DrawRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpdateRectHandler([this](int dx, int dy, int w, int h, int sx, int sy) {
            published.push_back({dx, dy, w, h, sx, sy});
        });
    }
    // The handler captures this fixture, so it is removed before the fixture is destroyed.
    void TearDown() override { SetUpdateRectHandler(nullptr); }
    std::vector<Published> published;
};

// Arguments run destination point, source point, size. The destinations span x 10..101 and y
// 0..52, the sources x 10..642 and y 0..362, so the two results need not have the same size.
TEST_F(DrawRectTest, AddedRectanglesUniteSourceAndDestinationSeparately) {
    CDrawRect dr;
    dr.AddRect(10, 10, 10, 10, 5, 5);
    dr.AddRect(100, 0, 100, 0, 1, 1);
    dr.AddRect(300, 300, 0, 0, 0, 0);  // empty: changes nothing
    dr.AddRect(40, 50, 640, 360, 2, 2);
    RECT src, dst;
    EXPECT_EQ(dr.TakeRects(&src, &dst), 0);
    EXPECT_EQ(dst, (RECT{10, 0, 101, 52}));
    EXPECT_EQ(src, (RECT{10, 0, 642, 362}));
}

TEST_F(DrawRectTest, TakingEmptiesTheCollector) {
    CDrawRect dr;
    dr.AddRect(1, 2, 3, 4, 5, 6);
    RECT src, dst;
    dr.TakeRects(&src, &dst);
    EXPECT_EQ(dst, (RECT{1, 2, 6, 8}));
    EXPECT_FALSE(dr.HasRect());
    dr.TakeRects(&src, &dst);
    EXPECT_EQ(src, RECT{});
    EXPECT_EQ(dst, RECT{});
    // The next addition starts afresh instead of uniting with the old rectangle.
    dr.AddRect(500, 500, 500, 500, 1, 1);
    dr.TakeRects(&src, &dst);
    EXPECT_EQ(dst, (RECT{500, 500, 501, 501}));
}

TEST_F(DrawRectTest, ScopeCollectorPublishesTheUnionOnce) {
    {
        CUBitBlt ub;
        ub.AddRect(20, 30, 120, 130, 10, 10);
        ub.AddRect(50, 35, 150, 135, 10, 20);
    }
    ASSERT_EQ(published.size(), 1u);
    const Published& p = published[0];
    EXPECT_EQ(p.dstX, 20);
    EXPECT_EQ(p.dstY, 30);
    EXPECT_EQ(p.w, 40);
    EXPECT_EQ(p.h, 25);
    EXPECT_EQ(p.srcX, 120);
    EXPECT_EQ(p.srcY, 130);
}

TEST_F(DrawRectTest, ScopeCollectorWithoutRectanglePublishesNothing) {
    { CUBitBlt ub; }
    {
        CUBitBlt ub;
        ub.AddRect(0, 0, 0, 0, 4, 4);
        RECT src, dst;
        // Taking the rectangle empties the collector, so its destructor has nothing left to
        // publish.
        ub.TakeRects(&src, &dst);  // taken before the scope ends
    }
    EXPECT_TRUE(published.empty());
}

}  // namespace
