/*
 * Carries out the script commands that declare, change and show variables, plus the timed wait.
 * Most handlers take the raw rest of their line, either scanning it themselves or having
 * sa::ParseArgs split it into the argument table that g_anArgType and the Arg functions read.
 * Ordinary variables and containers live in the root list, whose first node doubles as the result
 * register; deque, pop and global leave their result there through the SetReg functions. Globals
 * have a list of their own, which is saved once a global command has been carried out. The
 * handlers become reachable by word through RegisterVariableCommands.
 */
#include "story/script/VarCommands.h"

#include <cstring>
#include <string>

#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/GlobalVars.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"

namespace sa = script_access;

namespace {

// Without a current text position the line is taken from the start of the message buffer.
const char* RawText() { return g_ScriptRoot.m_pTextPos ? g_ScriptRoot.m_pTextPos : g_pMessageBuffer; }

void SkipBlanks(const char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
}

// '~' counts as a sign here because ReadNumberText accepts it like '-'. A value starting with a
// period is not taken for a number.
bool StartsNumber(char c) { return c == '-' || c == '~' || (c >= '0' && c <= '9'); }

// Gives a node a new type and value; a list value is dropped.
void Retype(ScriptNode* n, char type) {
    // On a change of type the old children and value are dropped before the setter writes, so
    // nothing of the former type remains. With the same type the cell is kept and just
    // overwritten.
    if (n->m_cType != type) {
        n->m_pChild.reset();
        n->m_pValue.reset();
        n->m_nValueSize = 0;
        n->m_cType = type;
    }
}

// The register is found by position, not by name: whatever node heads the root list is overwritten
// by results. With an empty list this is null, which the setters check for.
ScriptNode* Reg() { return sa::RootVars().Head(); }

// Appends the k-th parsed argument to a list as a node of that name.
void AppendArg(ScriptList* list, std::string_view name, int k) {
    switch (g_anArgType[k]) {
        case '%': list->AddInt(name, ArgInt(k)); break;
        case '!': list->AddFloat(name, ArgFloat(k)); break;
        case '$': list->AddString(name, ArgString(k)); break;
        default: break;
    }
}

// The container named by the first parsed argument, or null with the kind's message.
ScriptNode* Container(const char* missingMessage) {
    // The container is named by a string value, not by a variable with a sigil. An argument of
    // another type is looked up under the empty name.
    std::string name = g_anArgType[0] == '$' ? ArgString(0) : "";
    ScriptNode* c = sa::RootVars().Find(name);
    if (!c) {
        ShowDebugBox(FormatSjis(missingMessage, name.c_str()));
        return nullptr;
    }
    // Reached when the name exists but belongs to something else, such as an integer; the message
    // is the same for all container kinds.
    if (c->m_cType != ST_LIST || !c->Children()) {
        ShowDebugBox(FormatSjis("変数 %s はキュー・スタック・プール変数ではありません。", name.c_str()));
        return nullptr;
    }
    return c;
}

// Creates the list together with its first element: the arguments "q" and 5 make a list q holding
// one integer 5. Without a name or a first element nothing is created and no message appears.
// Elements of a container share one name, so their order alone tells them apart.
void DeclareContainer(const char* elementName, const char* redeclaredMessage) {
    const char* p = RawText();
    sa::ParseArgs(p);
    std::string name = g_anArgType[0] == '$' ? ArgString(0) : "";
    if (name.empty()) return;
    // The name must be free among all root variables, not just among containers.
    if (sa::RootVars().Find(name)) {
        ShowDebugBox(FormatSjis(redeclaredMessage, name.c_str()));
        return;
    }
    if (g_anArgType[1] == 0) return;
    ScriptNode* c = sa::RootVars().AddList(name);
    AppendArg(c->Children(), elementName, 1);
}

void AppendToContainer(const char* elementName, const char* missingMessage) {
    const char* p = RawText();
    sa::ParseArgs(p);
    ScriptNode* c = Container(missingMessage);
    if (!c) return;
    // Adds at the end, so the head stays the oldest element, which TakeFromContainer relies on.
    // Argument 0 is the container's name; the first unused argument ends the loop.
    for (int k = 1; k < kArgCount && g_anArgType[k] != 0; ++k) AppendArg(c->Children(), elementName, k);
}

// Queue and stack differ only in the end they take from: after 1, 2, 3 were added, deque gives 1
// and pop gives 3. An empty container is reported and leaves the register as it was.
void TakeFromContainer(bool oldest, const char* missingMessage) {
    const char* p = RawText();
    sa::ParseArgs(p);
    ScriptNode* c = Container(missingMessage);
    if (!c) return;
    ScriptList* list = c->Children();
    ScriptNode* e = oldest ? list->Head() : list->Tail();
    if (!e) {
        ShowDebugBox(FormatSjis("変数 %s に要素がありません。", c->m_szName));
        return;
    }
    // The value must be copied into the register before the element leaves the list.
    SetRegFrom(e);
    list->Remove(e);
}

}  // namespace

void SetRegInt(int32_t v) {
    if (ScriptNode* r = Reg()) {
        Retype(r, ST_INT);
        r->SetInt(v);
    }
}

