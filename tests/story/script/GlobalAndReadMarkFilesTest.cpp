/*
 * Exercises the saving and loading of global variables and read marks against an in-memory "save"
 * folder. The usual path is to fill a list, save it, empty it and load it again, so that what is
 * compared can only come from the file. Both loaders treat a missing file, an empty one and a
 * damaged one differently: the first leaves the list alone, the others empty it, and damaged bytes
 * are kept under a second name. Read marks also pass through MarkRead and CurrentLineUnread, which
 * depend on the current file, label, sub-position and line.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "savedata/GlobalVarFile.h"
#include "story/script/GlobalVars.h"
#include "story/script/Interpreter.h"
#include "story/script/ReadMarks.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptTables.h"
#include "support/ScriptScope.h"
#include "support/ServicesScope.h"

namespace {

// The length comes from the view, so zero bytes inside the data are kept. The check avoids passing
// memcpy the null pointer that an empty view may hold.
std::vector<std::byte> B(std::string_view s) {
    std::vector<std::byte> v(s.size());
    if (!s.empty()) std::memcpy(v.data(), s.data(), s.size());
    return v;
}

class SaveFilesTest : public ::testing::Test {
protected:
    void SetUp() override { scope.files.AddDirectory("save"); }
    // A missing file gives the largest size_t, which keeps it apart from a file of 0 bytes.
    size_t FileSize(const char* path) {
        auto f = scope.files.Get(path);
        return f ? f->size() : static_cast<size_t>(-1);
    }
    testing_support::ServicesScope scope;
    testing_support::ScriptScope engine;
};

// The first load creates a file of one 4-byte end word and does not touch the list. The second
// finds that file, reads no records and replaces the list with an empty one.
TEST_F(SaveFilesTest, MissingGlobalFileBecomesTheEndWordAndReadsEmpty) {
    g_pGlobals.AddInt("kept", 1);
    LoadGlobalVars();
    EXPECT_EQ(FileSize("save/global.dat"), 4u);
    EXPECT_EQ(g_pGlobals.Size(), 1u);  // left as it was
    LoadGlobalVars();
    EXPECT_TRUE(g_pGlobals.Empty());
}

TEST_F(SaveFilesTest, GlobalsRoundTripInListOrder) {
    g_pGlobals.AddInt("end01", 1);
    g_pGlobals.AddString("RF", "\x83\x5C");
    g_pGlobals.AddFloat("rate", 0.25f);
    SaveGlobalVars();
    // Each record is name, type and value in 4-byte words. "end01" with its terminator needs 6
    // bytes and so 2 words, giving 16 bytes; "RF" takes 12 and "rate" 16. With the end word the
    // file has 48.
    EXPECT_EQ(FileSize("save/global.dat"), (2 + 1 + 1) * 4u + (1 + 1 + 1) * 4u + (2 + 1 + 1) * 4u + 4u);
    g_pGlobals.FreeAll();
    LoadGlobalVars();
    ASSERT_EQ(g_pGlobals.Size(), 3u);
    ScriptNode* n = g_pGlobals.Head();
    EXPECT_EQ(n->Name(), "end01");
    EXPECT_EQ(n->GetInt(), 1);
    n = n->m_pNext;
    EXPECT_EQ(n->Name(), "RF");
    EXPECT_STREQ(n->GetString(), "\x83\x5C");
    EXPECT_EQ(n->m_pNext->GetFloat(), 0.25f);
}

TEST_F(SaveFilesTest, CorruptGlobalFileIsKeptAsideWhole) {
    std::vector<GlobalVarRecord> recs{{"a", '%', 3, 0.0f, ""}, {"b", '$', 0, 0.0f, "long text value"}};
    auto bytes = EncodeGlobalVars(recs);
    // The last text takes 16 bytes with its terminator and the end word 4. Removing 10 leaves 10
    // bytes of the text, while record "a" is still complete and must be refused all the same.
    bytes.resize(bytes.size() - 10);  // cut inside the second record's text
    scope.files.AddFile("save/global.dat", bytes);
    g_pGlobals.AddInt("before", 1);
    LoadGlobalVars();
    EXPECT_TRUE(g_pGlobals.Empty()) << "no part of a damaged file is taken";
    EXPECT_EQ(scope.files.Get("save/global.dat.damaged"), bytes);
    EXPECT_FALSE(scope.files.Get("save/global.dat")) << "written anew only once the player was told";
}

TEST_F(SaveFilesTest, ReadMarksNeverDecrease) {
    script_access::SetFile("S01");
    std::strcpy(g_szLabel, "L1");
    g_szSubPos[0] = '\0';
    g_ScriptRoot.m_nLine = 40;
    MarkRead();
    g_ScriptRoot.m_nLine = 12;
    MarkRead();
    ScriptNode* mark = g_pReadMarks.Find("S01,L1,");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetInt(), 40);
    g_ScriptRoot.m_nLine = 41;
    MarkRead();
    EXPECT_EQ(mark->GetInt(), 41);
    std::strcpy(g_szSubPos, "^if7");
    MarkRead();
    EXPECT_EQ(g_pReadMarks.Size(), 2u);
    SaveReadMarks();
    g_pReadMarks.FreeAll();
    // Emptying the list goes together with this call, so that no mark remembered from the old list
    // is used afterwards.
    ForgetCachedReadMark();
    LoadReadMarks();
    ASSERT_EQ(g_pReadMarks.Size(), 2u);
    EXPECT_EQ(g_pReadMarks.Find("S01,L1,")->GetInt(), 41);
    EXPECT_EQ(g_pReadMarks.Find("S01,L1,^if7")->GetInt(), 41);
}

TEST_F(SaveFilesTest, ALineIsUnreadUntilTheMarkOfItsPositionPassedIt) {
    const struct {
        int markBefore;  // 0: no mark yet
        bool unread;
    } cases[] = {{0, true}, {39, true}, {40, true}, {41, false}, {100, false}};
    std::strcpy(g_szLabel, "L1");
    g_szSubPos[0] = '\0';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markBefore);
        g_pReadMarks.FreeAll();
        ForgetCachedReadMark();
        if (c.markBefore) g_pReadMarks.AddInt(std::string(script_access::File()) + ",L1,", c.markBefore);
        g_ScriptRoot.m_nLine = 40;
        EXPECT_EQ(CurrentLineUnread(), c.unread);
        EXPECT_EQ(CurrentLineUnread(), c.unread) << "asking again marks nothing further";
    }
}

TEST_F(SaveFilesTest, ReadMarkFileStates) {
    g_pReadMarks.AddInt("x,y,", 3);
    LoadReadMarks();  // missing: made empty, the list left as it is
    EXPECT_EQ(FileSize("save/readal.dat"), 0u);
    EXPECT_EQ(g_pReadMarks.Size(), 1u);
    LoadReadMarks();  // 0 bytes: an empty list
    EXPECT_TRUE(g_pReadMarks.Empty());
    // The length is given because the text contains zeros. The 20 bytes are 8 for the name, 4 for
    // the type, 4 for the value 5 with its low byte first, and 4 for the end word.
    scope.files.AddFile("save/readal.dat", B(std::string("A,B,\0\0\0\0%\0\0\0\x05\0\0\0\0\0\0\0", 20)));
    LoadReadMarks();
    ASSERT_EQ(g_pReadMarks.Size(), 1u);
    EXPECT_EQ(g_pReadMarks.Head()->GetInt(), 5);
    // The first 16 bytes form a whole record, followed by 3 bytes of another. The whole record is
    // not taken either.
    scope.files.AddFile("save/readal.dat", B(std::string("A,B,\0\0\0\0%\0\0\0\x05\0\0\0C,D", 19)));
    LoadReadMarks();  // a record cut short: none is taken
    EXPECT_TRUE(g_pReadMarks.Empty());
    EXPECT_TRUE(scope.files.Get("save/readal.dat.damaged"));
}

TEST_F(SaveFilesTest, FailedWritesShowTheSaveMessage) {
    // The inner scope has a plain file named "save", so nothing can be written below it. Each
    // failed save shows its own box, in the order of the calls.
    testing_support::ServicesScope inner;  // no "save" folder, and a file in its place
    inner.files.AddFile("save", B("x"));
    SaveGlobalVars();
    SaveReadMarks();
    auto boxes = inner.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "確認");
    EXPECT_EQ(boxes[0].text, "グローバル変数のセーブに失敗しました。");
    EXPECT_EQ(boxes[1].text, "既読情報のセーブに失敗しました。");
}

}  // namespace
