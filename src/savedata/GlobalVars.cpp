/*
 * Moves the script's global variables between their list in memory and a file, by way of plain
 * records. Saving copies the nodes in list order, encodes them and writes the result; loading
 * reads and decodes the file, then rebuilds the list with the add call that fits the type.
 * Failures are told to the player in a script box, and the caller gets no result.
 */
#include "savedata/GlobalVars.h"

#include <vector>

#include "platform/FileSystem.h"
#include "platform/PathSplit.h"
#include "platform/Services.h"
#include "savedata/GlobalVarFile.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptNode.h"

namespace {

constexpr const char* kGlobalPath = "save\\global.dat";

bool WriteGlobalFile(const std::vector<std::byte>& bytes) {
    platform::IFileSystem& fs = platform::FileSystem();
    if (fs.WriteAll(kGlobalPath, bytes)) return true;
    // The save folder is made at start-up; make it here too when it went missing meanwhile.
    return fs.CreateDirectory("save") && fs.WriteAll(kGlobalPath, bytes);
}

}  // namespace

void SaveGlobalVars() {
    std::vector<GlobalVarRecord> records;
    for (ScriptNode* n = script_access::Globals().Head(); n; n = n->m_pNext) {
        GlobalVarRecord r;
        r.name = std::string(n->Name());
        r.type = n->m_cType;
        // A node of another type still gives a record, with its name and type but no value.
        if (r.type == '%') r.intValue = n->GetInt();
        if (r.type == '!') r.floatValue = n->GetFloat();
        if (r.type == '$') r.text = n->GetString();
        records.push_back(std::move(r));
    }
    if (!WriteGlobalFile(EncodeGlobalVars(records)))
        ShowScriptBox("確認", SjisText("グローバル変数のセーブに失敗しました。"));
}

void LoadGlobalVars() {
    platform::IFileSystem& fs = platform::FileSystem();
    // On this path the list in memory stays as it is, since the function returns before FreeAll.
    if (!fs.IsFile(kGlobalPath)) {
        if (!WriteGlobalFile(EncodeGlobalVars({})))
            ShowScriptBox("エラー", SjisText("グローバル変数のロードに失敗しました。"));
        return;
    }
    auto data = fs.ReadAll(kGlobalPath);
    if (!data) {
        ShowScriptBox("エラー", SjisText("グローバル変数のロードに失敗しました。"));
        return;
    }
    ScriptList& globals = script_access::Globals();
    // Emptied only after the read succeeded, so an unreadable file leaves the current variables in
    // place.
    globals.FreeAll();
    for (const auto& r : DecodeGlobalVars(*data)) {
        if (r.name.empty()) continue;
        switch (r.type) {
            case '%': globals.AddInt(r.name, r.intValue); break;
            case '!': globals.AddFloat(r.name, r.floatValue); break;
            case '$': globals.AddString(r.name, r.text); break;
            default: break;
        }
    }
}

ScriptNode* FindGlobalNoCase(std::string_view name) {
    for (ScriptNode* n = script_access::Globals().Head(); n; n = n->m_pNext)
        if (platform::EqualsNoCaseAscii(n->Name(), name)) return n;
    return nullptr;
}
