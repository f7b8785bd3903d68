/*
 * Turns global variable records into a run of 32-bit words and back. A record is its shifted name
 * with terminator, padded to whole words, then a type word, then a value whose form the type
 * decides. The encoder closes the run with the end word, and the decoder looks for that word only
 * where a record would start. Both sides must agree on the name shift, the padding rule and the
 * value forms.
 */
#include "savedata/GlobalVarFile.h"

#include <bit>
#include <cstring>

#include "savedata/SaveWords.h"

std::vector<std::byte> EncodeGlobalVars(std::span<const GlobalVarRecord> records) {
    SaveWordWriter w;
    std::vector<unsigned char> name;
    for (const auto& r : records) {
        name.clear();
        for (char c : r.name) name.push_back(static_cast<unsigned char>(static_cast<unsigned char>(c) - kGlobalNameShift));
        name.push_back(static_cast<unsigned char>(0u - kGlobalNameShift));
        // A 2-byte name takes (2 + 5) / 4 = 1 word, a 3-byte name (3 + 5) / 4 = 2, so a padding
        // byte follows the terminator. DecodeGlobalVars skips by the same formula; changing one
        // side alone misplaces the type word.
        w.PutPadded(name, (r.name.size() + 5) / 4);
        w.PutWord(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(r.type))));
        switch (r.type) {
            case '%': w.PutWord(static_cast<uint32_t>(r.intValue)); break;
            case '!': w.PutWord(std::bit_cast<uint32_t>(r.floatValue)); break;
            case '$': w.PutString(r.text); break;
            default: break;
        }
    }
    w.PutWord(kGlobalEndWord);
    return w.Bytes();
}

std::vector<GlobalVarRecord> DecodeGlobalVars(std::span<const std::byte> data) {
    std::vector<GlobalVarRecord> out;
    SaveWordReader r(data);
    const unsigned char terminator = static_cast<unsigned char>(0u - kGlobalNameShift);
    for (;;) {
        uint32_t word = 0;
        // Peeked, not taken: when it is not the end word, these bytes are the start of the name.
        if (!r.PeekWord(&word) || word == kGlobalEndWord) break;
        GlobalVarRecord rec;
        size_t start = r.Pos();
        size_t end = start;
        while (end < r.Size() && r.ByteAt(end) != terminator) ++end;
        if (end >= r.Size()) break;
        for (size_t i = start; i < end; ++i) rec.name.push_back(static_cast<char>(r.ByteAt(i) + kGlobalNameShift));
        if (!r.SeekTo(start + (end - start + 5) / 4 * 4)) break;
        uint32_t type = 0;
        if (!r.GetWord(&type)) break;
        rec.type = static_cast<char>(type & 0xFF);
        if (rec.type == '%') {
            uint32_t v = 0;
            if (!r.GetWord(&v)) break;
            rec.intValue = static_cast<int32_t>(v);
        } else if (rec.type == '!') {
            uint32_t v = 0;
            if (!r.GetWord(&v)) break;
            rec.floatValue = std::bit_cast<float>(v);
        } else if (rec.type == '$') {
            if (!r.GetString(&rec.text)) break;
        } else {
            continue;  // a record of another type adds nothing
        }
        out.push_back(std::move(rec));
    }
    return out;
}
