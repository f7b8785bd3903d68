#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgPlate.h"
#include "story/present/text/TextState.h"
#include "story/script/StorySeams.h"

// The message windows and the text being shown: the window tables, the page with its control
// codes, speaker, quote depth, typing clocks, text colours, the start-up plate pictures and the
// menu flag. The globals of these names are references into g_MsgState.
// The record moves but does not copy (windows and pictures own their pixels once); a staging
// record is filled on its own and moved in whole. Moving leaves every window where it is on
// the heap, so a kept MessageWindow pointer stays valid.
struct MsgState {
    std::vector<std::unique_ptr<MessageWindow>> m_apMsgWindow;
    int32_t m_nCurrentWindow = -1;
    std::unique_ptr<MessageWindow> m_apBacklogWindow;
    std::array<WindowButton, kBacklogButtonCount> m_apBacklogButton;
    char m_szPageBuffer[kPageBufferSize] = {};
    size_t m_nPageLength = 0;
    char m_szSpeaker[kSpeakerSize] = {};
    int32_t m_nQuoteDepth = 0;
    char m_szBacklogVoiceName[kBacklogVoiceSize] = {};
    uint32_t m_dwLastCharTime = 0;
    uint32_t m_dwPromptIconTime = 0;
    int32_t m_bTextContinues = 0;
    COLORREF m_crTextFill = kStartTextFill;
    COLORREF m_crTextOutline = kStartTextOutline;
    // Where the typewriter last stopped at a paragraph code (into the message buffer).
    const char* m_pFinishedAt = nullptr;
    MsgStartupImage m_NameWindow;
    MsgStartupImage m_MsgCell;
    MsgStartupImage m_NameCell;
    int32_t m_bMenuShown = 0;
    // Counts the click waits the typewriter began; the wait and the count the last left-button
    // press found (until its release is handled).
    uint32_t m_nClickWaitSerial = 0;
    bool m_bPressPending = false;
    uint32_t m_nPressWaitState = 0;
    uint32_t m_nPressClickWaitSerial = 0;
};

extern MsgState g_MsgState;

// A fresh record: every window, the backlog window, the page and the text state freed (tests,
// shutdown).
void ResetMsgState();
