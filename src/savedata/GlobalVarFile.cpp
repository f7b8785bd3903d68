/*
 * Turns the list of global variables into the bytes of global.dat and back. Encoding lays each
 * record out as a shifted name, a type word and a value whose form depends on the type, then
 * closes the list with the end word. Decoding follows the same layout with one cursor and gives
 * nullopt at the first thing that does not fit, so a caller never gets part of a list.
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
        // A 2-byte name takes one word with its terminator, a 3-byte name takes two, the second
        // all zero. DecodeGlobalVars works out the same size, so both must change together.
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

std::optional<std::vector<GlobalVarRecord>> DecodeGlobalVars(std::span<const std::byte> data) {
    std::vector<GlobalVarRecord> out;
    SaveWordReader r(data);
    const unsigned char terminator = static_cast<unsigned char>(0u - kGlobalNameShift);
    for (;;) {
        uint32_t word = 0;
        if (!r.PeekWord(&word)) return std::nullopt;  // the end word is missing
        if (word == kGlobalEndWord) {
            // Cannot fail: PeekWord has just found four bytes here.
            r.SeekTo(r.Pos() + 4);
            if (!r.OnlyBlockPaddingLeft(kGlobalBlockSize)) return std::nullopt;
            return out;
        }
        GlobalVarRecord rec;
        const size_t start = r.Pos();
        size_t end = start;
        while (end < r.Size() && r.ByteAt(end) != terminator) ++end;
        if (end >= r.Size()) return std::nullopt;
        // Undoes the shift: a stored 0x04 becomes 0x41, 'A'.
        for (size_t i = start; i < end; ++i) rec.name.push_back(static_cast<char>(r.ByteAt(i) + kGlobalNameShift));
        if (!HasNoControlByte(rec.name)) return std::nullopt;
        const size_t fieldEnd = start + (end - start + 5) / 4 * 4;
        if (!r.SeekTo(fieldEnd) || !r.ZeroBetween(end + 1, fieldEnd)) return std::nullopt;
        uint32_t type = 0;
        if (!r.GetWord(&type)) return std::nullopt;
        rec.type = static_cast<char>(type & 0xFF);
        // The word must be its low byte sign-extended: 0x25 passes as '%', 0x125 does not.
        if (type != static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(rec.type)))) return std::nullopt;
        uint32_t v = 0;
        switch (rec.type) {
            case '%':
                if (!r.GetWord(&v)) return std::nullopt;
                rec.intValue = static_cast<int32_t>(v);
                break;
            case '!':
                if (!r.GetWord(&v)) return std::nullopt;
                rec.floatValue = std::bit_cast<float>(v);
                break;
            case '$':
                if (!r.GetString(&rec.text)) return std::nullopt;
                break;
            default:
                continue;  // a record of another type adds nothing
        }
        out.push_back(std::move(rec));
    }
}
