#pragma once

// What the sound asks of the story above it: the script's waits for effect slot 0 and for a
// fade-out, whether the backlog is open, whether the story skips, whether a part picture is
// shown. The defaults answer as a story that has not begun (nothing waits, nothing skips, no
// sprites); the story wiring installs the story's answers once with SetSoundStorySeams.
class ISoundStorySeams {
public:
    virtual ~ISoundStorySeams() = default;
    // Effect slot 0 plays once while the script waits for it (PND_EFFECT).
    virtual void WaitForEffectSlot0() {}
    // Effect slot 0 stopped or played out: the script's wait for it ends, a wait of another
    // kind stays.
    virtual void EffectSlot0Over() {}
    // A fade-out began: the script waits for it (PND_FADE).
    virtual void WaitForFade() {}
    // A fade-out ended with its channel stopped: the script's wait for it ends.
    virtual void FadeOver() {}
    // The backlog is shown (a voice replayed from it starts no mouths).
    virtual bool BacklogOpen() { return false; }
    // The story skips (sound effects are left out then).
    virtual bool Skipping() { return false; }
    // A sprite slot shows a part picture (a voice loads its lip-sync data then).
    virtual bool PartPictureShown() { return false; }
};

ISoundStorySeams& SeamSoundStory();
void SetSoundStorySeams(ISoundStorySeams* seams);
// The defaults back (tests, shutdown).
void ResetSoundStorySeams();
