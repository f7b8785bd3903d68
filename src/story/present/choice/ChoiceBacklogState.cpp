/*
 * Holds the single record of choice and backlog state and binds the global names to its fields.
 * The references stay bound for good, so a reset assigns into the same record instead of replacing
 * it.
 */
#include "story/present/choice/ChoiceBacklogState.h"

ChoiceBacklogState g_ChoiceBacklogState;

std::array<Choice, kChoiceSlots>& g_aChoice = g_ChoiceBacklogState.m_aChoice;
int32_t& g_nChoiceCount = g_ChoiceBacklogState.m_nChoiceCount;
int32_t& g_nChoiceHighlight = g_ChoiceBacklogState.m_nChoiceHighlight;
ScriptList& g_pBacklog = g_ChoiceBacklogState.m_pBacklog;
int32_t& g_nBacklogSerial = g_ChoiceBacklogState.m_nBacklogSerial;
int32_t& g_nBacklogLines = g_ChoiceBacklogState.m_nBacklogLines;
ScriptNode*& g_pBacklogPage = g_ChoiceBacklogState.m_pBacklogPage;
int32_t& g_nBacklogHover = g_ChoiceBacklogState.m_nBacklogHover;

void ResetChoiceBacklogState() {
    ClearBacklog();  // the epoch moves on
    g_ChoiceBacklogState = ChoiceBacklogState{};
}
