// Every word of the command table has a handler in some subsystem's table, or is one of the
// words the language defines as doing nothing.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <string_view>

#include "story/present/sound/SoundCommands.h"
#include "story/present/button/ButtonCommands.h"
#include "story/present/window/MsgCommands.h"
#include "story/present/sprite/SpriteCommands.h"
#include "story/present/transition/Transitions.h"
#include "story/script/CommandTable.h"
#include "story/script/SystemCommands.h"
#include "story/script/VarCommands.h"
#include "support/PresentScope.h"

namespace {

// The tables the program registers at start-up.
const std::span<const CommandBinding> kTables[] = {
    VariableCommandTable(), SystemCommandTable(),     MessageCommandTable(),
    SpriteCommandTable(),   TransitionCommandTable(), SoundCommandTable(),
    ButtonCommandTable(),
};

// Words whose subsystems are not part of the program yet; each leaves this list with the
// subsystem that brings its handler.
const std::set<std::string_view> kStillToCome = {};

class CommandCoverageTest : public ::testing::Test {
protected:
    testing_support::PresentScope engine;
};

TEST_F(CommandCoverageTest, EveryTableNamesKnownWordsOnce) {
    std::set<std::string_view> seen;
    for (auto table : kTables) {
        EXPECT_TRUE(RegisterCommands(table));
        for (const CommandBinding& b : table) {
            EXPECT_TRUE(seen.insert(b.word).second) << b.word << " is registered twice";
            EXPECT_NE(b.handler, nullptr) << b.word;
            EXPECT_FALSE(IsNoopCommandWord(b.word)) << b.word << " is defined as doing nothing";
        }
    }
    const CommandBinding unknown[] = {{"nosuchword", &CommandNoop}};
    EXPECT_FALSE(RegisterCommands(unknown));
}

TEST_F(CommandCoverageTest, EveryWordHasAHandlerOrIsDefinedAsDoingNothing) {
    for (auto table : kTables) RegisterCommands(table);
    for (int i = 0; i < kCommandCount; ++i) {
        const std::string_view word = g_apszCommandName[static_cast<size_t>(i)];
        const bool handled = g_apfnCommand[static_cast<size_t>(i)] != &CommandNoop;
        if (IsNoopCommandWord(word)) {
            EXPECT_FALSE(handled) << word << " (" << i << ") is defined as doing nothing";
        } else if (kStillToCome.count(word)) {
            EXPECT_FALSE(handled) << word << " has its handler now: take it off the list";
        } else {
            EXPECT_TRUE(handled) << word << " (" << i << ") has no handler";
        }
    }
}

}  // namespace
