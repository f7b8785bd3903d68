/*
 * Follows the m_pChild links down to the context without a child, possibly the starting one.
 */
#include "story/script/ScriptTables.h"

ScriptContext& ScriptContext::Innermost() {
    ScriptContext* c = this;
    while (c->m_pChild) c = c->m_pChild.get();
    return *c;
}