void SetRegFloat(float v) {
    if (ScriptNode* r = Reg()) {
        Retype(r, ST_FLOAT);
        r->SetFloat(v);
    }
}

void SetRegString(std::string_view s) {
    if (ScriptNode* r = Reg()) {
        Retype(r, ST_STRING);
        r->SetString(s);
    }
}

// A node of another type, such as a list, leaves the register unchanged.
void SetRegFrom(const ScriptNode* node) {
    switch (node->m_cType) {
        case '%': SetRegInt(node->GetInt()); break;
        case '!': SetRegFloat(node->GetFloat()); break;
        case '$': SetRegString(node->GetString()); break;
        default: break;
    }
}

void Cmd_debug() {
    ScriptNode* dbg = sa::RootVars().Find("dbg");
    const char* p = RawText();
    // Nothing is shown unless the script has a variable dbg with a value other than 0.
    if (!dbg || dbg->GetInt() == 0 || *p != '(') return;
    ++p;
    SkipBlanks(p);
    std::string text;
    if (*p == '%' || *p == '!' || *p == '$') {
        // The sigil is only stepped over; the wording follows the type the variable really has.
        ++p;
        std::string name = sa::ReadToken(p);
        ScriptNode* v = sa::RootVars().Find(name);
        if (!v) text = FormatSjis("変数 %s は宣言されていません。", name.c_str());
        else if (v->m_cType == '$') text = FormatSjis("文字列変数 %s の値は %s です。", name.c_str(), v->GetString());
        else if (v->m_cType == '%') text = FormatSjis("整数変数 %s の値は %d です。", name.c_str(), v->GetInt());
        else if (v->m_cType == '!')
            text = FormatSjis("整数変数 %s の値は %f です。", name.c_str(), static_cast<double>(v->GetFloat()));
        else text = FormatSjis("%s は表示できません。", name.c_str());
    } else if (*p == '"') {
        ++p;
        text = sa::ReadStringLiteral(p);
    } else if (StartsNumber(*p)) {
        text = std::to_string(sa::TextToInt(sa::ReadNumberText(p)));
    } else {
        return;
    }
    ShowScriptBox("debugコマンド実行", text);
}

void Cmd_def() {
    const char* p = RawText();
    // "def(name,value)" is accepted besides the bare form, since blanks never separate words.
    if (*p == '(') ++p;
    std::string name = sa::ReadToken(p);
    if (name.empty()) return;
    // A taken name is refused and keeps its value, unlike in Cmd_var, which reports it and still
    // adds the variable.
    if (sa::RootVars().Find(name)) {
        ShowDebugBox(FormatSjis("定数 %s が再宣言されているか、同じ名前の変数が存在します。", name.c_str()));
        return;
    }
    SkipBlanks(p);
    if (*p == ',') ++p;
    if (*p == '"') {
        ++p;
        sa::RootVars().AddString(name, sa::ReadStringLiteral(p));
    } else if (StartsNumber(*p)) {
        std::string number = sa::ReadNumberText(p);
        // The period decides the type: "1.5" becomes a float, "15" an integer.
        if (number.find('.') != std::string::npos) sa::RootVars().AddFloat(name, sa::TextToFloat(number));
        else sa::RootVars().AddInt(name, sa::TextToInt(number));
    }
}

void Cmd_var() {
    const char* p = RawText();
    while (*p) {
        // Each turn takes at least this one byte, so the loop ends even on unreadable text. For
        // "%a,$b" the first turn adds integer a and steps past the comma, the second adds string
        // b.
        char sigil = *p++;
        std::string name = sa::ReadToken(p);
        if (sigil != '!' && sigil != '$' && sigil != '%') {
            ShowDebugBox(FormatSjis("変数%sの宣言に不正な識別子が使用されています。", name.c_str()));
        } else if (!name.empty()) {
            if (sa::RootVars().Find(name)) ShowDebugBox(FormatSjis("変数 %s が再宣言されました。", name.c_str()));
            if (sigil == '!') sa::RootVars().AddFloat(name, 0.0f);
            else if (sigil == '$') sa::RootVars().AddString(name, "");
            else sa::RootVars().AddInt(name, 0);
        }
        while (*p && *p != ',') ++p;  // anything unreadable up to the next item is passed
        if (*p == ',') ++p;
    }
}

void Cmd_array() {
    const char* p = RawText();
    sa::ParseArgs(p);
}

void Cmd_que() { DeclareContainer("que", "キュー変数 %s が再宣言されました。"); }
void Cmd_stack() { DeclareContainer("stack", "スタック変数 %s が再宣言されました。"); }
void Cmd_pool() { DeclareContainer("pool", "プール変数 %s が再宣言されました。"); }
void Cmd_enque() { AppendToContainer("que", "キュー変数 %s が宣言されていません。"); }
void Cmd_push() { AppendToContainer("stack", "スタック変数 %s が宣言されていません。"); }
void Cmd_deque() { TakeFromContainer(true, "キュー変数 %s が宣言されていません。"); }
void Cmd_pop() { TakeFromContainer(false, "スタック変数 %s が宣言されていません。"); }

