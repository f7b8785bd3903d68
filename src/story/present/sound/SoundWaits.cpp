#include "story/present/sound/SoundWaits.h"

#include "sound/SoundStorySeams.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/script/ScriptModes.h"
#include "story/script/WaitState.h"

namespace {

class StorySoundAnswers final : public ISoundStorySeams {
public:
    void WaitForEffectSlot0() override { g_WaitState = PND_EFFECT; }
    void EffectSlot0Over() override { EndWaitFor(PND_EFFECT); }
    void WaitForFade() override { g_WaitState = PND_FADE; }
    // The end of a fade releases the script's wait for it; a wait of another kind, which a
    // loaded save may have put in its place meanwhile, is left alone.
    void FadeOver() override {
        if (g_WaitState == PND_FADE)
            EndWait();
        else if (g_WaitState == PND_BACKLOG && g_nSavedWaitState == PND_FADE)
            g_nSavedWaitState = PND_NONE;
    }
    bool BacklogOpen() override { return g_WaitState == PND_BACKLOG; }
    bool Skipping() override { return IsSkipping(); }
    bool PartPictureShown() override { return IsSpriteAnimated(-2) != 0; }
};

StorySoundAnswers s_answers;

}  // namespace

ISoundStorySeams& SoundStorySeam() { return s_answers; }
