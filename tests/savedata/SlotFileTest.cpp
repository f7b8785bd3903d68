// The slot file's words: the exact layout of a small known state, the slot-to-file table, and
// the reader's refusal of every cut and of damaged bytes without reading past the file.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "savedata/SlotFile.h"

namespace {

// Reads four bytes, lowest first, whatever the byte order of the machine. A position past the end
// makes at() throw, which fails the test instead of reading foreign memory.
uint32_t WordAt(const std::vector<std::byte>& b, size_t at) {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= std::to_integer<uint32_t>(b.at(at + i)) << (8 * i);
    return w;
}
// Reads up to the first zero byte; without one, at() throws at the end of the data.
std::string TextAt(const std::vector<std::byte>& b, size_t at) {
    std::string s;
    while (b.at(at) != std::byte{0}) s += static_cast<char>(b[at++]);
    return s;
}
// Looks only at every fourth byte from the start position, so that position must be a multiple of
// 4 to stay on word boundaries. Data with the same bits as a tag would match too.
size_t Find(const std::vector<std::byte>& b, uint32_t word, size_t from = 0) {
    for (size_t at = from; at + 4 <= b.size(); at += 4)
        if (WordAt(b, at) == word) return at;
    return std::string::npos;
}

// A small state with one of everything the layout has to get right.
SlotData SmallState() {
    SlotData s;
    s.memo = "scene";
    s.comment = "note";
    s.backlogVoice = "v001";
    s.file = "STORY";
    s.label = "START";
    s.subPos = "^if10";
    s.line = 42;
    s.readOffset = 3;
    s.page = "";         // length 0: one word
    s.message = "abc";   // length 3: one word
    s.bgmState = 2;
    s.bgmName = "bgm01";
    s.envState = 2;
    s.envName = "env_wind";
    s.currentWindow = 0;
    s.textMode = 1;
    s.waitState = 0x10;
    s.resetWord = 1;
    s.textContinues = 1;
    s.stack = {{"top", "", "", "", 0}, {"gsb", "TITLE", "MENU", "", 7}, {"wh", "", "", "", 12}, {"jsb", "", "START", "", 20}};
    SlotVar list{"q", '*', 0, 0.0f, {}, {}};
    // All three children are named "x" and the next variable is "y", so reading back shows whether
    // the list stops after the third.
    for (int i = 0; i < 3; ++i) list.children.push_back({"x", '%', i + 1, 0.0f, {}, {}});
    SlotVar text{"item", '$', 0, 0.0f, {}, {}};
    text.text = "abcd";  // length 4: two words
    SlotVar f{"f", '!', 0, 0.0f, {}, {}};
    f.floatValue = 1.5f;
    s.vars = {list, {"y", '%', 9, 0.0f, {}, {}}, text, f};
    s.consts = {{"POS", '%', 1, 0.0f, {}, {}}};
    s.choices = {{10, 20, 300, 40, "one"}, {10, 60, 300, 40, "two"}};
    SlotWindow w;
    w.aux = {1, 2, 3, 4};
    w.color = {0xFF, 0x80, 0x00, 0x00};
    w.x = 40;
    w.y = 420;
    w.width = 1200;
    w.height = 290;
    w.opacity = 30;
    w.lines = 4;
    w.columns = 40;
    w.hasFrame = true;
    w.frame = {"wnd_frame", 0, 0, 0};
    w.hasFP = true;
    w.fp = {"wnd_fp", 1150, 256, 7};
    w.fpFollow = -1;
    w.hasButtons = true;
    // One button has no hint and the other has one with a position, because both must take the
    // same 28 words.
    w.buttons = {{"btn_save", "savemenu", 560, 258, "", 0, 0}, {"btn_load", "loadmenu", 650, 258, "hint", 5, 6}};
    s.windows = {w};
    SlotSprite bg;
    bg.image = {"bg_room", 0, 0, 0};
    // With the top bit of its 16 bits set, this index would become 0xFFFFFFFF if it were
    // sign-extended to a word.
    bg.sequence = 0xFFFF;
    SlotSprite empty;
    // A sprite without an image still has to keep its place and its layer in the file.
    empty.layer = 3;
    s.sprites = {bg, empty};
    s.layers.backFill = 0x123456;
    s.layers.rightClickValue = -1;
    return s;
}

TEST(SlotFileTest, SlotsMapToTheirFiles) {
    const struct {
        // The number in the name is the slot plus one, in two digits, so slot 0 is file01. Slot 99
        // is the exception with 00, and slot 100 goes on to 101. Slots outside 0 to 100 give empty
        // paths.
        int slot;
        const char* file;
        const char* thumbnail;
    } cases[] = {
        {0, "save\\file01.dat", "save\\file01c.dat"},  {98, "save\\file99.dat", "save\\file99c.dat"},
        {99, "save\\file00.dat", "save\\file00c.dat"}, {100, "save\\file101.dat", "save\\file101c.dat"},
        {-1, "", ""},                                  {101, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlotFilePath(c.slot), c.file) << c.slot;
        EXPECT_EQ(SlotThumbnailPath(c.slot), c.thumbnail) << c.slot;
    }
}

TEST(SlotFileTest, KnownStateHasTheExactLayoutAndReadsBack) {
    const SlotData state = SmallState();
    const std::vector<std::byte> b = EncodeSlot(state);
    EXPECT_EQ(WordAt(b, 0), 1u);
    for (size_t at = 4; at < 16; ++at) EXPECT_EQ(b[at], std::byte{0});
    const struct {
        size_t at;
        const char* text;
    } fields[] = {{16, "scene"}, {80, "note"}, {112, "v001"}, {144, "STORY"}, {176, "START"}, {208, "^if10"}};
    // The distances between these offsets are the field widths: 64 bytes for the memo and 32 for
    // each of the others, which ends the block at 240.
    for (const auto& f : fields) EXPECT_EQ(TextAt(b, f.at), f.text) << f.at;
    EXPECT_EQ(WordAt(b, 240), 42u);
    EXPECT_EQ(WordAt(b, 244), 3u);
    // The empty page takes one word, "abc" one word, then the music state.
    EXPECT_EQ(WordAt(b, 248), 0u);
    // Variable-length strings start here, so every later offset depends on the lengths of page and
    // message in SmallState.
    EXPECT_EQ(TextAt(b, 252), "abc");
    EXPECT_EQ(WordAt(b, 256), 2u);
    EXPECT_EQ(TextAt(b, 264), "bgm01");
    // Header: 248 fixed bytes, two strings of one word, 2 + 8 + 1 + 8 + 1 + 8 + 6 words.
    const size_t stk = 248 + 8 + (2 + 8 + 1 + 8 + 1 + 8 + 6) * 4;
    EXPECT_EQ(WordAt(b, stk), SlotTag("STK"));
    // "abcd" takes two words: the NUL and three zero bytes after it.
    const size_t item = Find(b, SlotTag("item"));
    ASSERT_NE(item, std::string::npos);
    // "item" needs 8 bytes with its terminator and padding, so the type follows at 8 and the text
    // at 12.
    EXPECT_EQ(WordAt(b, item + 8), static_cast<uint32_t>('$'));
    EXPECT_EQ(TextAt(b, item + 12), "abcd");
    EXPECT_EQ(WordAt(b, item + 16), 0u);
    EXPECT_EQ(WordAt(b, item + 20), SlotTag("f"));
    // The window's first word is its four auxiliary bytes packed high to low.
    const size_t wnd = Find(b, SlotTag("WND"));
    ASSERT_NE(wnd, std::string::npos);
    // The value is 0x01020304, but as words are stored lowest byte first, the bytes in the file
    // run 4, 3, 2, 1.
    EXPECT_EQ(WordAt(b, wnd + 4), 0x01020304u);
    EXPECT_EQ(WordAt(b, wnd + 4 + 10 * 4), 0xFF800000u);
    // The button without a hint takes its 28 words; the second button follows, then "SPR".
    const size_t btn = Find(b, SlotTag("BTN"), wnd);
    ASSERT_NE(btn, std::string::npos);
    EXPECT_EQ(TextAt(b, btn + 4), "btn_save");
    EXPECT_EQ(TextAt(b, btn + 4 + 28 * 4), "btn_load");
    EXPECT_EQ(WordAt(b, btn + 4 + 56 * 4), SlotTag("SPR"));
    // Two sprites of 16 words, then "BUF" with its 18 words, then "BTN", "ANM", "GG" and the end.
    const size_t spr = btn + 4 + 56 * 4;
    EXPECT_EQ(WordAt(b, spr + 4 + 15 * 4), 0xFFFFu) << "the sequence index is zero-extended";
    EXPECT_EQ(WordAt(b, spr + 4 + 32 * 4), SlotTag("BUF"));
    // Word 28 is word 12 of the second sprite, as each sprite takes 16 words.
    EXPECT_EQ(WordAt(b, spr + 4 + 28 * 4), 3u) << "an empty slot keeps its layer";
    const size_t buf = spr + 4 + 32 * 4;
    EXPECT_EQ(WordAt(b, buf + 4 + 2 * 4), 0x123456u);
    EXPECT_EQ(WordAt(b, buf + 4 + 18 * 4), SlotTag("BTN"));
    EXPECT_EQ(WordAt(b, buf + 4 + 19 * 4), SlotTag("ANM"));
    EXPECT_EQ(WordAt(b, buf + 4 + 20 * 4), SlotTag("GG"));
    // The last three tags have nothing behind them in this state, so 18 words and 3 tags make the
    // 21.
    EXPECT_EQ(b.size(), buf + 4 + 21 * 4);

    SlotData back;
    std::string why;
    ASSERT_TRUE(DecodeSlot(b, &back, &why)) << why;
    EXPECT_EQ(back, state);
    ASSERT_EQ(back.vars.size(), 4u) << "the list of three \"x\" ends where \"y\" begins";
    EXPECT_EQ(back.vars[0].children.size(), 3u);
    EXPECT_EQ(back.vars[1].name, "y");
}

TEST(SlotFileTest, OverlongFieldsAreCutAndTheBlockGrows) {
    SlotData s = SmallState();
    // A fixed field keeps its last byte for the terminator, so 32 bytes hold 31 letters and the
    // memo's 64 hold 63.
    s.file = std::string(40, 'F');
    s.memo = std::string(80, 'm');
    s.page = std::string(70000, 'p');  // more than the block the file was once built in
    // At roughly 44 bytes each, these variables add more than 80,000 bytes on top of the long
    // page.
    for (int i = 0; i < 2000; ++i) s.vars.push_back({"v" + std::to_string(i), '$', 0, 0.0f, std::string(30, 'x'), {}});
    const std::vector<std::byte> b = EncodeSlot(s);
    SlotData back;
    ASSERT_TRUE(DecodeSlot(b, &back));
    EXPECT_EQ(back.file, std::string(31, 'F'));
    EXPECT_EQ(back.memo, std::string(63, 'm'));
    EXPECT_EQ(back.page.size(), kSlotMaxString);
    EXPECT_EQ(back.vars.size(), s.vars.size());
}

TEST(SlotFileTest, EveryCutOfTheFileIsRefused) {
    const std::vector<std::byte> b = EncodeSlot(SmallState());
    // No shortened file may pass, not even one that lacks only its last byte, and each refusal has
    // to give a reason.
    for (size_t n = 0; n < b.size(); ++n) {
        SlotData back;
        std::string why;
        EXPECT_FALSE(DecodeSlot(std::span(b).first(n), &back, &why)) << "cut at " << n;
        EXPECT_FALSE(why.empty());
    }
}

TEST(SlotFileTest, DamagedFilesAreReadWithinTheirBytes) {
    // Under the sanitizers a read past the data fails the test; here each damage either reads
    // as some slot or is refused.
    const std::vector<std::byte> good = EncodeSlot(SmallState());
    // A fixed seed makes the damage the same on every run, so a failure can be repeated.
    std::mt19937 rnd(24);
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::byte> b = good;
        const int flips = 1 + static_cast<int>(rnd() % 4);
        // Flips a single bit of a random byte. Two flips may hit the same bit and undo each other.
        for (int k = 0; k < flips; ++k) b[rnd() % b.size()] ^= static_cast<std::byte>(1u << (rnd() % 8));
        SlotData back;
        if (!DecodeSlot(b, &back)) ++refused;
    }
    // Only some refusals can be demanded, because a flipped bit in a plain number or letter still
    // leaves a readable slot.
    EXPECT_GT(refused, 0);
}