void Cmd_global() {
    const char* p = RawText();
    if (*p == '(') ++p;
    DeclareGlobal(p);
}

// Parses sigil, name and optional value first, then touches the list. With no global n yet, (%n,5)
// stores 5 and sets the register to -1; a following (%n,7) sets the register to 5 and stores 7;
// (%n,-1) then only reads, giving 7.
void DeclareGlobal(const char* p) {
    SkipBlanks(p);
    char sigil = *p;
    if (sigil) ++p;
    std::string name = sa::ReadToken(p);
    if (sigil != '%' && sigil != '$' && sigil != '!') {
        ShowDebugBox(FormatSjis("グローバル変数%sの宣言に型識別子がありません。", name.c_str()));
        return;
    }
    SkipBlanks(p);
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string text;
    bool minusOne = false;
    if (*p == ',') {
        ++p;
        SkipBlanks(p);
        if (sigil == '$') {
            if (*p == '$') {
                ++p;
                std::string ref = sa::ReadToken(p);
                ScriptNode* v = sa::RootVars().Find(ref);
                // A missing variable is reported, but the command goes on with an empty string;
                // the numeric case below goes on with 0.
                if (!v) ShowDebugBox(SjisText("globalコマンドの引数変数が存在しません。"));
                else text = v->GetString();
            } else if (*p == '"') {
                ++p;
                text = sa::ReadStringLiteral(p);
            }
        } else if (*p == '%') {
            ++p;
            std::string ref = sa::ReadToken(p);
            ScriptNode* v = sa::RootVars().Find(ref);
            if (!v) ShowDebugBox(SjisText("globalコマンドの引数変数が存在しません。"));
            int32_t x = v ? v->GetInt() : 0;
            // An integer variable given to a float global is converted by value.
            if (sigil == '%') intValue = x;
            else floatValue = static_cast<float>(x);
        } else if (StartsNumber(*p)) {
            std::string number = sa::ReadNumberText(p);
            if (sigil == '%') {
                intValue = sa::TextToInt(number);
                // Only a literal -1 asks for a read. A variable holding -1 is stored like any
                // other value.
                minusOne = intValue == -1;
            } else {
                floatValue = sa::TextToFloat(number);
                minusOne = floatValue == -1.0f;
            }
        }
    } else if (*p != ')') {
        // A name followed directly by ')' goes on with the default 0 or empty string; any other
        // ending leaves before the list or the file is touched.
        return;
    }
    ScriptList& globals = sa::Globals();
    ScriptNode* g = globals.Find(name);
    if (minusOne) {
        // A read ignores the sigil and returns the stored type; an unknown global gives -1 and is
        // not created.
        if (g) SetRegFrom(g);
        else SetRegInt(-1);
    } else if (!g) {
        if (sigil == '%') globals.AddInt(name, intValue);
        else if (sigil == '!') globals.AddFloat(name, floatValue);
        else globals.AddString(name, text);
        SetRegInt(-1);
    } else if (g->m_cType != sigil && sigil != '$') {
        // A number written into a string's (or the other number's) cell would garble its value.
        ShowDebugBox(FormatSjis("グローバル変数 %s は別の型で宣言されています。", name.c_str()));
        return;
    } else {
        // The old value has to reach the register before the new one replaces it.
        SetRegFrom(g);
        if (sigil == '%') g->SetInt(intValue);
        else if (sigil == '!') g->SetFloat(floatValue);
        else {
            // A string replaces the value whatever the global held, and the global becomes a string.
            Retype(g, ST_STRING);
            g->SetString(text);
        }
    }
    // Also reached after a mere read; a type clash has returned before this.
    SaveGlobalVars();
}

void Cmd_wait() {
    int32_t ms = 0;
    // Uses arguments parsed before the call, unlike the handlers that read the raw line. Without a
    // numeric first argument the wait is 0 ms.
    if (g_anArgType[0] == '%') ms = ArgInt(0);
    else if (g_anArgType[0] == '!') {
        float f = ArgFloat(0);
        // Converting a float outside the int32_t range is undefined in C++, so large values are
        // capped first; negative ones and NaN give 0. 1500.7 becomes 1500.
        ms = f >= 2147483647.0f ? INT32_MAX : (f > 0.0f ? static_cast<int32_t>(f) : 0);
    }
    BeginTimedWait(ms);
}

std::span<const CommandBinding> VariableCommandTable() {
    // Static storage keeps the returned span valid after the call.
    static constexpr CommandBinding kTable[] = {
        {"debug", &Cmd_debug},
        {"def", &Cmd_def},
        {"var", &Cmd_var},
        {"array", &Cmd_array},
        {"que", &Cmd_que},
        {"stack", &Cmd_stack},
        {"pool", &Cmd_pool},
        {"enque", &Cmd_enque},
        {"deque", &Cmd_deque},
        {"push", &Cmd_push},
        {"pop", &Cmd_pop},
        {"global", &Cmd_global},
        {"wait", &Cmd_wait},
    };
    return kTable;
}

void RegisterVariableCommands() {
    RegisterCommands(VariableCommandTable());
}
