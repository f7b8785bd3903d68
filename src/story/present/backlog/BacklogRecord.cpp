/*
 * Reads, writes and pages the backlog records. A node's value block holds the fixed header and
 * then the NUL-ended text; BacklogSetText replaces the whole block, so a view from BacklogText
 * must not be used after it. Pages are not stored anywhere: the page functions find them by
 * walking the list and looking for \f at the end of the texts.
 */
#include "story/present/backlog/BacklogRecord.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/Sjis.h"

namespace {
uint32_t s_epoch = 0;
constexpr size_t kHeaderBytes = ScriptNode::kRecordWords * 4;
}  // namespace

std::string_view BacklogRecord::Voice() const { return {voice, strnlen(voice, sizeof voice)}; }

BacklogRecord BacklogRecordOf(const ScriptNode* node) {
    BacklogRecord r;
    // A null node or one without a header gives the default record: an empty rectangle and no
    // voice.
    if (node && node->RecordHeader()) std::memcpy(static_cast<void*>(&r), node->RecordHeader(), sizeof r);
    r.voice[sizeof r.voice - 1] = '\0';
    return r;
}

std::string_view BacklogText(const ScriptNode* node) {
    if (!node || !node->RecordText() || node->m_nValueSize < kHeaderBytes) return {};
    const char* text = node->RecordText();
    return {text, strnlen(text, node->m_nValueSize - kHeaderBytes)};
}

void BacklogSetText(ScriptNode* node, std::string_view text) {
    if (!node || !node->RecordHeader()) return;
    // Three zero bytes follow the text and end it: 52 header bytes and a text of 4 make a block of
    // 59.
    const size_t size = kHeaderBytes + text.size() + 3;
    auto block = std::make_unique<char[]>(size);
    std::memset(block.get(), 0, size);
    std::memcpy(block.get(), node->m_pValue.get(), kHeaderBytes);
    std::memcpy(block.get() + kHeaderBytes, text.data(), text.size());
    node->m_pValue = std::move(block);
    node->m_nValueSize = size;
}

ScriptNode* BacklogAppend(const BacklogRecord& record, std::string_view text, int32_t serial) {
    uint32_t header[ScriptNode::kRecordWords];
    std::memcpy(header, &record, sizeof header);
    const std::string value(text.substr(0, text.find('\0')));
    return g_pBacklog.Add(std::to_string(serial), ST_RECORD, value.c_str(), header);
}

bool EndsWithCode(std::string_view text, char lowerLetter) {
    bool code = false;
    char letter = 0;
    for (size_t i = 0; i < text.size() && text[i] != '\0';) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool more = i + 1 < text.size() && text[i + 1] != '\0';
        // Both bytes of a character are skipped together, since a Shift-JIS trail byte can have
        // the value of a backslash.
        if (platform::IsStoryLead(c) && more) {
            code = false;
            i += 2;
        } else if ((c == '\\' || c == '@') && more) {
            code = true;
            letter = text[i + 1];
            i += 2;
        } else {
            code = false;
            i += 1;
        }
    }
    // Only a code with nothing behind it counts: "ab\f" matches f, "\fab" does not. Subtracting 32
    // gives the capital letter, 102 for f becoming 70 for F.
    return code && (letter == lowerLetter || letter == lowerLetter - 32);
}

// The newest record ends its page even without the code, so a walk forward from a record stops at
// the end of the list at the latest.
bool IsPageEnd(const ScriptNode* node) { return node && (!node->m_pNext || EndsWithPageCode(BacklogText(node))); }

ScriptNode* BacklogPageEnd(ScriptNode* node) {
    while (node && !IsPageEnd(node)) node = node->m_pNext;
    return node;
}

ScriptNode* BacklogPageStartOf(ScriptNode* end) {
    if (!end) return nullptr;
    ScriptNode* start = end;
    while (start->m_pPrev && !EndsWithPageCode(BacklogText(start->m_pPrev))) start = start->m_pPrev;
    return start;
}

void ClearBacklog() {
    g_pBacklog.FreeAll();
    g_nBacklogLines = 0;
    g_nBacklogSerial = 0;
    g_pBacklogPage = nullptr;  // it pointed into the freed records
    // BacklogTermGuard compares this count before it writes to its kept node, which is gone after
    // a clear.
    ++s_epoch;
}

uint32_t BacklogEpoch() { return s_epoch; }
