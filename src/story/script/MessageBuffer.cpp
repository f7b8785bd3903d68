/*
 * Keeps the one message buffer in static storage, zeroed at start-up.
 */
#include "story/script/MessageBuffer.h"

namespace {
char s_messageBuffer[kMessageBufferSize];
}  // namespace

char* const g_pMessageBuffer = s_messageBuffer;
