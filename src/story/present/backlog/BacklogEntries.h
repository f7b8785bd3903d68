#pragma once
#include "story/script/StorySeams.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "story/present/window/MsgSeams.h"

#include "story/script/ScriptNode.h"

// Logs a text (a message line of the interpreter, a taken choice) as the newest backlog entry
// and places it on a backlog page.
void AddBacklogEntry(std::string_view text);

// When the newest record's text does not end with \f, gives it a copy of its text with \f
// appended, hands back the node and its previous value block and returns 1; else 0.
int BacklogTerminateNewest(ScriptNode** node, ScriptValueBlock* oldValue, size_t* oldSize);

// Terminates the newest record once for the life of a backlog operation and puts the old
// text back afterwards, also when the operation leaves early.
class BacklogTermGuard {
public:
    BacklogTermGuard() = default;
    ~BacklogTermGuard() { Restore(); }
    BacklogTermGuard(const BacklogTermGuard&) = delete;
    BacklogTermGuard& operator=(const BacklogTermGuard&) = delete;

    void Apply();
    void Restore();

private:
    ScriptNode* m_node = nullptr;
    ScriptValueBlock m_old;
    size_t m_oldSize = 0;
    uint32_t m_epoch = 0;
    bool m_applied = false;
};

// The interpreter's backlog seam: AddBacklogEntry.
IBacklog& BacklogStorySeam();
// The backlog's part of the message windows' seams: ClearBacklog ("clrbacklog") and the wheel
// post that opens the backlog ("wbl" 0).
IMsgBacklog& BacklogMsgSeam();
