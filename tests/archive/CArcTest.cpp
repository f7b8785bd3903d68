/*
 * Checks CArc, the reader of AOS archives, on archives that the writer tool builds in memory. A
 * test makes the bytes, sometimes damages single fields, adds them to the scope's file system
 * under a name and opens them by that name. Lookups go through both Find and FindByPasses, which
 * must agree on the index and on the cached index they leave behind. Reads are checked whole
 * through ReadEntry and piecewise through the readers SeekEntry returns, including ranges that lie
 * outside the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>

#include "AosWriter.h"
#include "archive/CArc.h"
#include "support/ServicesScope.h"

namespace {

std::vector<std::byte> Bytes(std::string_view s) {
    std::vector<std::byte> v(s.size());
    if (!s.empty()) std::memcpy(v.data(), s.data(), s.size());
    return v;
}

// Entries keep the order of the list, which is why the tests can expect fixed indices. A failed
// build is recorded with EXPECT, because ASSERT returns void and cannot be used in a function with
// a result.
std::vector<std::byte> MakeArchive(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<tools::AosEntry> entries;
    for (const auto& [name, data] : files) entries.push_back({name, Bytes(data)});
    std::vector<std::byte> out;
    std::string err;
    EXPECT_TRUE(tools::BuildAos("TEST.AOS", entries, &out, &err)) << err;
    return out;
}

void Put32(std::vector<std::byte>& v, size_t at, uint32_t x) {
    // Lowest byte first: 4000 is 0xFA0 and is stored as A0 0F 00 00. The at() call throws if a
    // test aims outside the archive.
    for (int i = 0; i < 4; ++i) v.at(at + i) = static_cast<std::byte>((x >> (8 * i)) & 0xFF);
}

class CArcTest : public ::testing::Test {
protected:
    testing_support::ServicesScope scope;
    void Add(std::string_view path, std::vector<std::byte> data) { scope.files.AddFile(path, std::move(data)); }
    // Turns both kinds of failure into marker texts that a comparison will show. An empty entry
    // also yields "<failed>", since its size is 0 but ReadEntry answers -1, so use this for
    // entries with data.
    std::string ReadAll(CArc& arc, std::string_view name) {
        int64_t size = arc.GetSize(name);
        if (size < 0) return "<missing>";
        std::string s(static_cast<size_t>(size), '\0');
        int64_t got = arc.ReadEntry(name, std::as_writable_bytes(std::span(s)));
        return got == size ? s : "<failed>";
    }
};

TEST_F(CArcTest, FindsNamesWithoutAsciiCase) {
    Add("GRP.AOS", MakeArchive({{"bg01.bmp", "one"}, {"aB", "ab-entry"}, {"ch\x83\x5C.abm", "kana"}, {"Z", "z"}}));
    CArc arc;
    ASSERT_EQ(arc.Open("grp.aos"), 1);
    EXPECT_EQ(arc.GetCount(), 4u);
    // The bytes 0x5C and 0x7C differ by 0x20, just as an ASCII capital differs from its small
    // letter. Folding that bit without checking for a letter would make the two kana names match.
    struct Case {
        const char* name;
        uint32_t index;
    } cases[] = {
        {"bg01.bmp", 0}, {"BG01.BMP", 0}, {"Bg01.bmp", 0}, {"ab", 1},  // "aB" passes the prefilter for neither
        {"AB", 1},       {"CH\x83\x5C.ABM", 2}, {"ch\x83\x7C.abm", CArc::kNotFound},  // only ASCII letters fold
        {"bg01.bm", CArc::kNotFound}, {"bg01.bmpx", CArc::kNotFound}, {"z", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(arc.Find(c.name), c.index) << c.name;
        EXPECT_EQ(arc.FindByPasses(c.name), c.index) << c.name;
    }
    EXPECT_EQ(ReadAll(arc, "AB"), "ab-entry");
}

TEST_F(CArcTest, MissThenHitFindsEveryEntry) {
    Add("a.aos", MakeArchive({{"x", "1"}, {"y", "22"}, {"z", "333"}}));
    CArc arc;
    ASSERT_EQ(arc.Open("a.aos"), 1);
    EXPECT_EQ(arc.Find("z"), 2u);
    EXPECT_EQ(arc.GetSize("nope"), -1);
    // The earlier hit on "z" was index 2; a miss has to replace it, so that no stale entry stays
    // cached.
    EXPECT_EQ(arc.CachedIndex(), CArc::kNotFound);
    EXPECT_EQ(arc.ReadEntry("nope", {}), -1);
    EXPECT_FALSE(arc.SeekEntry("nope"));
    // "x" stands before the entry found first, so a search may not simply carry on from the last
    // hit.
    EXPECT_EQ(arc.Find("x"), 0u);
    EXPECT_EQ(arc.Find("y"), 1u);
    EXPECT_EQ(ReadAll(arc, "z"), "333");
}

TEST_F(CArcTest, IndexedFindMatchesTheFourPasses) {
    // Duplicate names in several letter cases: the pass order decides which one is found.
    std::mt19937 rng(7);
    const char* names[] = {"ab", "aB", "Ab", "AB", "ba", "cd", "Cd"};
    std::vector<std::pair<std::string, std::string>> files;
    // Sixty entries share seven names, so duplicates are certain. The fixed seed repeats the same
    // archive and queries in every run; the moduli 7 and 10 must follow the lengths of the two
    // arrays.
    for (int i = 0; i < 60; ++i) files.push_back({names[rng() % 7], std::to_string(i)});
    Add("d.aos", MakeArchive(files));
    // Two objects, because each lookup leaves a cached index and the two methods must not see each
    // other's.
    CArc indexed, passes;
    ASSERT_EQ(indexed.Open("d.aos"), 1);
    ASSERT_EQ(passes.Open("d.aos"), 1);
    const char* queries[] = {"ab", "AB", "aB", "Ab", "ba", "BA", "cd", "CD", "cD", "none"};
    for (int i = 0; i < 2000; ++i) {
        const char* q = queries[rng() % 10];
        ASSERT_EQ(indexed.Find(q), passes.FindByPasses(q)) << "query " << q << " step " << i;
        ASSERT_EQ(indexed.CachedIndex(), passes.CachedIndex());
    }
}

TEST_F(CArcTest, ReadFailuresAndEmptyEntries) {
    Add("e.aos", MakeArchive({{"empty", ""}, {"big", "0123456789"}}));
    CArc arc;
    ASSERT_EQ(arc.Open("e.aos"), 1);
    EXPECT_EQ(arc.GetSize("empty"), 0);
    // ReadEntry gives -1 here although the entry exists; GetSize is what tells an empty entry (0)
    // from a missing one (-1).
    EXPECT_EQ(arc.ReadEntry("empty", {}), -1);
    std::byte small[4];
    EXPECT_EQ(arc.ReadEntry("big", small), -1) << "a buffer too small is refused";
    std::byte fits[10];
    EXPECT_EQ(arc.ReadEntry("big", fits), 10);
    EXPECT_EQ(arc.Read(fits, 0), -1);
}

TEST_F(CArcTest, MalformedArchivesAreRefused) {
    auto good = MakeArchive({{"a", "abc"}, {"b", "defg"}});
    // Every variant is a copy of the good archive with one change, so the result can be put down
    // to that change.
    auto shortHeader = good;
    shortHeader.resize(100);
    auto zeroDir = good;
    Put32(zeroDir, 8, 0);
    auto dirPastEnd = good;
    Put32(dirPastEnd, 8, 4000);
    auto entryPastEnd = good;
    // The directory starts at byte 273 with 40 bytes per entry: 32 for the name, 4 more, then the
    // size at 36. Entry b's size is thus at 273 + 40 + 36 = 349.
    Put32(entryPastEnd, 273 + 40 + 36, 1000);  // entry b claims 1000 bytes
    auto basePastEnd = good;
    // In 32 bits, adding 0x100 to this base would wrap round to 0 and point back into the file.
    Put32(basePastEnd, 4, 0xFFFFFF00u);
    Add("short.aos", shortHeader);
    Add("zero.aos", zeroDir);
    Add("dir.aos", dirPastEnd);
    Add("entry.aos", entryPastEnd);
    Add("base.aos", basePastEnd);
    for (const char* name : {"short.aos", "zero.aos", "dir.aos", "missing.aos"}) {
        CArc arc;
        EXPECT_EQ(arc.Open(name), 0) << name;
        EXPECT_EQ(arc.GetCount(), 0u) << name << ": no half-read directory";
        EXPECT_EQ(arc.Find("a"), CArc::kNotFound) << name;
        EXPECT_FALSE(arc.IsOpen()) << name;
    }
    CArc entry;
    // One bad entry does not spoil the archive: Open succeeds, "a" stays readable and the range is
    // checked when "b" is asked for.
    ASSERT_EQ(entry.Open("entry.aos"), 1);
    // Larger than the 1000 bytes entry b claims, so its -1 cannot come from a buffer that is too
    // small.
    std::byte buf[2000];
    EXPECT_EQ(entry.ReadEntry("a", buf), 3);
    EXPECT_EQ(entry.ReadEntry("b", buf), -1);
    EXPECT_FALSE(entry.SeekEntry("b"));
    CArc base;
    ASSERT_EQ(base.Open("base.aos"), 1);
    EXPECT_EQ(base.ReadEntry("a", buf), -1) << "data base + offset is computed in 64 bits";
}

TEST_F(CArcTest, NamesFillingTheWholeFieldStayInside) {
    auto arcBytes = MakeArchive({{"x", "data"}});
    std::memset(arcBytes.data() + 273, 'Q', 32);  // no NUL in the 32-byte name
    Add("n.aos", arcBytes);
    CArc arc;
    ASSERT_EQ(arc.Open("n.aos"), 1);
    EXPECT_EQ(arc.EntryName(0).size(), 32u);
    // A full 32-byte name still folds case, and the 33-letter query below must not match on its
    // first 32 letters.
    EXPECT_EQ(arc.Find(std::string(32, 'q')), 0u);
    EXPECT_EQ(arc.Find(std::string(33, 'q')), CArc::kNotFound);
}

TEST_F(CArcTest, ReopenAndClose) {
    Add("v.aos", MakeArchive({{"voice.ogg", "OggS"}}));
    CArc never;
    // Nothing was ever opened, so there is no archive to return to; Close, by contrast, reports
    // success even then and when repeated.
    EXPECT_EQ(never.Reopen(), 0);
    EXPECT_EQ(never.Close(), 1);
    CArc arc;
    ASSERT_EQ(arc.Open("V.AOS"), 1);
    EXPECT_EQ(arc.Close(), 1);
    EXPECT_EQ(arc.Close(), 1);
    EXPECT_EQ(arc.Find("voice.ogg"), CArc::kNotFound);
    EXPECT_EQ(arc.GetCount(), 1u) << "the directory is kept while closed";
    // Reopen does not read the directory again: replace the file by garbage.
    scope.files.AddFile("v.aos", std::string_view("garbage-garbage-garbage"));
    EXPECT_EQ(arc.Reopen(), 1);
    EXPECT_EQ(arc.Find("voice.ogg"), 0u);
}

TEST_F(CArcTest, SeekEntryReadersAreClampedAndIndependent) {
    std::string a(100000, 'a'), b(100000, 'b');
    // The letters repeat every 13 bytes and 501 is not a multiple of 13, so a chunk lost or read
    // twice in the first thread shows up as a shift.
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>('a' + i % 13);
    Add("s.aos", MakeArchive({{"a", a}, {"b", b}}));
    CArc arc;
    ASSERT_EQ(arc.Open("s.aos"), 1);
    ArcEntryReader ra = arc.SeekEntry("a");
    ASSERT_TRUE(ra);
    EXPECT_EQ(ra.Size(), a.size());
    // Origin 2 counts from the end of the entry, as SEEK_END does: the reader now stands at 99997,
    // with 3 bytes left.
    EXPECT_TRUE(ra.Seek(-3, 2));
    char tail[10];
    EXPECT_EQ(ra.Read(tail, sizeof tail), 3) << "reads stop at the end of the entry";
    EXPECT_EQ(std::string(tail, 3), a.substr(a.size() - 3));
    EXPECT_FALSE(ra.Seek(1, 2));
    EXPECT_FALSE(ra.Seek(-1, 0));

    // Two threads reading two entries of one archive never see each other's bytes.
    auto readAll = [&](std::string name, std::string expect, bool* ok) {
        ArcEntryReader r = arc.SeekEntry(name);
        std::string got;
        char buf[777];
        for (int64_t n; (n = r.Read(buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
        *ok = got == expect;
    };
    bool okA = false, okB = false;
    // Both readers are made before the threads start. Each thread then uses its own reader and
    // never calls the CArc, whose lookups change the cached index.
    ArcEntryReader r1 = arc.SeekEntry("a"), r2 = arc.SeekEntry("b");
    std::thread t1([&] {
        std::string got;
        char buf[501];
        for (int64_t n; (n = r1.Read(buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
        okA = got == a;
    });
    std::thread t2([&] {
        std::string got;
        char buf[333];
        for (int64_t n; (n = r2.Read(buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
        okB = got == b;
    });
    // The flags are plain bools, so they may be read only after both joins.
    t1.join();
    t2.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    bool okAgain = false;
    readAll("b", b, &okAgain);
    EXPECT_TRUE(okAgain);
}

}  // namespace
