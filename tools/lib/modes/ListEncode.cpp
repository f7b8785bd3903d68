/*
 * Turns a text description of a gallery list into the binary list file, in two steps that meet in
 * ListDescription. The parser checks each line and files its record under pictures or scenes; the
 * encoder then picks the layout by the replay flag. Both layouts are fixed-size records followed
 * by a trailer at the very end. The buffers start zeroed, so bytes that no setter writes stay 0.
 */
#include "ListEncode.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/FilePath.h"

namespace tools {
namespace {

// Stores the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. The
// caller must have sized out to hold at + 4 bytes.
void Set32(std::vector<std::byte>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}

// Copies at most kListNameSize - 1 bytes, so the zeroed buffer keeps a 0 after the name; a longer
// name is cut.
void SetName(std::vector<std::byte>& out, size_t at, std::string_view name) {
    std::memcpy(out.data() + at, name.data(), std::min(name.size(), kListNameSize - 1));
}

// The words are views into the text behind line and live no longer than it. A '\r' counts as a
// blank, so CRLF text parses the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > from) words.push_back(line.substr(from, i - from));
    }
    return words;
}

}  // namespace

std::vector<std::byte> EncodeCGList(std::span<const CGListEntry> entries) {
    std::vector<std::byte> out(entries.size() * kListRecordSize + 8);
    uint32_t runs = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = i * kListRecordSize;
        SetName(out, at, entries[i].name);
        Set32(out, at + 36, static_cast<uint32_t>(entries[i].group));
        // Counts runs of equal neighbours, not distinct groups: groups 1, 1, 2, 1 give 3.
        if (i == 0 || entries[i - 1].group != entries[i].group) ++runs;
    }
    Set32(out, out.size() - 8, static_cast<uint32_t>(entries.size()));
    Set32(out, out.size() - 4, runs);
    return out;
}

std::vector<std::byte> EncodeHmList(std::span<const HmListEntry> entries) {
    std::vector<std::byte> out(entries.size() * kListRecordSize + 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = i * kListRecordSize;
        SetName(out, at, entries[i].name);
        Set32(out, at + 44, static_cast<uint32_t>(entries[i].sceneId));
    }
    Set32(out, out.size() - 4, static_cast<uint32_t>(entries.size()));
    return out;
}

bool ParseListDescription(std::string_view text, ListDescription& out, std::string& error) {
    // On a fault, out keeps the records read before the bad line, so its contents count only when
    // the result is true.
    out = {};
    bool kindKnown = false;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto words = Words(line);
        if (words.empty()) continue;
        auto fail = [&](const char* what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (words.size() != 3 || (words[0] != "cg" && words[0] != "hm")) return fail("expected \"cg NAME GROUP\" or \"hm NAME SCENE\"");
        const bool replay = words[0] == "hm";
        if (kindKnown && replay != out.replay) return fail("a list holds records of one kind");
        kindKnown = true;
        out.replay = replay;
        const std::string_view name = words[1];
        if (name.size() >= kListNameSize || !platform::IsBareFileName(name)) return fail("the name is not a bare file name of at most 31 bytes");
        int32_t number = 0;
        const auto [end, ec] = std::from_chars(words[2].data(), words[2].data() + words[2].size(), number);
        // from_chars stops at the first character that is no digit, so "12x" yields 12 and only
        // the end test rejects it; a value beyond 32 bits is reported in ec.
        if (ec != std::errc{} || end != words[2].data() + words[2].size()) return fail("the number is not an integer");
        if (replay) {
            // Tested before adding: the 255th scene is accepted, the 256th fails.
            if (out.scenes.size() == 255) return fail("a replay list holds at most 255 scenes");
            out.scenes.push_back({std::string(name), 0, number});
        } else {
            out.pictures.push_back({std::string(name), 0, number});
        }
    }
    if (!kindKnown) {
        error = "the description holds no record";
        return false;
    }
    return true;
}

std::vector<std::byte> EncodeListDescription(const ListDescription& list) {
    return list.replay ? EncodeHmList(list.scenes) : EncodeCGList(list.pictures);
}

}  // namespace tools
