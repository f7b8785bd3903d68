// Script node lists: order, duplicates, unwinding, ownership, and the indexes beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "story/script/ScriptNode.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "support/ScriptScope.h"
#include "support/ServicesScope.h"

using testing_support::ServicesScope;

namespace {

// Lists the names from oldest to newest, each followed by a comma.
std::string Names(const ScriptList& l) {
    std::string s;
    for (ScriptNode* p = l.Head(); p; p = p->m_pNext) s += std::string(p->Name()) + ",";
    return s;
}

// Every TEST_P here runs once for each kind of index, because an index may change only the speed
// of a lookup and never its result.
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
    // Removing the older x must make the younger one visible. An index that just dropped the name
    // would lose b.
    l.Remove(a);
    EXPECT_EQ(l.Find("x"), b);
    EXPECT_EQ(l.Head()->Name(), "y");
    // The removed node was the head, so the new head must not point back at it.
    EXPECT_EQ(l.Head()->m_pPrev, nullptr);
    l.Remove(b);
    EXPECT_EQ(l.Find("x"), nullptr);
    l.Remove(nullptr);
    EXPECT_EQ(Names(l), "y,");
    // Removing the only node has to clear both ends of the list.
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
    // Nodes are freed from the tail until the name is met, and the node found stays as the new
    // tail. Here only the younger wh goes, so a lookup of wh gives 1 again.
    EXPECT_EQ(l.UnwindTo("jsb"), jsb);
    EXPECT_EQ(l.Tail(), jsb);
    EXPECT_EQ(jsb->m_pNext, nullptr);
    EXPECT_EQ(Names(l), "top,wh,jsb,");
    EXPECT_EQ(l.Find("wh")->GetInt(), 1);
    // Without a match the unwinding runs through the whole list, so null comes back and nothing is
    // left.
    EXPECT_EQ(l.UnwindTo("gsb"), nullptr);
    EXPECT_TRUE(l.Empty());
    EXPECT_EQ(l.Find("top"), nullptr);
}

// Adds and removals in a scrambled order, with many names colliding: every lookup finds the
// oldest node of its name, as walking the list does.
TEST_P(ScriptListTest, LookupsMatchAWalkThroughAddsAndRemovals) {
    ScriptList l(GetParam());
    // The reference answer: a plain search from the head that uses no index.
    auto walk = [&l](const std::string& name) -> ScriptNode* {
        for (ScriptNode* p = l.Head(); p; p = p->m_pNext)
            if (p->Name() == name) return p;
        return nullptr;
    };
    // A fixed seed gives the same sequence on every run, so a failure can be repeated. The
    // unsigned arithmetic wraps around by definition.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper half, since the low bits of such a generator repeat quickly. The result
        // is below n, and n must not be zero.
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i) {
            // 3000 adds spread over the names 1 to 700 make duplicates certain.
            l.AddInt(std::to_string(1 + next(700)), i);
            if (next(3) == 0) {
                ScriptNode* victim = l.Head();
                // A node was added just above, so the size is at least 1 and the walk ends on a
                // real node.
                for (uint32_t k = next(static_cast<uint32_t>(l.Size())); k > 0; --k) victim = victim->m_pNext;
                l.Remove(victim);
            }
        }
        // 0 and 701 are never added, so both ends of the range also check that nothing is found.
        for (uint32_t n = 0; n <= 701; ++n) {
            const std::string name = std::to_string(n);
            ASSERT_EQ(l.Find(name), walk(name)) << name << " round " << round;
        }
        // The next round fills the same list again, so entries that outlived this call would show
        // up in its lookups.
        l.FreeAll();
        EXPECT_EQ(l.Find("1"), nullptr);
        EXPECT_EQ(l.FindLine(1), nullptr);
    }
}

// A list filled again after FreeAll hands out its old nodes: each starts as a new one (the
// name field zeros behind the name, no value or child list of its last use).
TEST_P(ScriptListTest, NodesTakenAgainStartAsNew) {
    ScriptList l(GetParam());
    // Leaves behind nodes with names of over 200 characters, child lists, and texts of up to 5000
    // characters, so that anything not cleared is easy to see.
    for (int i = 1; i <= 100; ++i) {
        l.AddList(std::string(200, 'n') + std::to_string(i))->Children()->AddString("1", "body");
        l.AddString(std::to_string(i), std::string(static_cast<size_t>(i) * 50, 'x'));
    }
    l.FreeAll();
    // 300 adds follow 200 freed nodes, so the list needs both used nodes and fresh ones.
    for (int i = 1; i <= 300; ++i) {
        const std::string text = "line" + std::to_string(i);
        // Odd numbers get the type 'Z', which stores no value although a text is passed; even ones
        // are strings.
        ScriptNode* n = l.Add(std::to_string(i), i % 2 ? 'Z' : static_cast<char>(ST_STRING), text.c_str());
        const std::string_view name = n->Name();
        // The whole field is checked, not just the terminator: the rest of an old 200-character
        // name would lie behind a short new one.
        EXPECT_TRUE(std::all_of(n->m_szName + name.size(), n->m_szName + ScriptNode::kNameSize,
                                [](char c) { return c == 0; }));
        EXPECT_EQ(n->Children(), nullptr);
        if (i % 2) {
            EXPECT_EQ(n->m_pValue, nullptr);
        } else {
            EXPECT_EQ(n->GetString(), text);
        }
    }
    EXPECT_EQ(l.Size(), 300u);
    EXPECT_EQ(l.FindLine(299)->GetString(), std::string());
    EXPECT_EQ(l.FindLine(300)->GetString(), std::string("line300"));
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
    // Even an empty text takes three bytes; the record below adds the same three to its text.
    EXPECT_EQ(s->m_nValueSize, 3u);
    ScriptNode* list = l.AddList("q");
    ASSERT_NE(list->Children(), nullptr);
    EXPECT_TRUE(list->Children()->Empty());
    ScriptNode* z = l.Add("z", 'Z', &f);
    EXPECT_EQ(z->m_pValue, nullptr);
    uint32_t header[13];
    // Word i holds 100 + i, so the last of the 13 reads 112 and a shifted header would show.
    for (int i = 0; i < 13; ++i) header[i] = 100u + static_cast<uint32_t>(i);
    ScriptNode* r = l.Add("1", ST_RECORD, "text", header);
    EXPECT_EQ(r->RecordHeader()[12], 112u);
    EXPECT_STREQ(r->RecordText(), "text");
    // The 13 header words take 52 bytes, "text" takes 4, and 3 more follow as for a plain string.
    EXPECT_EQ(r->m_nValueSize, 52u + 4u + 3u);
    // Another type's getter gives the neutral value.
    EXPECT_EQ(s->GetInt(), 0);
    EXPECT_STREQ(list->GetString(), "");
}

