#pragma once
#include <string>
#include <vector>

#include "story/present/window/MsgFixture.h"
#include "story/present/backlog/BacklogEntries.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/backlog/BacklogView.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/choice/Choices.h"
#include "story/script/ScriptModes.h"

namespace msg_test {

class FakeInput final : public IStoryInput {
public:
    int advances = 0;
    void AutoAdvance() override { ++advances; }
};

// The message-window fixture with the choices, the backlog and recorders for every hook they
// call: cursor, glide, frames waited, wheel posts, menu lock, voice stops and plays, effects.
class ChoiceBacklogFixture : public MsgFixture {
protected:
    void SetUp() override {
        MsgFixture::SetUp();
        MsgCreateBacklogWindow();
        StorySeams seams = GetStorySeams();
        seams.input = &input;
        seams.choices = &ChoiceStorySeam();
        seams.backlog = &BacklogStorySeam();
        SetStorySeams(seams);
        testing_support::FakeMsgSeams& h = msgSeams;
        h.input.mousePos = [this](int& x, int& y) {
            x = cursorX;
            y = cursorY;
            return active;
        };
        h.effects.effectSet = [this](int id, int) { effectsSet.push_back(id); };
        h.sound.playVoice = [this](std::string_view name) { voicesPlayed.emplace_back(name); };
        h.frame.glideCursorTo = [this](int x, int y) { glides.push_back({x, y}); };
        h.sound.stopVoice = [this] { ++voiceStops; };
        h.line.waitFrames = [this](int n) { framesWaited += n; };
        h.frame.postWheel = [this](uint32_t w) { wheelPosts.push_back(w); };
        h.frame.setMenuLock = [this](bool locked) { menuLocks.push_back(locked); };
        // The layers without sprites: the scene layer as it is.
        h.input.rebuildLayers = [this](int hide) {
            rebuilds.push_back(hide);
            std::memcpy(g_pvsScreen->pixels, g_pvsScene->pixels, 1280u * 720u * 4);
        };
        MsgSeams installed = h.Seams();
        installed.choices = &ChoiceMsgSeam();
        installed.backlog = &BacklogMsgSeam();
        SetMsgSeams(installed);
        g_ScriptRoot.m_pVars.AddString("reg", "text");
    }

    void MoveTo(int x, int y) {
        cursorX = x;
        cursorY = y;
    }
    // The middle of choice i on the picture.
    void MoveToChoice(const MessageWindow& w, int i) {
        int r[4];
        ChoiceScreenRect(w, i, r);
        MoveTo((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
    }
    // The pixel value of a text colour (0x00BBGGRR) as Px reads it.
    static uint32_t PxOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
    // The backlog's records as (text, voice) pairs.
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (ScriptNode* n = g_pBacklog.Head(); n; n = n->m_pNext) out.emplace_back(BacklogText(n));
        return out;
    }
    static ScriptNode* Record(size_t i) {
        ScriptNode* n = g_pBacklog.Head();
        while (n && i--) n = n->m_pNext;
        return n;
    }

    struct Point {
        int x, y;
    };
    FakeInput input;
    int cursorX = 0, cursorY = 0;
    bool active = true;
    std::vector<int> effectsSet;
    std::vector<std::string> voicesPlayed;
    std::vector<Point> glides;
    int voiceStops = 0;
    int framesWaited = 0;
    std::vector<uint32_t> wheelPosts;
    std::vector<bool> menuLocks;
    std::vector<int> rebuilds;
};

}  // namespace msg_test
