/*
 * Holds the state of the message windows and their text in one record and binds the global names
 * to its members. The references are bound once, so the state is replaced by assigning into the
 * record, and the names then show the new contents.
 */
#include "story/present/window/MsgState.h"

#include "story/present/input/Hover.h"

MsgState g_MsgState;

std::vector<std::unique_ptr<MessageWindow>>& g_apMsgWindow = g_MsgState.m_apMsgWindow;
int32_t& g_nCurrentWindow = g_MsgState.m_nCurrentWindow;
std::unique_ptr<MessageWindow>& g_apBacklogWindow = g_MsgState.m_apBacklogWindow;
std::array<WindowButton, kBacklogButtonCount>& g_apBacklogButton = g_MsgState.m_apBacklogButton;
char* const g_pPageBuffer = g_MsgState.m_szPageBuffer;
char (&g_szSpeaker)[kSpeakerSize] = g_MsgState.m_szSpeaker;
int32_t& g_nQuoteDepth = g_MsgState.m_nQuoteDepth;
char (&g_szBacklogVoiceName)[kBacklogVoiceSize] = g_MsgState.m_szBacklogVoiceName;
uint32_t& g_dwLastCharTime = g_MsgState.m_dwLastCharTime;
uint32_t& g_dwPromptIconTime = g_MsgState.m_dwPromptIconTime;
int32_t& g_bTextContinues = g_MsgState.m_bTextContinues;
COLORREF& g_crTextFill = g_MsgState.m_crTextFill;
COLORREF& g_crTextOutline = g_MsgState.m_crTextOutline;
MsgStartupImage& g_NameWindow = g_MsgState.m_NameWindow;
MsgStartupImage& g_MsgCell = g_MsgState.m_MsgCell;
MsgStartupImage& g_NameCell = g_MsgState.m_NameCell;
int32_t& g_bMenuShown = g_MsgState.m_bMenuShown;

// Assigning a fresh record destroys the windows and sets the current index back to -1, so window
// pointers kept from before must not be used.
void ResetMsgState() { g_MsgState = MsgState{}; }
