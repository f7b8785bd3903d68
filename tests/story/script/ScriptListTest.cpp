// Script node lists: order, duplicates, unwinding, ownership, and the indexes beside them.
#include <gtest/gtest.h>

#include <string>

#include "story/EngineState.h"
#include "story/script/ScriptNode.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "support/EngineStateScope.h"
#include "support/ServicesScope.h"

using testing_support::ServicesScope;

namespace {

std::string Names(const ScriptList& l) {
    std::string s;
    for (ScriptNode* p = l.Head(); p; p = p->m_pNext) s += std::string(p->Name()) + ",";
    return s;
}

class ScriptListTest : public ::testing::TestWithParam<ScriptIndex> {
protected:
    ServicesScope services;
};

TEST_P(ScriptListTest, DuplicatesFindOldestAndRemovalUncoversNext) {
    ScriptList l(GetParam());
    ScriptNode* a = l.AddInt("x", 1);
    l.AddInt("y", 2);
    ScriptNode* b = l.AddInt("x", 3);
    EXPECT_EQ(l.Find("x"), a);
    l.Remove(a);
    EXPECT_EQ(l.Find("x"), b);
    EXPECT_EQ(l.Head()->Name(), "y");
    EXPECT_EQ(l.Head()->m_pPrev, nullptr);
    l.Remove(b);
    EXPECT_EQ(l.Find("x"), nullptr);
    l.Remove(nullptr);
    EXPECT_EQ(Names(l), "y,");
    l.Remove(l.Head());
    EXPECT_TRUE(l.Empty());
    EXPECT_EQ(l.Tail(), nullptr);
}

TEST_P(ScriptListTest, LineNamesAreFoundByNumber) {
    ScriptList l(GetParam());
    for (int i = 1; i <= 300; ++i) l.AddString(std::to_string(i), "line" + std::to_string(i));
    EXPECT_STREQ(l.FindLine(1)->GetString(), "line1");
    EXPECT_STREQ(l.Find("300")->GetString(), "line300");
    EXPECT_EQ(l.FindLine(301), nullptr);
    EXPECT_EQ(l.FindLine(0), nullptr);
    EXPECT_EQ(l.Find("0300"), nullptr);
    l.Remove(l.FindLine(150));
    EXPECT_EQ(l.FindLine(150), nullptr);
    EXPECT_EQ(l.Size(), 299u);
}

TEST_P(ScriptListTest, UnwindFromTheTail) {
    ScriptList l(GetParam());
    l.AddInt("top", 0);
    l.AddInt("wh", 1);
    ScriptNode* jsb = l.AddList("jsb");
    jsb->Children()->AddInt("inner", 5);
    l.AddInt("wh", 2);
    EXPECT_EQ(l.UnwindTo("jsb"), jsb);
    EXPECT_EQ(l.Tail(), jsb);
    EXPECT_EQ(jsb->m_pNext, nullptr);
    EXPECT_EQ(Names(l), "top,wh,jsb,");
    EXPECT_EQ(l.Find("wh")->GetInt(), 1);
    EXPECT_EQ(l.UnwindTo("gsb"), nullptr);
    EXPECT_TRUE(l.Empty());
    EXPECT_EQ(l.Find("top"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Indexes, ScriptListTest,
                         ::testing::Values(ScriptIndex::None, ScriptIndex::ByName, ScriptIndex::ByLine));

TEST(ScriptNodeTest, ValueBlocksByType) {
    ServicesScope services;
    ScriptList l;
    float f = 2.5f;
    EXPECT_EQ(l.AddInt("i", -7)->GetInt(), -7);
    EXPECT_FLOAT_EQ(l.Add("f", ST_FLOAT, &f)->GetFloat(), 2.5f);
    ScriptNode* s = l.AddString("s", "");
    EXPECT_STREQ(s->GetString(), "");
    EXPECT_EQ(s->m_nValueSize, 3u);
    ScriptNode* list = l.AddList("q");
    ASSERT_NE(list->Children(), nullptr);
    EXPECT_TRUE(list->Children()->Empty());
    ScriptNode* z = l.Add("z", 'Z', &f);
    EXPECT_EQ(z->m_pValue, nullptr);
    uint32_t header[13];
    for (int i = 0; i < 13; ++i) header[i] = 100u + static_cast<uint32_t>(i);
    ScriptNode* r = l.Add("1", ST_RECORD, "text", header);
    EXPECT_EQ(r->RecordHeader()[12], 112u);
    EXPECT_STREQ(r->RecordText(), "text");
    EXPECT_EQ(r->m_nValueSize, 52u + 4u + 3u);
    // Another type's getter gives the neutral value.
    EXPECT_EQ(s->GetInt(), 0);
    EXPECT_STREQ(list->GetString(), "");
}

TEST(ScriptNodeTest, OverLongNameIsCutAtACharacterBoundaryWithAMessage) {
    ServicesScope services;
    ScriptList l(ScriptIndex::ByName);
    std::string name(241, 'a');
    name += "\x83\x5C";  // a double-byte character across the 242-byte limit
    ScriptNode* n = l.AddInt(name, 1);
    EXPECT_EQ(n->Name().size(), 241u);
    ASSERT_EQ(services.boxes.Count(), 1u);
    EXPECT_EQ(services.boxes.Boxes()[0].caption, "デバッグ");
    EXPECT_EQ(l.Find(name), n);
    services.boxes.Clear();
    std::string fits(242, 'b');
    EXPECT_EQ(l.AddInt(fits, 2)->Name(), fits);
    EXPECT_EQ(services.boxes.Count(), 0u);
}

TEST(ScriptNodeTest, FindStringIndex) {
    const char* const table[] = {"+=", "-=", "+", ""};
    EXPECT_EQ(FindStringIndex("+=", table), 0);
    EXPECT_EQ(FindStringIndex("+", table), 2);
    EXPECT_EQ(FindStringIndex("", table), -1);
    EXPECT_EQ(FindStringIndex("*", table), -1);
    const char* const empty[] = {""};
    EXPECT_EQ(FindStringIndex("x", empty), -1);
}

TEST(ScriptTablesTest, ResetEmptiesEveryTable) {
    ServicesScope services;
    g_ScriptRoot.m_pVars.AddString("reg", "");
    g_ScriptRoot.m_pStack.AddInt("top", 0);
    g_ScriptRoot.m_pChild = std::make_unique<ScriptContext>();
    g_pMacros.AddList("m")->Children()->AddString("1", "^endm");
    g_pLines.AddString("1", "x");
    g_nTextMode = 2;
    ResetEngineState();
    EXPECT_TRUE(g_ScriptRoot.m_pVars.Empty());
    EXPECT_TRUE(g_ScriptRoot.m_pStack.Empty());
    EXPECT_EQ(g_ScriptRoot.m_pChild, nullptr);
    EXPECT_TRUE(g_pMacros.Empty());
    EXPECT_EQ(g_pLines.FindLine(1), nullptr);
    EXPECT_EQ(g_nTextMode, 0);
}

// A state staged on the side and moved in keeps its nodes, so the position that points into
// its lines stays valid; the state it replaces is freed and the staging record left empty.
TEST(ScriptTablesTest, AStagedStateMovesInWhole) {
    ServicesScope services;
    testing_support::EngineStateScope engine;
    g_pLines.AddString("1", "old");
    g_ScriptRoot.m_pVars.AddInt("a", 1);
    ScriptState staged;
    ScriptNode* line = staged.m_pLines.AddString("1", "new");
    staged.m_ScriptRoot.m_pNode = line;
    staged.m_ScriptRoot.m_pVars.AddInt("a", 3);
    staged.m_WaitState = PND_PPROMPT;
    g_ScriptState = std::move(staged);
    EXPECT_EQ(g_pLines.FindLine(1), line);
    EXPECT_EQ(g_ScriptRoot.m_pNode, line);
    EXPECT_STREQ(line->GetString(), "new");
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("a")->GetInt(), 3);
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
    EXPECT_TRUE(staged.m_pLines.Empty());
    EXPECT_EQ(staged.m_pLines.FindLine(1), nullptr);
}

}  // namespace
