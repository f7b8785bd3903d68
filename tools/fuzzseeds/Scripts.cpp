// Seeds of the script readers: the demo's scripts, the scripts that once failed, and the words
// of the language (commands, keywords, operators, named constants).
#include "FuzzSeeds.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "story/script/Tokens.h"

namespace {

std::vector<std::string> LanguageWords() {
    std::vector<std::string> words;
    for (const char* name : g_apszCommandName)
        if (name && *name) words.push_back(name);
    for (int i = 0; g_apszKeyword[i][0]; ++i) words.push_back(std::string("^") + g_apszKeyword[i]);
    for (int i = 0; i < OP_COUNT; ++i) words.push_back(g_apszOperator[i]);
    ResetScriptEngineState();
    DeclareNamedConstants();
    for (const ScriptNode* n = g_pConsts.Head(); n; n = n->m_pNext) words.push_back(std::string(n->Name()));
    ResetScriptEngineState();
    for (const char* w : {"::", "*", "\"", "%", "$", "!", ">", "@", "#", "\r\n", "(", ")", ",", "0x"}) words.push_back(w);
    return words;
}

void DemoScripts(const fuzzseeds::Demo& demo, fuzzseeds::Seeds& seeds) {
    for (const char* name : {"START", "TITLE", "STORY"}) seeds.Seed(name, demo.Read(demo.work / "txt" / (std::string(name) + ".TXT")));
}

}  // namespace

FUZZ_SEEDS(script) {
    DemoScripts(demo, seeds);
    seeds.Words(LanguageWords());
}

// START.TXT of the demo game; the scripts that once failed go on to the demo's title.
FUZZ_SEEDS(story) {
    DemoScripts(demo, seeds);
    seeds.Words(LanguageWords());
    using fuzzseeds::ScriptText;
    seeds.Regression("title-without-text", ScriptText("::START\ntitle\nmemo\n^go(TITLE)\n::END\n"));
    seeds.Regression("button-action-not-a-string",
                     ScriptText("::START\nwnd(1)\nwnd(0,BTN,\"btn_save\",1,560,258,\"\",0,0)\n>0\n^go(TITLE)\n::END\n"));
    seeds.Regression("outlined-glyph-left-of-the-screen",
                     ScriptText("::START\nmode(1)\nfnt(24,0xFFFFFF,2,0x402010)\nwnd(1)\n>0\n^go(TITLE)\n::END\n"));
    seeds.Regression("string-into-a-number-global",
                     ScriptText("::START\nglobal(%k,3)\nglobal($k,\"s\")\nglobal(%k,1)\n^go(TITLE)\n::END\n"));
    seeds.Regression("font-of-21028-pixels", ScriptText("::START\nfnt(21028,60)\n^go(TITLE)\n::END\n"));
    seeds.Regression("font-of-30000-pixels", ScriptText("::START\nfnt(30000,0xFFFFFF)\n^go(TITLE)\n::END\n"));
    seeds.Regression("font-of-minus-30000-pixels", ScriptText("::START\nfnt(-30000,0xFFFFFF)\n^go(TITLE)\n::END\n"));
    // Loops that never wait and raise a box on every turn (the player ends the session).
    seeds.Regression("box-on-every-turn-of-a-loop", ScriptText("::START\n>0\n^go()\n::END\n"));
    seeds.Regression("unknown-keyword-in-a-loop", ScriptText("::START\n^aaaa\n^go()\n::END\n"));
    seeds.Regression("settings-screen-in-a-loop", ScriptText("::START\n:again\nfloat(9)\n^jp(again)\n::END\n"));
    seeds.Regression("window-table-of-two-billion", ScriptText("::START\nwnd(2000000000)\n>0\n^go(TITLE)\n::END\n"));
    seeds.Regression("keyword-of-256-bytes", ScriptText("::START\n^" + std::string(256, 'a') + "\n^go(TITLE)\n::END\n"));
}
