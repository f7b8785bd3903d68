/*
 * Holds the text state the story screen shares: page text, speaker's name, backlog voice name,
 * colours and times. Texts go into their fixed buffers through SjisCut, so one that is too long is
 * shortened between characters and the buffer stays NUL-ended.
 */
#include <algorithm>
#include <cstring>

#include "platform/Sjis.h"
#include "story/present/TextState.h"

namespace {
char s_pageBuffer[kPageBufferSize];
size_t s_pageLength = 0;
}  // namespace

char* const g_pPageBuffer = s_pageBuffer;
char g_szSpeaker[kSpeakerSize];
int32_t g_nQuoteDepth = 0;
char g_szBacklogVoiceName[kBacklogVoiceSize];
uint32_t g_dwLastCharTime = 0;
uint32_t g_dwPromptIconTime = 0;
int32_t g_bTextContinues = 0;
COLORREF g_crTextFill = 0x00FFFFFF;
COLORREF g_crTextOutline = 0;

size_t SjisCharLen(std::string_view text) {
    if (text.empty()) return 0;
    // A lead byte with nothing after it counts as one byte, so a caller stepping by this length
    // neither passes the end nor stalls.
    return platform::IsStoryLead(static_cast<unsigned char>(text[0])) && text.size() >= 2 ? 2 : 1;
}

std::string_view SjisCut(std::string_view text, size_t max) {
    size_t at = 0;
    while (at < text.size()) {
        size_t n = SjisCharLen(text.substr(at));
        // With max 3, two double-byte characters give 2 bytes: the second would end at 4 and is
        // dropped whole.
        if (at + n > max) break;
        at += n;
    }
    return text.substr(0, at);
}

size_t PageAppend(std::string_view text) {
    // Others may have written the buffer directly (save slots): find its real end first.
    s_pageLength = strnlen(s_pageBuffer, kPageBufferSize - 1);
    std::string_view fits = SjisCut(text, kPageBufferSize - 1 - s_pageLength);
    std::memcpy(s_pageBuffer + s_pageLength, fits.data(), fits.size());
    s_pageLength += fits.size();
    s_pageBuffer[s_pageLength] = '\0';
    return fits.size();
}

void PageClear() {
    s_pageLength = 0;
    s_pageBuffer[0] = '\0';
}

std::string_view PageText() { return {s_pageBuffer, strnlen(s_pageBuffer, kPageBufferSize - 1)}; }

void SetSpeaker(std::string_view nameSjis) {
    std::string_view cut = SjisCut(nameSjis.substr(0, nameSjis.find('\0')), kSpeakerSize - 1);
    // The name is at most one byte shorter than the buffer, so zeroing the buffer first leaves a
    // NUL behind it.
    std::memset(g_szSpeaker, 0, sizeof g_szSpeaker);
    std::memcpy(g_szSpeaker, cut.data(), cut.size());
}

void SetBacklogVoiceName(std::string_view id) {
    std::string_view cut = SjisCut(id.substr(0, id.find('\0')), kBacklogVoiceSize - 1);
    std::memset(g_szBacklogVoiceName, 0, sizeof g_szBacklogVoiceName);
    std::memcpy(g_szBacklogVoiceName, cut.data(), cut.size());
}

void ResetTextState() {
    PageClear();
    // PageClear only ends the text at its first byte; a full reset also wipes what stood behind
    // it.
    std::memset(s_pageBuffer, 0, sizeof s_pageBuffer);
    std::memset(g_szSpeaker, 0, sizeof g_szSpeaker);
    std::memset(g_szBacklogVoiceName, 0, sizeof g_szBacklogVoiceName);
    g_nQuoteDepth = 0;
    g_dwLastCharTime = 0;
    g_dwPromptIconTime = 0;
    g_bTextContinues = 0;
    g_crTextFill = 0x00FFFFFF;
    g_crTextOutline = 0;
}