TEST(SlotFileTest, FieldsThatDoNotFitAreRefused) {
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer. Each breaks
        // one thing: filling all 32 bytes at 144 leaves no terminator, and setting byte 246 turns
        // the read position 3 into 65539.
        void (*damage)(std::vector<std::byte>&);
    } cases[] = {
        {"not a slot", [](std::vector<std::byte>& b) { b[0] = std::byte{0}; }},
        {"file name without terminator", [](std::vector<std::byte>& b) { std::memset(&b[144], 'A', 32); }},
        {"read position past the buffer", [](std::vector<std::byte>& b) { b[244 + 2] = std::byte{1}; }},
        {"choice count beyond the file",
         [](std::vector<std::byte>& b) {
             // The choice count follows the tag, and byte 3 is its highest, so the count 2 becomes
             // 0x7F000002, far more choices than the file could hold.
             const size_t sel = Find(b, SlotTag("SEL"));
             b[sel + 4 + 3] = std::byte{0x7F};
         }},
        {"negative choice count",
         [](std::vector<std::byte>& b) {
             const size_t sel = Find(b, SlotTag("SEL"));
             // The same byte as 0xFF sets the sign bit: read as a signed number, the count is
             // -16777214, which a check against an upper limit alone would let through.
             b[sel + 4 + 3] = std::byte{0xFF};
         }},
        {"bytes after the last gauge", [](std::vector<std::byte>& b) { b.resize(b.size() + 8); }},
    };
    for (const auto& c : cases) {
        // Every case damages a fresh encoding, so no refusal can be due to an earlier case.
        std::vector<std::byte> b = EncodeSlot(SmallState());
        c.damage(b);
        SlotData back;
        EXPECT_FALSE(DecodeSlot(b, &back)) << c.what;
    }
}

TEST(SlotFileTest, DescriptionHasALinePerRecord) {
    const std::string text = DescribeSlot(SmallState());
    // Each expected piece includes its line break, and most their indentation, so the end of the
    // line is checked too. List children stay on their parent's line in braces.
    for (const char* line : {"position \"STORY\" \"START\" \"^if10\" line 42 read-offset 3\n", "  gsb \"TITLE\" \"MENU\" 7 \"\"\n",
                             "  \"q\" * {\"x\" % 1} {\"x\" % 2} {\"x\" % 3}\n", "  \"item\" $ \"abcd\"\n",
                             "  aux 1,2,3,4 ", "      \"btn_load\" \"loadmenu\" 650,258 hint \"hint\" 5,6\n", "SEL 2\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
