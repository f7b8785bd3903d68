// The command table: names by number, registration, and the word reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "central/CentralFlags.h"
#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptTables.h"
#include "support/ScriptScope.h"
#include "support/ServicesScope.h"

using testing_support::ServicesScope;

namespace {

class CommandTableTest : public ::testing::Test {
protected:
    ServicesScope services;
    testing_support::ScriptScope engine;
};

TEST_F(CommandTableTest, NamesByNumber) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{0, "nop"},     {1, "debug"},    {16, "global"},      {17, "dummy"},  {127, "dummy"},
                 {128, "title"}, {138, "wait"},   {141, "backtitle"},  {158, "dummy"}, {160, "wnd"},
                 {171, "cv"},    {185, "movie"},  {192, "cls"},        {206, "dummy"}, {207, "ud"},
                 {209, "readal"}, {224, "wndon"}, {231, "cgoff"},      {240, "anmnum"}, {253, "filter"},
                 {254, "dummy"}};
    for (const auto& c : cases) EXPECT_STREQ(g_apszCommandName[c.number], c.name) << c.number;
    // The table has one entry beyond the last command, an empty string.
    EXPECT_STREQ(g_apszCommandName[kCommandCount], "");
    int dummies = 0;
    for (int i = 0; i < kCommandCount; ++i) dummies += std::strcmp(g_apszCommandName[i], "dummy") == 0;
    EXPECT_EQ(dummies, 138);
    // The search returns the first match, so all 138 entries named dummy lead to 17. Number to
    // name and back therefore does not hold for them: 127 gives "dummy", which gives 17.
    EXPECT_EQ(CommandNumber("dummy"), 17);
    EXPECT_EQ(FindStringIndex("dummy", g_apszCommandName.data()), 17);
    // The two lookups must agree for every entry, repeated names included.
    for (int i = 0; i < kCommandCount; ++i)
        EXPECT_EQ(CommandNumber(g_apszCommandName[i]), FindStringIndex(g_apszCommandName[i], g_apszCommandName.data()));
    // Names are matched with their case: "wait" is 138, "WAIT" is unknown.
    EXPECT_EQ(CommandNumber("WAIT"), -1);
}

// Lives outside the fixture because a handler is a plain function without arguments and cannot
// capture a test's state.
int s_calls = 0;
void CountCall() { ++s_calls; }

TEST_F(CommandTableTest, HandlersStartAsNoopAndCanBeRegistered) {
    for (auto h : g_apfnCommand) EXPECT_EQ(h, &CommandNoop);
    SetCommandHandler(138, &CountCall);
    SetCommandHandler(300, &CountCall);  // ignored
    SetCommandHandler(-1, &CountCall);   // ignored
    g_apfnCommand[138]();
    // Entry 137 still holds the no-op, so only the call through 138 is counted.
    g_apfnCommand[137]();
    EXPECT_EQ(s_calls, 1);
    // Registering null puts the no-op back, so the entry can still be called without a check.
    SetCommandHandler(138, nullptr);
    EXPECT_EQ(g_apfnCommand[138], &CommandNoop);
    SetCommandHandler(1, &CountCall);
    g_nCmdIndex = 5;
    // The reset must undo both the handler registered at 1 and the command index, which goes back
    // to -1 and not to 0.
    testing_support::ResetScriptLayers();
    EXPECT_EQ(g_apfnCommand[1], &CommandNoop);
    EXPECT_EQ(g_nCmdIndex, -1);
}

// The flags depend on the whole word, not its beginning: ef yields and sets both words to 0, while
// efex touches neither. A word ends before the parenthesis, which stays for the argument parser.
TEST_F(CommandTableTest, ReadCommandWordNumbersAndFlags) {
    struct Case {
        const char* line;
        int number;
        const char* word;
        const char* rest;
        int yield;
        int scene;       // expected scene-changed word afterwards (starting from 7)
        int transition;  // expected transition word afterwards (starting from 7)
    } cases[] = {
        {"nop", 0, "nop", "", 0, 7, 7},
        {"wait(100)", 138, "wait", "(100)", 1, 7, 7},
        {"title(\"x\")", 128, "title", "(\"x\")", 0, 7, 7},
        {"chon(1)", 226, "chon", "(1)", 0, 1, 7},
        {"fill", 195, "fill", "", 0, 1, 7},
        {"ef(1)", 200, "ef", "(1)", 1, 0, 0},
        {"win", 205, "win", "", 1, 0, 0},
        {"wndoff", 225, "wndoff", "", 1, 7, 7},
        {"pause", 137, "pause", "", 1, 7, 7},
        {"efex", 201, "efex", "", 0, 7, 7},
        {"dummy", 17, "dummy", "", 0, 7, 7},
        {"unknown_1(2)", -1, "unknown_1", "(2)", 0, 7, 7},
        {"(1)", -1, "", "(1)", 0, 7, 7},
    };
    // References to the real global flags, so assigning 7 below sets what ReadCommandWord may
    // change.
    int32_t& scene = g_CentralFlags.m_bSceneChanged;
    int32_t& phase = g_CentralFlags.m_nTransitionPhase;
    for (const auto& c : cases) {
        // No command in the list writes 7, so a 7 afterwards proves the word was left alone. In
        // the same way yield starts at 5, which shows that the reader also writes the 0.
        scene = phase = 7;
        int32_t yield = 5;
        const char* p = c.line;
        char word[kCommandWordSize];
        EXPECT_EQ(ReadCommandWord(&p, word, &yield), c.number) << c.line;
        EXPECT_STREQ(word, c.word) << c.line;
        EXPECT_STREQ(p, c.rest) << c.line;
        EXPECT_EQ(yield, c.yield) << c.line;
        EXPECT_EQ(scene, c.scene) << c.line;
        EXPECT_EQ(phase, c.transition) << c.line;
    }
    // Unknown and empty words return -1 without a message box.
    EXPECT_EQ(services.boxes.Count(), 0u);
}

TEST_F(CommandTableTest, LongWordComparesOnlyThe32FirstCharacters) {
    std::string line(40, 'a');
    const char* p = line.c_str();
    char word[kCommandWordSize];
    // Passes null for yield, which the reader has to accept.
    EXPECT_EQ(ReadCommandWord(&p, word, nullptr), -1);
    EXPECT_EQ(std::strlen(word), 32u);
    // The cursor stops after 32 characters, leaving the other 8 of the 40 unread, and the overlong
    // word is reported in one box.
    EXPECT_EQ(p, line.c_str() + 32);
    EXPECT_EQ(services.boxes.Count(), 1u);
}

TEST_F(CommandTableTest, NamedConstantsInDeclarationOrder) {
    DeclareNamedConstants();
    // Adding or removing a constant changes this count, and a new one at either end changes the
    // head or tail checked below.
    EXPECT_EQ(g_pConsts.Size(), 49u);
    EXPECT_EQ(g_pConsts.Head()->Name(), "ALL");
    EXPECT_EQ(g_pConsts.Head()->GetInt(), -1);
    EXPECT_EQ(g_pConsts.Tail()->Name(), "NON");
    EXPECT_EQ(g_pConsts.Find("CENTER")->GetInt(), 0xFFF1);
    EXPECT_EQ(g_pConsts.Find("MEMBER")->GetInt(), 3);
    // Checks the order inside the list through the back link: TRANS comes directly before MEMBER.
    EXPECT_EQ(g_pConsts.Find("MEMBER")->m_pPrev->Name(), "TRANS");
    EXPECT_EQ(g_pConsts.Find("OL_WB")->GetInt(), 18);
}

}  // namespace
