#include "savedata/SystemData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "savedata/Settings.h"

namespace {

constexpr size_t kFaceOffset = 44;  // byte of the face, after words 0..10
constexpr int kMaxFaceBytes = kFontFaceSize - 1;

// One 32-bit field of the file with the range the program can use.
struct Field {
    int32_t* value;
    int32_t lo;
    int32_t hi;
};

Field Switch(int32_t& v) { return {&v, 0, 1}; }
Field Volume(int32_t& v) { return {&v, 0, 100}; }

// Words 0 to 10.
std::vector<Field> HeadFields() {
    return {{&g_nScreenMode, 0, 2},  Switch(g_bBgmOn),       Switch(g_bVoiceOn),     Switch(g_bSeOn),
            Switch(g_bEffectsOff),   Volume(g_nBgmVolume),   Volume(g_nVoiceVolume), Volume(g_nSeVolume),
            {&g_nTextSpeed, 0, 3},   Switch(g_bAntiAlias),   Switch(g_bSkipReadOnly)};
}

// Words 11 + s to 23 + s, after the face.
std::vector<Field> TailFields() {
    return {{&g_nFontHeight, 1, 64},      Switch(g_bSoundFades),      Switch(g_bVoiceDucking),
            Switch(g_bVoiceStopOnClick),  {&g_nVoiceGroupBits, 0, 3}, Switch(g_bAutoMode),
            {&g_nAutoMsPerChar, 0, 200},  {&g_nAutoBaseSec, 0, 4},    {&g_nAutoMinSec, 0, 60},
            Switch(g_bAutoNoWait),        Volume(g_nWindowOpacity),   Switch(g_bCursorGlide),
            Switch(g_nMode01)};
}

// Words of the face field for a face of len bytes: its NUL and padding to a word boundary.
size_t FaceWords(size_t len) { return (len + 4) / 4; }

void Put32(std::vector<std::byte>& b, size_t word, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[word * 4 + i] = static_cast<std::byte>((u >> (8 * i)) & 0xFF);
}

// Reads the word into the field when the data holds it whole.
void Take(std::span<const std::byte> data, size_t word, const Field& f) {
    if (auto u = platform::ByteReader::U32At(data, word * 4)) *f.value = std::clamp(static_cast<int32_t>(*u), f.lo, f.hi);
}

void ShowBox(const char* captionUtf8, const char* textUtf8) {
    platform::MessageBox().Show(platform::Utf8ToCp932(captionUtf8), platform::Utf8ToCp932(textUtf8), platform::MB_OK);
}

void ShowLoadFailed() { ShowBox("エラー", "システム情報のロードに失敗しました。"); }

}  // namespace

std::vector<std::byte> BuildSystemData() {
    std::vector<std::byte> b(kSystemDataSize);
    size_t w = 0;
    for (const auto& f : HeadFields()) Put32(b, w++, *f.value);
    std::string_view face = FontFace();
    std::memcpy(b.data() + kFaceOffset, face.data(), face.size());
    w += FaceWords(face.size());
    for (const auto& f : TailFields()) Put32(b, w++, *f.value);
    for (int32_t v : g_anCharVoiceVolume) Put32(b, w++, v);
    for (int32_t v : g_abCharVoiceOn) Put32(b, w++, v);
    return b;
}

void ParseSystemData(std::span<const std::byte> data) {
    data = data.first(std::min(data.size(), kSystemDataSize));
    size_t w = 0;
    for (const auto& f : HeadFields()) Take(data, w++, f);

    // The face runs from byte 44 to its NUL; at most 31 bytes are kept. It counts as present
    // when its NUL lies inside the data, or when 31 bytes of it do.
    if (data.size() <= kFaceOffset) return;
    auto faceBytes = data.subspan(kFaceOffset, std::min<size_t>(data.size() - kFaceOffset, kMaxFaceBytes));
    size_t len = 0;
    while (len < faceBytes.size() && faceBytes[len] != std::byte{0}) ++len;
    bool nulFound = len < faceBytes.size();
    if (!nulFound && len < static_cast<size_t>(kMaxFaceBytes)) return;
    if (len > 0) SetFontFace(std::string_view(reinterpret_cast<const char*>(faceBytes.data()), len));
    w += FaceWords(len);

    for (const auto& f : TailFields()) Take(data, w++, f);
    for (auto& v : g_anCharVoiceVolume) Take(data, w++, {&v, 0, 100});
    for (auto& v : g_abCharVoiceOn) Take(data, w++, {&v, 0, 1});
}

void LoadSystemData() {
    auto& fs = platform::FileSystem();
    SetDefaultSettings();
    if (!fs.IsFile(kSystemDataPath)) {
        if (!fs.WriteAll(kSystemDataPath, BuildSystemData())) ShowLoadFailed();
        return;
    }
    auto data = fs.ReadAll(kSystemDataPath);
    if (!data) {
        ShowLoadFailed();
        return;
    }
    ParseSystemData(*data);
    g_nFontWidth = g_nFontHeight;
}

void SaveSystemData() {
    if (!platform::FileSystem().WriteAll(kSystemDataPath, BuildSystemData()))
        ShowBox("確認", "システム情報のセーブに失敗しました。");
}