// The texts of a line list lie in its store: a line far longer than a chunk, texts replaced
// by longer and shorter ones, and a load over a loaded one all keep every text whole.
TEST(ScriptNodeTest, LineTextsSurviveGrowthReplacementAndReloading) {
    ServicesScope services;
    ScriptList lines(ScriptIndex::ByLine);
    auto text = [](int i, int load) { return std::string(static_cast<size_t>(i % 97) * 13, static_cast<char>('a' + load)) + std::to_string(i); };
    const std::string huge(3u << 20, 'h');
    for (int load = 0; load < 3; ++load) {
        lines.FreeAll();
        for (int i = 1; i <= 5000; ++i) lines.AddString(std::to_string(i), i == 2500 ? huge : text(i, load));
        lines.FindLine(10)->SetString(std::string(5000, 'L'));
        lines.FindLine(11)->SetString("s");
        for (int i = 1; i <= 5000; ++i) {
            const std::string want = i == 2500 ? huge : i == 10 ? std::string(5000, 'L') : i == 11 ? "s" : text(i, load);
            ASSERT_EQ(lines.FindLine(i)->GetString(), want) << i << " load " << load;
        }
    }
    ScriptNode* first = lines.Head();
    // The nodes change owner without being copied, so their addresses stay valid. The source list
    // must be empty and ready for use again.
    ScriptList moved(std::move(lines));
    EXPECT_EQ(moved.Head(), first);
    EXPECT_EQ(moved.FindLine(5000)->GetString(), text(5000, 2));
    EXPECT_TRUE(lines.Empty());
    lines.AddString("1", "after the move");
    EXPECT_STREQ(lines.FindLine(1)->GetString(), "after the move");
}

TEST(ScriptNodeTest, OverLongNameIsCutAtACharacterBoundaryWithAMessage) {
    ServicesScope services;
    ScriptList l(ScriptIndex::ByName);
    // 241 bytes plus a double-byte character make 243. Cutting at 242 would leave half a
    // character, so the name ends at 241.
    std::string name(241, 'a');
    name += "\x83\x5C";  // a double-byte character across the 242-byte limit
    ScriptNode* n = l.AddInt(name, 1);
    EXPECT_EQ(n->Name().size(), 241u);
    ASSERT_EQ(services.boxes.Count(), 1u);
    EXPECT_EQ(services.boxes.Boxes()[0].caption, "デバッグ");
    // The uncut name still finds the node, so a lookup has to treat an over-long name as the add
    // did.
    EXPECT_EQ(l.Find(name), n);
    services.boxes.Clear();
    // Exactly 242 bytes still fit, without a cut or a message.
    std::string fits(242, 'b');
    EXPECT_EQ(l.AddInt(fits, 2)->Name(), fits);
    EXPECT_EQ(services.boxes.Count(), 0u);
}

TEST(ScriptNodeTest, FindStringIndex) {
    // The empty string ends the table and is not an entry, so searching for it gives -1. Matches
    // are exact: "+" is entry 2, although entry 0 begins with it.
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
    // Each table gets some content first, since finding it empty after the reset would otherwise
    // prove nothing.
    g_ScriptRoot.m_pVars.AddString("reg", "");
    g_ScriptRoot.m_pStack.AddInt("top", 0);
    g_ScriptRoot.m_pChild = std::make_unique<ScriptContext>();
    g_pMacros.AddList("m")->Children()->AddString("1", "^endm");
    g_pLines.AddString("1", "x");
    g_nTextMode = 2;
    ResetScriptEngineState();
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
    testing_support::ScriptScope engine;
    g_pLines.AddString("1", "old");
    g_ScriptRoot.m_pVars.AddInt("a", 1);
    ScriptState staged;
    ScriptNode* line = staged.m_pLines.AddString("1", "new");
    staged.m_ScriptRoot.m_pNode = line;
    staged.m_ScriptRoot.m_pVars.AddInt("a", 3);
    staged.m_WaitState = PND_PPROMPT;
    // g_pLines, g_ScriptRoot and g_WaitState are parts of this one state, so a single assignment
    // replaces them together. Copying the nodes instead would leave m_pNode pointing into the
    // staged list.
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
