#include "story/script/SystemCommands.h"

#include <cstring>
#include <string>

#include "central/AppSeams.h"
#include "central/Central.h"
#include "graphics/CAntiFont.h"
#include "graphics/VirtualScreen.h"
#include "platform/Sjis.h"
#include "savedata/Settings.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "story/script/ArgRead.h"
#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/Conversions.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptState.h"
#include "story/script/StorySeams.h"
#include "story/script/VarCommands.h"
#include "story/script/WaitState.h"


namespace {

// Copies text into a fixed field, cut on a character boundary.
void CopyField(char* dst, size_t size, std::string_view text) {
    // Stops at the first NUL or when the next whole character would not leave room for the
    // terminator. With a 73-byte field and 71 bytes taken, a two-byte character is left out, while
    // a one-byte character still fits. The size must be at least 1, or size - 1 wraps.
    size_t n = 0;
    while (n < text.size() && text[n] != '\0') {
        size_t step = platform::IsCp932Lead(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

// The picture is 720 pixels tall: a font taller than that shows nothing of a line, and the
// screen's font would only take memory for its glyphs (a negative height counts as its size).
constexpr int32_t kMaxFontSize = 720;

std::string_view StringArg(int i) { return cmdarg::String(i); }
int32_t IntArg(int i) { return cmdarg::Int(i); }

int ArgCount() {
    // Types are filled from the front, so the first zero type ends the count and anything behind a
    // gap is not seen.
    int n = 0;
    while (n < kArgCount && g_anArgType[n] != 0) ++n;
    return n;
}

void SetCaption(const std::string& caption) {
    if (platform::g_hWnd) platform::g_hWnd->SetTitle(caption);
}

std::string CurrentCaption() {
    // The separator literal is UTF-8 in the source and must be converted, because the title and
    // memo are held in CP932.
    std::string caption = g_szTitle;
    if (g_szMemo[0]) caption += platform::Utf8ToCp932(" － ") + g_szMemo;
    return caption;
}

// Both names are references into the script state, so a change here is a change there.
std::string& g_lastCaption = g_ScriptState.m_lastCaption;
ScriptRandom& g_random = g_ScriptState.m_random;

// The index of the first largest (or smallest) argument.
int32_t Extreme(bool largest) {
    int n = ArgCount();
    // The strict comparison keeps the earliest of equal values: 3, 9, 9 gives 1 for the largest
    // and 0 for the smallest. The result is a position, not a value, and is 0 when there are no
    // arguments.
    int32_t best = 0;
    int32_t bestValue = 0;
    for (int i = 0; i < n; ++i) {
        int32_t v = IntArg(i);
        if (i == 0 || (largest ? v > bestValue : v < bestValue)) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

}  // namespace

void Cmd_title() {
    CopyField(g_szTitle, sizeof g_szTitle, StringArg(0));
    // A new title drops the old scene memo, so the caption is the bare title until the next memo.
    g_szMemo[0] = '\0';
    g_lastCaption = g_szTitle;
    SetCaption(g_lastCaption);
}

void Cmd_memo() {
    // An empty memo is valid and brings the caption back to the title alone.
    CopyField(g_szMemo, sizeof g_szMemo, StringArg(0));
    std::string caption = CurrentCaption();
    // The caption is set only when it changes.
    if (caption != g_lastCaption) {
        g_lastCaption = caption;
        SetCaption(caption);
    }
}

void Cmd_mode() { g_nTextMode = IntArg(0); }

void Cmd_exit() {
    // The close request is posted, not carried out here, so this command returns before the window
    // handles it.
    if (platform::g_hWnd) platform::g_hWnd->PostMessage(platform::WM_CLOSE, 0, 0);
}

void Cmd_pause() {
    // In any other skip state the pause is passed over, so it does not halt a running skip.
    if (g_nSkipState == SKIP_FORBIDDEN || g_nSkipState == SKIP_NORMAL) g_WaitState = PND_PAUSE;
}

void Cmd_backtitle() {
    g_nSkipState = SKIP_NORMAL;
    SeamStoryScreen().ResetForTitle();
    if (ICentral* central = Central()) central->ReturnToTitle();
    // The memo comparison starts again from the bare title, so repeating the memo shown before
    // still sets the caption.
    g_lastCaption = g_szTitle;
}

void Cmd_float() {
    int32_t action = IntArg(0);
    switch (action) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            SeamModes().RunFloat(action, 0);
            break;
        case 10: {
            int32_t second = IntArg(1);
            // The second argument is folded to 0, 1 or 2, where 2 stands for everything else: 7
            // and -1 both pass 2.
            SeamModes().RunFloat(action, second == 0 ? 0 : second == 1 ? 1 : 2);
            break;
        }
        case 12:
            // Opening a file named by the script would hand outside input to the desktop's
            // opener; only http and https addresses are opened, as for the menu's web site.
            if (ICentral* central = Central()) central->OpenAddress(StringArg(1));
            break;
        default:
            break;
    }
}

void Cmd_fnt() {
    int32_t height = IntArg(0);
    if (height > kMaxFontSize || height < -kMaxFontSize) {
        ShowDebugBox(SjisText("fnt サイズ指定に 720 より大きいサイズは渡せません。"));
        height = height < 0 ? -kMaxFontSize : kMaxFontSize;
    }
    const auto fill = static_cast<COLORREF>(IntArg(1));
    const int32_t width = IntArg(2);
    const auto outline =
        width != 0 ? (static_cast<COLORREF>(width & 0xFF) << 24) | (static_cast<COLORREF>(IntArg(3)) & 0xFFFFFF) : 0u;
    IMessageWindows& windows = SeamWindows();
    const bool changed =
        height != g_nFontHeight || fill != windows.TextFill() || (width != 0 && outline != windows.TextOutline());
    if (!changed) return;
    g_nFontHeight = height;
    windows.SetTextFill(fill);
    if (width != 0) windows.SetTextOutline(outline);
    VS_CreateFont(g_pvsScreen, FontFace(), g_nFontHeight);
    g_nFontWidth = CAntiFont::CellWidth();
}

void Cmd_saveenable() {
    // The four save and load permission words act only in text mode 0; in other modes the flags
    // keep their values.
    if (g_nTextMode == 0)
        if (ICentral* central = Central()) central->SaveEnabled() = 1;
}

void Cmd_loadenable() {
    if (g_nTextMode == 0)
        if (ICentral* central = Central()) central->LoadEnabled() = 1;
}

void Cmd_savedisable() {
    if (g_nTextMode == 0)
        if (ICentral* central = Central()) central->SaveEnabled() = 0;
}

void Cmd_loaddisable() {
    if (g_nTextMode == 0)
        if (ICentral* central = Central()) central->LoadEnabled() = 0;
}

// Both skip words overwrite the skip state whatever it was, including a skip in progress.
void Cmd_skipenable() { g_nSkipState = SKIP_NORMAL; }
void Cmd_skipdisable() { g_nSkipState = SKIP_FORBIDDEN; }

void Cmd_max() { SetRegInt(Extreme(true)); }
void Cmd_min() { SetRegInt(Extreme(false)); }

void Cmd_num() {
    // An argument that is not a string counts as a full-width zero and takes the same path as
    // script text.
    std::string text = g_anArgType[0] == '$' ? std::string(ArgString(0)) : platform::Utf8ToCp932("０");
    // Only the first character decides whether the text is converted: a full-width "１２" becomes
    // "12" and then 12, while text starting with an ASCII digit goes to the number reader
    // unchanged.
    if (!text.empty() && platform::IsCp932Lead(static_cast<unsigned char>(text[0]))) {
        char half[kArgSize];
        ToHalfWidth(text.c_str(), half);
        text = half;
    }
    int32_t v = 0;
    TextToInt(text.c_str(), &v);
    SetRegInt(v);
}

void Cmd_str() {
    char text[64];
    if (g_anArgType[0] == '%') {
        std::snprintf(text, sizeof text, "%d", ArgInt(0));
    } else if (g_anArgType[0] == '!') {
        FloatToText(ArgFloat(0), text);
    } else {
        // An argument that is neither integer nor float gives the text for zero.
        std::strcpy(text, "0");
    }
    char full[kArgSize];
    ToFullWidth(text, full);
    SetRegString(full);
}

void Cmd_rand() {
    if (g_anArgType[0] != '%' || ArgInt(0) <= 0) {
        // A count of zero or below would divide by zero.
        ShowDebugBox(platform::Utf8ToCp932("randコマンドの引数が不正です。"));
        // An integer count of zero or below leaves 0 in the register; an argument of another type
        // leaves the register untouched.
        if (g_anArgType[0] == '%') SetRegInt(0);
        return;
    }
    g_random.Seed(platform::Clock().NowMs());
    // The remainder keeps the result below the count: a draw of 20 with a count of 6 stores 2.
    SetRegInt(g_random.Next() % ArgInt(0));
}

void ResetSystemCommands() {
    CopyField(g_szTitle, sizeof g_szTitle, GameTitleSjis());
    g_szMemo[0] = '\0';
    // Only the stored state is reset; the window keeps its caption until a title or memo command
    // sets one.
    g_lastCaption = g_szTitle;
    g_random = {};
}

std::span<const CommandBinding> SystemCommandTable() {
    // Static storage keeps the returned span valid after the function ends.
    static constexpr CommandBinding kTable[] = {
        {"title", &Cmd_title},
        {"memo", &Cmd_memo},
        {"mode", &Cmd_mode},
        {"exit", &Cmd_exit},
        {"pause", &Cmd_pause},
        {"backtitle", &Cmd_backtitle},
        {"float", &Cmd_float},
        {"fnt", &Cmd_fnt},
        {"saveenable", &Cmd_saveenable},
        {"savedisable", &Cmd_savedisable},
        {"loadenable", &Cmd_loadenable},
        {"loaddisable", &Cmd_loaddisable},
        {"skipenable", &Cmd_skipenable},
        {"skipdisable", &Cmd_skipdisable},
        {"max", &Cmd_max},
        {"min", &Cmd_min},
        {"num", &Cmd_num},
        {"str", &Cmd_str},
        {"rand", &Cmd_rand},
    };
    return kTable;
}

void RegisterSystemCommands() {
    RegisterCommands(SystemCommandTable());
}
