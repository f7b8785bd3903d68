#pragma once
#include <cstdint>
#include <memory>

#include "story/script/ScriptNode.h"

// The interpreter's position. The root context g_ScriptRoot holds the call and loop stack and
// the script variables; a macro call runs in a child context, which has neither.
struct ScriptContext {
    static constexpr size_t kFileSize = 32;

    ScriptList m_pStack{ScriptIndex::None};  // call and loop stack ("top", "jsb", "gsb", "wh")
    ScriptList m_pVars{ScriptIndex::ByName};  // script variables (root only)
    char m_szFile[kFileSize] = {};            // current script file, no extension
    int32_t m_nLine = 0;                      // number of the line last executed
    char* m_pTextStart = nullptr;             // message text not yet copied to the page buffer
    char* m_pTextPos = nullptr;               // write position in the message buffer
    ScriptNode* m_pNode = nullptr;            // node of the line last executed
    ScriptNode* m_pReadMark = nullptr;        // cached read-mark node of the current key
    std::unique_ptr<ScriptContext> m_pChild;  // context of a running macro call

    // The innermost context (this one when no macro call runs).
    ScriptContext& Innermost();
};
