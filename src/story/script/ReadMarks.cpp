/*
 * Remembers how far the script has been read, one mark for each combination of file, section and
 * position label, and keeps the marks on disk. MarkRead finds or adds the mark of the root's
 * position and caches its node in the root context, so the next line at that position needs no
 * search. The cache points into the mark list, so it has to be cleared when the list is emptied.
 * Saving turns the list into records, and loading rebuilds it in the same order.
 */
#include "story/script/ReadMarks.h"

#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "savedata/DataFiles.h"
#include "savedata/ReadMarkFile.h"
#include "story/script/Interpreter.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptNode.h"

namespace {

bool WriteMarkFile(const std::vector<std::byte>& bytes) {
    platform::IFileSystem& fs = platform::FileSystem();
    const std::string_view path = DataFilePath(DataFile::ReadMarks);
    if (fs.WriteAll(path, bytes)) return true;
    // A failed first write may only mean that the folder is missing, so it is created and the
    // write tried once more.
    return fs.CreateDirectory("save") && fs.WriteAll(path, bytes);
}

// Every mark in list order.
void WriteReadMarks() {
    if (!MayWriteDataFile(DataFile::ReadMarks)) return;
    std::vector<ReadMarkRecord> records;
    for (ScriptNode* n = script_access::ReadMarks().Head(); n; n = n->m_pNext)
        records.push_back({std::string(n->Name()), n->GetInt()});
    if (!WriteMarkFile(EncodeReadMarks(records))) ShowScriptBox("確認", SjisText("既読情報のセーブに失敗しました。"));
}

void ShowLoadFailed() { ShowScriptBox("エラー", SjisText("既読情報のロードに失敗しました。")); }

// "%s,%s,%s" of file, section and position label into a fixed buffer (each part under 32 bytes).
size_t BuildKey(char* key, std::string_view file) {
    // At most 31 + 1 + 31 + 1 + 31 bytes and the ending zero, 96 in all, which fits the 100 bytes
    // MarkRead provides.
    size_t n = 0;
    auto put = [&](std::string_view s) {
        std::memcpy(key + n, s.data(), s.size());
        n += s.size();
    };
    put(file.substr(0, 31));
    key[n++] = ',';
    put(std::string_view(g_szLabel));
    key[n++] = ',';
    put(std::string_view(g_szSubPos));
    key[n] = '\0';
    return n;
}

// Whether a mark's name is the key of the current position, compared in one pass (every
// executed line asks).
bool IsCurrentKey(const char* name, const char* file) {
    const char* parts[3] = {file, g_szLabel, g_szSubPos};
    for (int i = 0; i < 3; ++i) {
        for (const char* p = parts[i]; *p; ++p, ++name)
            if (*name != *p) return false;
        if (i < 2 && *name++ != ',') return false;
    }
    return *name == '\0';
}

}  // namespace

void MarkRead() {
    ScriptContext& root = script_access::Root();
    ScriptNode* mark = root.m_pReadMark;
    if (!mark || !IsCurrentKey(mark->m_szName, root.m_szFile)) {
        char key[3 * 32 + 4];
        size_t len = BuildKey(key, script_access::File());
        std::string_view k(key, len);
        mark = script_access::ReadMarks().Find(k);
        if (!mark) {
            root.m_pReadMark = script_access::ReadMarks().AddInt(k, root.m_nLine);
            return;
        }
        root.m_pReadMark = mark;
    }
    if (mark->GetInt() < root.m_nLine) mark->SetInt(root.m_nLine);
}

bool CurrentLineUnread() {
    MarkRead();
    const ScriptContext& root = script_access::Root();
    return !root.m_pReadMark || root.m_pReadMark->GetInt() <= root.m_nLine;
}

void ForgetCachedReadMark() { script_access::Root().m_pReadMark = nullptr; }

void SaveReadMarks() {
    MarkRead();
    WriteReadMarks();
}

void LoadReadMarks() {
    const auto data = ReadDataFileToLoad(DataFile::ReadMarks, [] { return WriteMarkFile({}); }, ShowLoadFailed);
    if (!data) return;  // the list stays as it is
    ScriptList& marks = script_access::ReadMarks();
    // Must come before FreeAll, which frees the node the cache points to.
    ForgetCachedReadMark();
    marks.FreeAll();
    const auto records = DecodeReadMarks(*data);
    if (!records) {
        // Damaged: the run starts with no marks; the fresh file follows once the player has
        // been told.
        if (!KeepDamagedDataFile(DataFile::ReadMarks, [] { WriteReadMarks(); })) ShowLoadFailed();
        return;
    }
    for (const auto& r : *records) marks.AddInt(r.key, r.line);
}
