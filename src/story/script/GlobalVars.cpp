/*
 * Keeps the global script variables and their data file in step: saving turns the whole list into
 * records and writes them encoded, loading decodes the file and rebuilds the list. Both directions
 * work on the list that script_access::Globals() returns, which the name lookup walks too. Loading
 * a damaged file can end in a save of the emptied list.
 */
#include "story/script/GlobalVars.h"

#include <vector>

#include "platform/FileSystem.h"
#include "platform/PathSplit.h"
#include "platform/Services.h"
#include "savedata/DataFiles.h"
#include "savedata/GlobalVarFile.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptNode.h"

namespace {

bool WriteGlobalFile(const std::vector<std::byte>& bytes) {
    platform::IFileSystem& fs = platform::FileSystem();
    const std::string_view path = DataFilePath(DataFile::Globals);
    if (fs.WriteAll(path, bytes)) return true;
    // The save folder is made at start-up; make it here too when it went missing meanwhile.
    return fs.CreateDirectory("save") && fs.WriteAll(path, bytes);
}

void ShowLoadFailed() { ShowScriptBox("エラー", SjisText("グローバル変数のロードに失敗しました。")); }

}  // namespace

void SaveGlobalVars() {
    if (!MayWriteDataFile(DataFile::Globals)) return;
    std::vector<GlobalVarRecord> records;
    for (ScriptNode* n = script_access::Globals().Head(); n; n = n->m_pNext) {
        GlobalVarRecord r;
        r.name = std::string(n->Name());
        r.type = n->m_cType;
        // Only the field that matches the type code is filled; the others keep the defaults of
        // GlobalVarRecord.
        if (r.type == '%') r.intValue = n->GetInt();
        if (r.type == '!') r.floatValue = n->GetFloat();
        if (r.type == '$') r.text = n->GetString();
        records.push_back(std::move(r));
    }
    if (!WriteGlobalFile(EncodeGlobalVars(records)))
        ShowScriptBox("確認", SjisText("グローバル変数のセーブに失敗しました。"));
}

void LoadGlobalVars() {
    const auto data =
        ReadDataFileToLoad(DataFile::Globals, [] { return WriteGlobalFile(EncodeGlobalVars({})); }, ShowLoadFailed);
    if (!data) return;  // the list stays as it is
    ScriptList& globals = script_access::Globals();
    // Emptied before decoding, so variables from before the load never mix with those of the file,
    // and a damaged file leaves an empty list for the SaveGlobalVars callback below to write.
    globals.FreeAll();
    const auto records = DecodeGlobalVars(*data);
    if (!records) {
        // Damaged: the run starts without globals; the fresh file follows once the player has
        // been told.
        if (!KeepDamagedDataFile(DataFile::Globals, [] { SaveGlobalVars(); })) ShowLoadFailed();
        return;
    }
    for (const auto& r : *records) {
        // A record without a name or with an unknown type code is dropped, while the rest still
        // load.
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
