/*
 * Maps command words to numbers and numbers to handlers. The name table is built at compile time
 * from the sparse list below, and a hash index over it answers lookups by word. Handlers live in a
 * separate mutable array in which each slot starts as the no-op, so subsystems can register theirs
 * by word at start-up. ReadCommandWord takes a word from the script text, finds its number and
 * updates the central scene flags on the way; running the handler is left to its caller.
 */
#include "story/script/CommandTable.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "central/CentralFlags.h"
#include "story/script/CommandArgs.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptTexts.h"

namespace {

// The named commands by number; every number not listed is "dummy".
struct NamedCommand {
    // Must lie in 0 to 254: BuildNames uses it as an index during compilation, so a larger or
    // negative number fails to compile.
    int number;
    const char* name;
};
constexpr NamedCommand kNamed[] = {
    {0, "nop"},         {1, "debug"},       {2, "def"},          {3, "var"},         {4, "array"},
    {5, "que"},         {6, "stack"},       {7, "pool"},         {8, "enque"},       {9, "deque"},
    {10, "push"},       {11, "pop"},        {12, "pick"},        {13, "insp"},       {14, "delp"},
    {15, "swap"},       {16, "global"},     {128, "title"},      {129, "memo"},      {130, "menu"},
    {131, "snap"},      {132, "mode"},      {133, "set"},        {134, "layer"},     {135, "msg"},
    {136, "exit"},      {137, "pause"},     {138, "wait"},       {139, "call"},      {140, "ret"},
    {141, "backtitle"}, {142, "float"},     {143, "fnt"},        {144, "save"},      {145, "load"},
    {146, "saveenable"}, {147, "savedisable"}, {148, "loadenable"}, {149, "loaddisable"},
    {150, "skipenable"}, {151, "skipdisable"}, {152, "max"},     {153, "min"},       {154, "num"},
    {155, "str"},       {156, "rand"},      {157, "clrbacklog"}, {159, "wbl"},       {160, "wnd"},
    {161, "btn"},       {162, "spr"},       {163, "ch"},         {164, "bg"},        {165, "anm"},
    {166, "ss"},        {167, "gg"},        {168, "bgm"},        {169, "env"},       {170, "se"},
    {171, "cv"},        {176, "bgmon"},     {177, "bgmoff"},     {178, "envon"},     {179, "envoff"},
    {180, "seon"},      {181, "seoff"},     {182, "cvon"},       {183, "cvoff"},     {184, "avi"},
    {185, "movie"},     {192, "cls"},       {193, "print"},      {194, "slct"},      {195, "fill"},
    {196, "mono"},      {197, "ofs"},       {198, "scroll"},     {199, "move"},      {200, "ef"},
    {201, "efex"},      {202, "bout"},      {203, "bin"},        {204, "wout"},      {205, "win"},
    {207, "ud"},        {208, "udwait"},    {209, "readal"},     {224, "wndon"},     {225, "wndoff"},
    {226, "chon"},      {227, "choff"},     {228, "bgon"},       {229, "bgoff"},     {230, "cgon"},
    {231, "cgoff"},     {232, "ssset"},     {233, "ssreset"},    {234, "sson"},      {235, "ssoff"},
    {236, "anmon"},     {237, "anmoff"},    {238, "anmenable"},  {239, "anmdisable"}, {240, "anmnum"},
    {241, "btnset"},    {242, "btnreset"},  {243, "btnon"},      {244, "btnoff"},    {245, "btnenable"},
    {246, "btndisable"}, {247, "rbtn"},     {248, "ggon"},       {249, "ggoff"},     {250, "raster"},
    {251, "bmp"},       {252, "fall"},      {253, "filter"},
};

// The named commands that share the do-nothing handler, as "dummy" does.
constexpr std::string_view kNoopWords[] = {
    "nop",   "pick",  "insp",   "delp", "swap",  "menu",  "snap",   "set",   "layer", "msg",   "call",
    "ret",   "save",  "load",   "anm",  "ss",    "bgm",   "env",    "se",    "print", "slct",  "ofs",
    "scroll", "move", "udwait", "ssset", "ssreset", "sson", "ssoff", "anmon", "anmoff", "anmenable", "anmdisable",
};

// Fills each slot with "dummy" first and then overwrites the listed numbers, so gaps in the list
// need no entries. If a number were listed twice, the later name would win.
constexpr std::array<const char*, kCommandCount + 1> BuildNames() {
    std::array<const char*, kCommandCount + 1> names{};
    for (int i = 0; i < kCommandCount; ++i) names[static_cast<size_t>(i)] = "dummy";
    for (const auto& c : kNamed) names[static_cast<size_t>(c.number)] = c.name;
    names[kCommandCount] = "";
    return names;
}

// Name -> first number, for the word reader (the same answer as a walk from number 0).
const std::unordered_map<std::string_view, int>& NameIndex() {
    // Built on the first lookup and kept from then on. The keys are views of string literals, so
    // they never dangle.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        // try_emplace keeps the entry already present, so a repeated name answers with its lowest
        // number: "dummy" gives 17, the first number missing from the list. The loop stops before
        // the closing empty string, which therefore never becomes a key.
        for (int i = 0; i < kCommandCount; ++i) m.try_emplace(g_apszCommandName[static_cast<size_t>(i)], i);
        return m;
    }();
    return index;
}


bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

constexpr std::array<const char*, kCommandCount + 1> g_apszCommandName = BuildNames();

namespace {
// Gives each slot a callable handler before any registration, so an unregistered command does
// nothing instead of calling through null.
constexpr std::array<CommandHandler, kCommandCount> AllNoop() {
    std::array<CommandHandler, kCommandCount> a{};
    for (auto& h : a) h = &CommandNoop;
    return a;
}
}  // namespace

// Constant-initialised, so registrations made during static initialisation are kept.
constinit std::array<CommandHandler, kCommandCount> g_apfnCommand = AllNoop();

void CommandNoop() {}

void SetCommandHandler(int number, CommandHandler fn) {
    if (number < 0 || number >= kCommandCount) return;
    // Null is replaced, so this function never leaves an empty slot.
    g_apfnCommand[number] = fn ? fn : &CommandNoop;
}

bool RegisterCommands(std::span<const CommandBinding> table) {
    bool ok = true;
    for (const CommandBinding& b : table) {
        const int number = CommandNumber(b.word);
        // An unknown word does not stop the loop: the remaining bindings are still installed and
        // only the result turns false. If a word appears twice, the later handler stays.
        if (number < 0) {
            std::fprintf(stderr, "ixa: no command word \"%.*s\"\n", static_cast<int>(b.word.size()), b.word.data());
            ok = false;
            continue;
        }
        SetCommandHandler(number, b.handler);
    }
    return ok;
}

// Answers from the fixed word list and not from the handler array, so registering a handler for
// one of these words does not change the result.
bool IsNoopCommandWord(std::string_view word) {
    if (word == "dummy") return true;
    for (std::string_view w : kNoopWords)
        if (w == word) return true;
    return false;
}

int CommandNumber(std::string_view name) {
    if (name.empty()) return -1;
    const auto& index = NameIndex();
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

void ResetCommandTable() {
    // Registrations are lost here; subsystems have to register again before their commands work.
    for (auto& h : g_apfnCommand) h = &CommandNoop;
}

int ReadCommandWord(const char** cursor, std::span<char, kCommandWordSize> word, int32_t* yield) {
    // Cleared first, so an unknown word leaves it at 0.
    if (yield) *yield = 0;
    const char* p = *cursor;
    size_t n = 0;
    while (IsWordChar(*p) && n < kCommandWordSize - 1) word[n++] = *p++;
    // The loop stops at 32 characters, so the terminator fits in the 33-byte buffer.
    word[n] = '\0';
    *cursor = p;
    if (IsWordChar(*p)) {
        // Only the first 32 characters are compared; the rest stays at the cursor.
        std::string whole(word.data(), n);
        // The full name is gathered for the message only; word and the cursor are left as they
        // are.
        for (const char* q = p; IsWordChar(*q); ++q) whole += *q;
        ScriptMessage(kCapDebug, FormatText(kMsgNameTooLong, whole.c_str()));
    }
    std::string_view w(word.data(), n);
    int number = CommandNumber(w);
    // An unknown word returns before any scene flag is touched, though the cursor has already
    // moved past the characters read.
    if (number < 0) return -1;
    // Words that change the scene without a transition; words that start one.
    static constexpr std::string_view kSceneWords[] = {"chon", "choff", "bgon", "bgoff", "cgon", "cgoff", "mono", "fill"};
    // These words clear both the scene-changed flag and the transition phase. That happens while
    // the word is read, before its handler can run.
    static constexpr std::string_view kTransitionWords[] = {"ef", "ud", "bout", "bin", "wout", "win"};
    // Holds the transition words plus those that wait: "pause" sets yield but leaves the scene
    // flags alone, while "bgon" marks the scene changed and does not yield.
    static constexpr std::string_view kYieldWords[] = {"ef", "ud", "bout", "bin", "wout", "win", "pause", "wait", "wndon", "wndoff"};
    for (auto s : kSceneWords)
        if (w == s) g_CentralFlags.m_bSceneChanged = 1;
    for (auto s : kTransitionWords)
        if (w == s) g_CentralFlags.m_bSceneChanged = g_CentralFlags.m_nTransitionPhase = 0;
    if (yield)
        for (auto s : kYieldWords)
            if (w == s) *yield = 1;
    return number;
}
