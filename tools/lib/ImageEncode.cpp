/*
 * Builds graphic files in memory from raw pixels or palette indices. An encoder starts with the
 * headers, appends palette, tables and pixel data, and finally patches in the sizes and offsets
 * known by then. Plain bitmaps get padded rows, while pictures with alpha go through a run coding
 * shared by the single pictures, strips and part pictures. Pixels come in as B, G, R, A with the
 * top row first.
 */
#include "ImageEncode.h"

#include <algorithm>
#include <cstring>

namespace tools {

namespace {

void Put8(std::vector<std::byte>& v, unsigned x) { v.push_back(static_cast<std::byte>(x & 0xFF)); }
void Put16(std::vector<std::byte>& v, unsigned x) {
    Put8(v, x);
    Put8(v, x >> 8);
}
void Put32(std::vector<std::byte>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
// Overwrites four bytes already present, low byte first; the Put functions append instead.
void Set32(std::vector<std::byte>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::byte>((x >> (8 * i)) & 0xFF);
}
void PutBytes(std::vector<std::byte>& v, std::span<const uint8_t> b) {
    for (uint8_t x : b) Put8(v, x);
}
void PutBytes(std::vector<std::byte>& v, std::span<const std::byte> b) { v.insert(v.end(), b.begin(), b.end()); }

// BITMAPINFOHEADER; format is the signed format code stored in the low byte of biBitCount.
void PutInfoHeader(std::vector<std::byte>& v, int32_t w, int32_t h, int format, uint32_t colours) {
    Put32(v, 40);
    Put32(v, static_cast<uint32_t>(w));
    Put32(v, static_cast<uint32_t>(h));
    Put16(v, 1);
    // The detour through int8_t and uint8_t keeps a negative code in the low byte: -8 is stored as
    // 0xF8 with a zero high byte, not as 0xFFF8.
    Put16(v, static_cast<uint8_t>(static_cast<int8_t>(format)));
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 2835);
    Put32(v, 2835);
    Put32(v, colours);
    Put32(v, 0);
}

// Both headers; bfOffBits and bfSize are set by Finish.
std::vector<std::byte> Headers(int32_t w, int32_t h, int format, uint32_t colours) {
    std::vector<std::byte> v;
    Put8(v, 'B');
    Put8(v, 'M');
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    PutInfoHeader(v, w, h, format, colours);
    return v;
}

// Has to come after the last append, because the file size is taken from the vector.
void Finish(std::vector<std::byte>& v, uint32_t offBits) {
    Set32(v, 2, static_cast<uint32_t>(v.size()));
    Set32(v, 10, offBits);
}

// Collects the coded stream as three kinds of token: 00 n for n zeros, FF n followed by n literal
// bytes, and a code byte with one value. Zeros and literals are never pending together, since
// adding to one flushes the other, so the stream keeps the order of the calls.
class RunWriter {
public:
    explicit RunWriter(std::vector<std::byte>& out) : m_out(out) {}
    void Literal(uint8_t b) {
        FlushZero();
        m_lit.push_back(b);
    }
    void Zero(size_t n = 1) {
        FlushLiteral();
        m_zero += n;
    }
    bool LiteralOpen() const { return !m_lit.empty(); }
    bool ZeroOpen() const { return m_zero > 0; }
    void Single(uint8_t code, uint8_t value) {
        Flush();
        Put8(m_out, code);
        Put8(m_out, value);
    }
    void Flush() {
        FlushZero();
        FlushLiteral();
    }

private:
    void FlushZero() {
        // The count is one byte, so long runs are split: 600 zeros become runs of 255, 255 and 90.
        while (m_zero > 0) {
            const size_t n = std::min<size_t>(m_zero, 255);
            Put8(m_out, 0x00);
            Put8(m_out, static_cast<unsigned>(n));
            m_zero -= n;
        }
    }
    void FlushLiteral() {
        for (size_t at = 0; at < m_lit.size(); at += 255) {
            const size_t n = std::min<size_t>(m_lit.size() - at, 255);
            Put8(m_out, 0xFF);
            Put8(m_out, static_cast<unsigned>(n));
            PutBytes(m_out, std::span(m_lit).subspan(at, n));
        }
        m_lit.clear();
    }
    std::vector<std::byte>& m_out;
    std::vector<uint8_t> m_lit;
    size_t m_zero = 0;
};

// Lays out bitmap rows padded with zeros to a multiple of four bytes: 3 pixels of 3 bytes take 12,
// not 9. Rows are reversed unless topDown is set. dropAlpha reads four bytes per pixel and keeps
// three, so it goes with bpp 3; otherwise a pixel is one byte.
std::vector<uint8_t> Rows(int32_t w, int32_t h, unsigned bpp, std::span<const uint8_t> top, bool topDown,
                          bool dropAlpha) {
    const size_t stride = (static_cast<size_t>(w) * bpp + 3) & ~size_t{3};
    std::vector<uint8_t> rows(stride * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* o = rows.data() + stride * static_cast<size_t>(topDown ? y : h - 1 - y);
        for (int32_t x = 0; x < w; ++x) {
            const size_t p = static_cast<size_t>(y) * w + x;
            if (dropAlpha)
                std::memcpy(o + x * 3, top.data() + p * 4, 3);
            else
                o[x] = top[p];
        }
    }
    return rows;
}

}  // namespace

// Codes blue and green as plain values and lets the token that carries red tell the alpha. The
// pixel 10, 0, 30 with alpha 128 becomes FF 02 0A 00 80 1E: two literals, then the alpha as code
// with red as its value.
std::vector<std::byte> EncodeChannelCoding(std::span<const uint8_t> bgra) {
    std::vector<std::byte> out;
    RunWriter w(out);
    for (size_t p = 0; p + 3 < bgra.size(); p += 4) {
        const uint8_t a = bgra[p + 3];
        // A fully transparent pixel is three zeros, so its colour is lost.
        if (a == 0) {
            w.Zero(3);
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            const uint8_t c = bgra[p + k];
            // A zero joins an open literal run, where it costs one byte; closing the run for it
            // would cost a two-byte token.
            if (c == 0 && !w.LiteralOpen())
                w.Zero();
            else
                w.Literal(c);
        }
        // Opaque red is a literal even when it is 0, because a zero in this place stands for alpha
        // 0. The other alphas are 1 to 254 and cannot be mistaken for the run codes 00 and FF.
        if (a == 255)
            w.Literal(bgra[p + 2]);
        else
            w.Single(a, bgra[p + 2]);
    }
    w.Flush();
    return out;
}

// One step per pixel, with the token telling the alpha as in the channel coding. Alphas 0, 0, 255
// with last index 7 give 00 02 FF 01 07. An opaque index 0 stays a literal, and the shorter span
// sets the end.
std::vector<std::byte> EncodeIndexCoding(std::span<const uint8_t> indices, std::span<const uint8_t> alpha) {
    std::vector<std::byte> out;
    RunWriter w(out);
    for (size_t p = 0; p < indices.size() && p < alpha.size(); ++p) {
        if (alpha[p] == 0)
            w.Zero();
        else if (alpha[p] == 255)
            w.Literal(indices[p]);
        else
            w.Single(alpha[p], indices[p]);
    }
    w.Flush();
    return out;
}

std::vector<std::byte> EncodeBmp8(int32_t w, int32_t h, std::span<const uint8_t> indices,
                                  std::span<const uint8_t, 1024> palette, bool topDown) {
    // A negative height marks top-down rows and has to agree with the flag passed to Rows.
    auto v = Headers(w, topDown ? -h : h, 8, 256);
    PutBytes(v, palette);
    PutBytes(v, Rows(w, h, 1, indices, topDown, false));
    // 14 and 40 bytes of headers plus the 1024 byte palette; without a palette the pixels start at
    // 54.
    Finish(v, 1078);
    return v;
}

std::vector<std::byte> EncodeBmp24(int32_t w, int32_t h, std::span<const uint8_t> bgra, bool topDown) {
    auto v = Headers(w, topDown ? -h : h, 24, 0);
    PutBytes(v, Rows(w, h, 3, bgra, topDown, true));
    Finish(v, 54);
    return v;
}

std::vector<std::byte> EncodeAbm32(int32_t w, int32_t h, std::span<const uint8_t> bgra) {
    auto v = Headers(w, h, 32, 0);
    PutBytes(v, EncodeChannelCoding(bgra));
    Finish(v, 54);
    return v;
}

std::vector<std::byte> EncodeAbmIndexed(int32_t w, int32_t h, std::span<const uint8_t> indices,
                                        std::span<const uint8_t> alpha, std::span<const uint8_t, 1024> palette) {
    auto v = Headers(w, h, -8, 256);
    PutBytes(v, palette);
    PutBytes(v, EncodeIndexCoding(indices, alpha));
    Finish(v, 1078);
    return v;
}

// A sequence takes four bytes plus two for each frame number, so three frames make 10 bytes.
std::vector<std::byte> EncodeSequenceTable(const std::vector<SequenceSpec>& sequences) {
    std::vector<std::byte> v;
    for (const auto& s : sequences) {
        Put8(v, 0);
        Put8(v, s.mode);
        Put16(v, static_cast<unsigned>(s.frames.size()));
        for (uint16_t f : s.frames) Put16(v, f);
    }
    return v;
}

namespace {

// Header, S, F, L, the offsets (patched) and the table; then the F payloads.
std::vector<std::byte> FramedFile(int format, int32_t w, int32_t h, size_t sCount,
                                  const std::vector<std::vector<std::byte>>& payloads,
                                  const std::vector<SequenceSpec>& sequences) {
    auto v = Headers(w, h, format, 0);
    const auto table = EncodeSequenceTable(sequences);
    Put16(v, 0);
    Put16(v, static_cast<unsigned>(sCount));
    Put16(v, static_cast<unsigned>(payloads.size()));
    Put16(v, 0);
    Put32(v, static_cast<uint32_t>(table.size()));
    // Remembers where the offsets go, as payload positions are not known until the table is in
    // place. This is 54 + 12 = 66; two payloads and a 10 byte table put the first payload at 84.
    const size_t offsetsAt = v.size();
    for (size_t i = 0; i < payloads.size(); ++i) Put32(v, 0);
    PutBytes(v, table);
    const uint32_t dataStart = static_cast<uint32_t>(v.size());
    for (size_t i = 0; i < payloads.size(); ++i) {
        // Offsets count from the start of the file, and this has to run before the payload is
        // appended.
        Set32(v, offsetsAt + 4 * i, static_cast<uint32_t>(v.size()));
        PutBytes(v, payloads[i]);
    }
    Finish(v, dataStart);
    return v;
}

}  // namespace

std::vector<std::byte> EncodeStrip(int format, int32_t w, int32_t h, const std::vector<std::vector<uint8_t>>& frames,
                                   const std::vector<SequenceSpec>& sequences) {
    std::vector<std::vector<std::byte>> payloads;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Format 1 stores its first frame as bare B, G, R without alpha or row padding; the
        // remaining frames, and all frames of format 3, use the channel coding.
        if (i == 0 && format == 1) {
            std::vector<std::byte> raw;
            for (size_t p = 0; p + 3 < frames[0].size(); p += 4)
                for (int k = 0; k < 3; ++k) Put8(raw, frames[0][p + k]);
            payloads.push_back(std::move(raw));
        } else {
            payloads.push_back(EncodeChannelCoding(frames[i]));
        }
    }
    return FramedFile(format, w, h, sequences.size(), payloads, sequences);
}

