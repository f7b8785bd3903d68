#pragma once
#include <string>

#include "sound/OpenerFixture.h"
#include "sound/SoundStorySeams.h"
#include "story/present/sound/SoundCommands.h"
#include "story/present/sound/SoundEnded.h"
#include "story/present/sound/SoundWaits.h"
#include "story/present/window/MsgSeams.h"
#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"
#include "support/PresentScope.h"

namespace sound_test {

// A sound fixture with the story above it: the script's sound and movie commands registered,
// the story answering the sound (its waits, skipping, the part pictures), the script's "bgm"
// variable, and the story's state reset as well around each test.
template <class Base>
class WithStory : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        g_ScriptRoot.m_pVars.AddString("bgm", "");
        InstallSoundCommands();
        SetSoundStorySeams(&SoundStorySeam());
    }

    // Runs a command by its word with an argument list such as "(\"bgm01\", 0)".
    static void Run(const char* word, const std::string& args = "()") {
        const int number = CommandNumber(word);
        ASSERT_GE(number, kFirstArgCommand) << word;
        const char* p = args.c_str();
        ParseArgList(g_apArgValue, &p, g_anArgType);
        g_apfnCommand[static_cast<size_t>(number)]();
    }

    testing_support::PresentScope story;
};

using StoryOpenerTest = WithStory<OpenerTest>;

}  // namespace sound_test
