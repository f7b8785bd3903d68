/*
 * Holds the choice slots, their count and the highlighted index, which are reset together.
 */
#include "story/present/ChoiceTable.h"

#include <cstring>

std::array<Choice, kChoiceSlots> g_aChoice;
int32_t g_nChoiceCount = 0;
int32_t g_nChoiceHighlight = -1;

// The bound covers a text that fills its array without a terminator.
std::string_view Choice::Text() const { return {m_szText, strnlen(m_szText, sizeof m_szText)}; }

void ResetChoices() {
    g_aChoice.fill(Choice{});
    g_nChoiceCount = 0;
    g_nChoiceHighlight = -1;
}
