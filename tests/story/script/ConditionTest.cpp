// The interpreter's direct comparison of simple integer conditions agrees with the evaluator.
#include <gtest/gtest.h>

#include "story/script/ScriptWorld.h"
#include "story/script/Expression.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptTables.h"
#include "support/ScriptScope.h"

namespace {

TEST(ConditionTest, DirectComparisonsAgreeWithTheEvaluator) {
    testing_support::ServicesScope scope;
    testing_support::ScriptScope engine;
    g_ScriptRoot.m_pVars.AddInt("i", 7);
    g_ScriptRoot.m_pVars.AddInt("j", -3);
    g_ScriptRoot.m_pVars.AddFloat("f", 7.5f);
    g_ScriptRoot.m_pVars.AddString("s", "7");
    // Besides plain comparisons the list holds forms a short cut could get wrong: a number beyond
    // 32 bits, floats, a string, an undeclared variable, a constant on the left, a single = and
    // trailing characters.
    const char* conditions[] = {
        "%i==7",  "%i!=7",      "%i<8",        "%i>8",         "%i<=7",       "%i>=8",  "%j<0",   "%i>%j", "%j==-3",
        "%i<2147483647", "%i<4294967296", "%i<0x10", "%i<~0", "%i<7.5", "%f>%i", "%i==%s", "%zz==0", "7==%i",
        "%i<12ab", "%i=7", "%i==7)", "-3==%j",
    };
    for (const char* c : conditions) {
        // Each evaluator gets its own cursor, so one cannot move the other's starting point.
        const char* p1 = c;
        const char* p2 = c;
        // The two results are compared only with each other, so a new condition needs no expected
        // value.
        EXPECT_EQ(script_access::EvalCondition(p1), EvalCondition(&p2) != 0) << c;
    }
}

}  // namespace
