#pragma once
#include <array>
#include <cstdint>

#include "story/present/backlog/BacklogRecord.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/script/ScriptNode.h"

// The choices of the current selection and the backlog: the choice table with its count and
// highlight, the backlog records with their counters, the page on display, the lit voice and
// the menu lock the backlog holds. The globals of these names are references into
// g_ChoiceBacklogState.
// The record moves (the backlog list keeps its nodes, so the page pointer stays valid) but does
// not copy; a staging record is filled on its own and moved in whole.
struct ChoiceBacklogState {
    std::array<Choice, kChoiceSlots> m_aChoice{};
    int32_t m_nChoiceCount = 0;
    int32_t m_nChoiceHighlight = -1;
    ScriptList m_pBacklog{ScriptIndex::None};
    int32_t m_nBacklogSerial = 0;
    int32_t m_nBacklogLines = 0;
    ScriptNode* m_pBacklogPage = nullptr;  // into m_pBacklog
    int32_t m_nBacklogHover = -1;
    bool m_bMenuLocked = false;
};

extern ChoiceBacklogState g_ChoiceBacklogState;

// A fresh record. The backlog's epoch moves on, so a node pointer kept from before shows as
// gone (tests, shutdown).
void ResetChoiceBacklogState();
