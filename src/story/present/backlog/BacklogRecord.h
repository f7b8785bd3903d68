#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "story/script/ScriptNode.h"
#include "story/present/text/TextState.h"

// The header of one backlog entry, the thirteen words in front of its text in an '@' node:
// the entry's rectangle on its backlog page (screen coordinates), the text mode when it was
// made and the voice to replay (empty for none). The text follows, NUL-ended.
struct BacklogRecord {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t textMode = 0;
    char voice[32] = {};

    std::string_view Voice() const;
};
static_assert(sizeof(BacklogRecord) == ScriptNode::kRecordWords * 4, "the record is the node's header words");

// The backlog: record nodes, oldest first, named by the serial number of the entry.
extern ScriptList& g_pBacklog;
extern int32_t& g_nBacklogSerial; // incremented for every entry
extern int32_t& g_nBacklogLines;  // lines used on the page being filled
// The voice attached to the next entry (filled by the text measure of a \c code and by "cvon").
inline char (&g_szVoiceForBacklog)[kBacklogVoiceSize] = g_szBacklogVoiceName;
// The first record of the page on display (null while the backlog is closed).
extern ScriptNode*& g_pBacklogPage;
// Index within the displayed page of the voiced entry lit under the cursor (-1 none).
extern int32_t& g_nBacklogHover;

// The header and the text of a record node.
BacklogRecord BacklogRecordOf(const ScriptNode* node);
std::string_view BacklogText(const ScriptNode* node);
// Replaces the text, keeping the header.
void BacklogSetText(ScriptNode* node, std::string_view text);
// Appends a record to the backlog under the next serial number's name.
ScriptNode* BacklogAppend(const BacklogRecord& record, std::string_view text, int32_t serial);

// Text codes at the end of a text, read character by character (an escape is "\" or "@"
// followed by its letter, in either case; a trail byte is never taken for an escape).
bool EndsWithCode(std::string_view text, char lowerLetter);
inline bool EndsWithPageCode(std::string_view text) { return EndsWithCode(text, 'f'); }

// A page is a run of records that ends with a record whose text ends with \f, or with the newest.
bool IsPageEnd(const ScriptNode* node);
// The last record of the page that starts at node.
ScriptNode* BacklogPageEnd(ScriptNode* node);
// The first record of the page that ends at node.
ScriptNode* BacklogPageStartOf(ScriptNode* end);

// Frees every record and zeroes the line counter and the serial number ("clrbacklog", the
// return to the title). The display state stays.
void ClearBacklog();
// Changes whenever the records are freed, so that a kept node pointer can be checked.
uint32_t BacklogEpoch();