std::vector<std::byte> EncodePartImage(int32_t w, int32_t h, const std::vector<PartBlockSpec>& blocks,
                                       const std::vector<SequenceSpec>& sequences) {
    std::vector<std::vector<std::byte>> payloads;
    size_t parts = blocks.empty() ? 0 : 1;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        // Counts runs of neighbouring blocks with the same key, not distinct keys: 1, 1, 2, 1
        // makes three parts.
        if (i > 0 && b.key != blocks[i - 1].key) ++parts;
        // A record is 17 bytes of position, size and key, followed by the coded pixels.
        std::vector<std::byte> rec;
        Put32(rec, static_cast<uint32_t>(b.x));
        Put32(rec, static_cast<uint32_t>(b.y));
        Put32(rec, static_cast<uint32_t>(b.w));
        Put32(rec, static_cast<uint32_t>(b.h));
        Put8(rec, b.key);
        PutBytes(rec, EncodeChannelCoding(b.bgra));
        payloads.push_back(std::move(rec));
    }
    return FramedFile(2, w, h, parts, payloads, sequences);
}

// Entry i is grey level i, so a rule value can be stored directly as its palette index. The fourth
// byte stays zero.
std::vector<uint8_t> GreyPalette() {
    std::vector<uint8_t> p(1024);
    for (int i = 0; i < 256; ++i) p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = static_cast<uint8_t>(i);
    return p;
}

std::vector<std::byte> EncodeRuleImage(int32_t w, int32_t h, std::span<const uint8_t> values) {
    const auto grey = GreyPalette();
    return EncodeBmp8(w, h, values, std::span<const uint8_t, 1024>(grey.data(), 1024));
}

// The same layout as an 8-bit bitmap without the 14 byte file header, so there is no size or
// offset to patch. The negative height matches the top-down rows.
std::vector<std::byte> EncodePackedDib8(int32_t w, int32_t h, std::span<const uint8_t> indices,
                                        std::span<const uint8_t, 1024> palette) {
    std::vector<std::byte> v;
    PutInfoHeader(v, w, -h, 8, 256);
    PutBytes(v, palette);
    PutBytes(v, Rows(w, h, 1, indices, true, false));
    return v;
}

}  // namespace tools
