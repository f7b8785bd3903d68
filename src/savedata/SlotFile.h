#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The slot file "save\fileNN.dat" as plain values: what the writer stores and what the reader
// hands back once the whole file has been read and checked. Nothing here touches the game;
// the slot's loader applies a decoded record only when all of it is valid.

// The quick-save slot.
inline constexpr int kQuickSaveSlot = 100;
// Slots 0 to 99 are the save screen's, 100 the quick save.
inline constexpr int kSlotCount = 101;

// "save\fileNN.dat" and "save\fileNNc.dat": slots 0 to 98 are files 01 to 99, slot 99 is file
// 00, slot 100 file 101. Empty for a slot outside 0..100.
std::string SlotFilePath(int slot);
std::string SlotThumbnailPath(int slot);

// A fixed name field: 32 bytes, at most 31 of text and a NUL.
inline constexpr size_t kSlotNameSize = 32;
inline constexpr size_t kSlotMemoSize = 64;
// A variable string may not be longer than the page buffer it is read into (64 KB, NUL included).
inline constexpr size_t kSlotMaxString = 0xFFFF;
// The longest node name the script tables keep (243 bytes with the terminator).
inline constexpr size_t kSlotMaxVarName = 242;

// The section tags: two or three ASCII letters in one word.
inline constexpr uint32_t SlotTag(const char* s) {
    uint32_t w = 0;
    for (int i = 0; i < 4 && s[i]; ++i) w |= static_cast<uint32_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    return w;
}
// The tags that end the sections whose records begin with a name: a record of that name would
// read as the end of its section.
inline constexpr std::string_view kSlotVarsEnd = "DEF";
inline constexpr std::string_view kSlotConstsEnd = "SEL";
inline constexpr std::string_view kSlotWindowsEnd = "SPR";
inline constexpr std::string_view kSlotSpritesEnd = "BUF";
inline constexpr std::string_view kSlotButtonsEnd = "ANM";

// What the save screen lists of a slot file: the memo and the comment of its header (its first
// kSlotHeaderTextBytes bytes). nullopt when those bytes are no header of a saved slot (too
// few, a first word other than 1, a memo without its end). The comment's 32nd byte always
// ends it, and it never ends in half a character.
inline constexpr size_t kSlotHeaderTextBytes = 112;
struct SlotHeaderText {
    std::string memo;
    std::string comment;
};
std::optional<SlotHeaderText> ReadSlotHeaderText(std::span<const std::byte> head);
// What the save screen lists of a whole slot file: its header's memo and comment when all of
// the file reads as a slot (DecodeSlot); nullopt for a file that does not (empty, cut short,
// zeroed, overwritten), which the screen shows as a damaged slot.
std::optional<SlotHeaderText> ReadSlotListing(std::span<const std::byte> file);

// One stack node: "jsb" {label, line}, "gsb" {file, label, line, subpos}, "wh" {line}; others
// ("top") carry nothing.
struct SlotStackRecord {
    std::string name;
    std::string file, label, subPos;  // jsb: label; gsb: all three
    int32_t line = 0;                 // jsb, gsb, wh

    bool operator==(const SlotStackRecord&) const = default;
};

// One variable or constant; a list ("*") holds its children, which carry no children.
struct SlotVar {
    std::string name;
    char type = '%';
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string text;
    std::vector<SlotVar> children;

    bool operator==(const SlotVar&) const = default;
};

struct SlotChoice {
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::string text;

    bool operator==(const SlotChoice&) const = default;
};

// An image by name with its place: window frame, prompt icons, sprites, buttons.
struct SlotImage {
    std::string name;
    int32_t x = 0, y = 0;
    int32_t cellRowsMinus1 = 0;

    bool operator==(const SlotImage&) const = default;
};

struct SlotWindowButton {
    std::string image;
    std::string action;
    int32_t x = 0, y = 0;
    std::string hint;  // empty: no hint
    int32_t hintX = 0, hintY = 0;

    bool operator==(const SlotWindowButton&) const = default;
};

struct SlotWindow {
    std::array<uint8_t, 4> aux{};
    int32_t x = 0, y = 0, width = 0, height = 0, tintLevel = 0;
    std::array<int32_t, 4> tint{};
    std::array<uint8_t, 4> color{};
    int32_t opacity = 0, originX = 0, originY = 0, lineGap = 0, columnGap = 0, lines = 0, columns = 0;
    bool hasFrame = false;
    SlotImage frame;
    bool hasFP = false;
    SlotImage fp;
    int32_t fpFollow = 0;
    bool hasPP = false;
    SlotImage pp;
    bool hasButtons = false;
    std::vector<SlotWindowButton> buttons;

    bool operator==(const SlotWindow&) const = default;
};

struct SlotSprite {
    SlotImage image;  // empty name: the slot is empty
    int32_t cell = 0;
    int32_t layer = 0, blendMode = 0, anchor = 0;
    uint16_t sequence = 0;

    bool operator==(const SlotSprite&) const = default;
};

// The screen passes and overlays.
struct SlotLayers {
    int32_t passState = 0, passKind = 0;
    uint32_t backFill = 0;
    int32_t readTextColour = 1, rightClickValue = -1;
    int32_t particleState = 0, particleKind = 0;
    int32_t overlayState = 0;
    std::string overlayName;
    int32_t overlaySpeedX = 0, overlaySpeedY = 0;

    bool operator==(const SlotLayers&) const = default;
};

struct SlotScriptButton {
    SlotImage image;
    std::string caption;
    int32_t captionX = 0, captionY = 0;

    bool operator==(const SlotScriptButton&) const = default;
};

struct SlotGauge {
    std::array<uint8_t, 4> color{};
    int32_t x = 0, y = 0, width = 0, height = 0, level = 0, shown = 0, direction = 0, maximum = 0, value = 0;

    bool operator==(const SlotGauge&) const = default;
};

struct SlotData {
    // Header.
    std::string memo, comment, backlogVoice;
    std::string file, label, subPos;
    int32_t line = 0;
    int32_t readOffset = 0;
    std::string page;
    std::string message;
    int32_t bgmState = 0, bgmHold = 0;
    std::string bgmName;
    int32_t seState = 0;
    std::string seName;
    int32_t envState = 0;
    std::string envName;
    int32_t colorFilterMode = 0, currentWindow = -1, textMode = 0;
    uint32_t waitState = 0;
    int32_t resetWord = 0;
    int32_t textContinues = 0;
    // Sections.
    std::vector<SlotStackRecord> stack;
    std::vector<SlotVar> vars;
    std::vector<SlotVar> consts;
    std::vector<SlotChoice> choices;
    std::vector<SlotWindow> windows;
    std::vector<SlotSprite> sprites;
    SlotLayers layers;
    std::vector<SlotScriptButton> buttons;
    std::vector<SlotGauge> gauges;

    bool operator==(const SlotData&) const = default;
};

// The words of the file. Fields longer than theirs are cut (names to 31 bytes, the memo to 63).
std::vector<std::byte> EncodeSlot(const SlotData& slot);

// Reads and checks the whole file: every string ends inside its field and the file, every count
// fits what follows, the sections come in their order, the header's offsets lie inside their
// buffers. False with a short reason (ASCII) when anything does not fit; out is then partial.
bool DecodeSlot(std::span<const std::byte> data, SlotData* out, std::string* why = nullptr);

// The slot as text, one line per record (the dump of the save tool).
std::string DescribeSlot(const SlotData& slot);
