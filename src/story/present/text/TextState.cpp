/*
 * Keeps the page text, the speaker and the backlog voice id in fixed buffers, cutting input at
 * character boundaries and leaving room for the terminator. SjisCharLen gives the step, SjisCut
 * walks with it, and the functions that store text rely on that cut.
 */
#include <algorithm>
#include <cstring>

#include "platform/Sjis.h"
#include "story/present/text/TextState.h"
#include "story/present/window/MsgState.h"

namespace {
size_t& s_pageLength = g_MsgState.m_nPageLength;
}  // namespace

size_t SjisCharLen(std::string_view text) {
    if (text.empty()) return 0;
    // A lead byte alone at the end counts as 1, so a walk stays within the text.
    return platform::IsStoryLead(static_cast<unsigned char>(text[0])) && text.size() >= 2 ? 2 : 1;
}

std::string_view SjisCut(std::string_view text, size_t max) {
    size_t at = 0;
    while (at < text.size()) {
        size_t n = SjisCharLen(text.substr(at));
        // With max 3, two two-byte characters give only the first, since 2 + 2 exceeds 3.
        if (at + n > max) break;
        at += n;
    }
    return text.substr(0, at);
}

size_t PageAppend(std::string_view text) {
    // Others may have written the buffer directly (save slots): find its real end first.
    s_pageLength = strnlen(g_pPageBuffer, kPageBufferSize - 1);
    std::string_view fits = SjisCut(text, kPageBufferSize - 1 - s_pageLength);
    std::memcpy(g_pPageBuffer + s_pageLength, fits.data(), fits.size());
    s_pageLength += fits.size();
    g_pPageBuffer[s_pageLength] = '\0';
    return fits.size();
}

void PageClear() {
    s_pageLength = 0;
    g_pPageBuffer[0] = '\0';
}

std::string_view PageText() { return {g_pPageBuffer, strnlen(g_pPageBuffer, kPageBufferSize - 1)}; }

void SetSpeaker(std::string_view nameSjis) {
    std::string_view cut = SjisCut(nameSjis.substr(0, nameSjis.find('\0')), kSpeakerSize - 1);
    // nameSjis must not point into g_szSpeaker, which is zeroed before the copy; the zeroing also
    // supplies the terminator.
    std::memset(g_szSpeaker, 0, sizeof g_szSpeaker);
    std::memcpy(g_szSpeaker, cut.data(), cut.size());
}

void SetBacklogVoiceName(std::string_view id) {
    std::string_view cut = SjisCut(id.substr(0, id.find('\0')), kBacklogVoiceSize - 1);
    std::memset(g_szBacklogVoiceName, 0, sizeof g_szBacklogVoiceName);
    std::memcpy(g_szBacklogVoiceName, cut.data(), cut.size());
}
