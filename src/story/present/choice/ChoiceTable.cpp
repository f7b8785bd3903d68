/*
 * Views a choice's stored bytes up to the first zero, without copying, so the view lasts only as
 * long as the choice.
 */
#include "story/present/choice/ChoiceTable.h"

#include <cstring>

std::string_view Choice::Text() const { return {m_szText, strnlen(m_szText, sizeof m_szText)}; }
