#pragma once
#include "story/present/input/MsgInputSeams.h"

// The choice and backlog part of the story input's seams: each operation forwards to the
// choices and the backlog. The program's implementation of IStoryInputSeams derives from this
// one (or installs it as it is) and adds the other owners' parts.
class ChoiceBacklogInputSeams : public IStoryInputSeams {
public:
    int ChoiceCount() override;
    int ChoiceHighlight() override;
    bool ChoiceRect(int index, int rect[4]) override;
    void SetChoiceHighlight(int oldIndex, int newIndex, int* outLTRB) override;
    void ChoiceClick() override;
    void PlaceCursorOnFirstChoice() override;

    int BacklogButtonClick(int pressOnly) override;
    void BacklogReplayVoiceAtCursor() override;
    void BacklogLeave() override;
    void BacklogOpenPage(bool last) override;
    void BacklogHover() override;
    void OnWheel(platform::WPARAM wheel) override;
};
