// ixa-img: writes and reads the engine's graphic files.
//   ixa-img encode --format CODE IN.png OUT [options]
//     CODE 8 | 24 | -8 | 32 | rule | cmp | 1 | 3 | 2
//     --top-down         8 and 24: rows stored top-down
//     --inner CODE       cmp: the format packed (default 32)
//     --frames N         1 and 3: IN holds N frames one below the other (default 1)
//     --seq SEQS         1, 3 and 2: sequences "mode:i,i,...;mode:i,..." (1 and 3 default to one
//                        continuous sequence over all frames)
//     --size WxH         2: the picture size
//     --blocks BLOCKS    2: "x,y,w,h,key,sx,sy;..." each block cut from IN at (sx, sy)
//   ixa-img decode IN OUT.png
//     any graphic file (.cmp unpacked, .msk as a 1280x720 rule mask), decoded by the engine and
//     written as R, G, B, A; strips as their frames one below the other, part pictures as their
//     blocks one below the other at their positions.
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FileIo.h"
#include "HuffPack.h"
#include "ImageEncode.h"
#include "PngIo.h"
#include "graphics/AbmFormat.h"
#include "graphics/AbmParts.h"
#include "graphics/BmpDecode.h"
#include "graphics/FrameImage.h"
#include "graphics/RuleImage.h"
#include "graphics/engine/GrpFileRead.h"

namespace {

// Carries a one-line reason from the place where work stops up to main, which prints it to stderr
// and exits with 1. It does not derive from std::exception, so main needs a separate catch for it.
struct Failure {
    std::string message;
};

// Being noreturn lets Encode end on a call to this without a return statement.
[[noreturn]] void Fail(const std::string& m) { throw Failure{m}; }

// Splits s at sep and requires each item to be a whole int. An empty string gives an empty list
// and "1,,2" fails, but "1,2," passes as two numbers because getline yields no item after a final
// separator. Callers check the count and the ranges themselves.
std::vector<int> Numbers(const std::string& s, char sep) {
    std::vector<int> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, sep)) {
        if (item.empty()) Fail("empty number in \"" + s + "\"");
        size_t used = 0;
        int v = 0;
        // stoi throws both when there are no digits and when the value does not fit an int; both
        // become the same message. The Fail below stays outside the try, so its exception is not
        // swallowed here.
        try {
            v = std::stoi(item, &used);
        } catch (...) {
            Fail("not a number: " + item);
        }
        // stoi stops at the first character it cannot use: "12a" gives 12 with used = 2 of 3,
        // which is refused here.
        if (used != item.size()) Fail("not a number: " + item);
        out.push_back(v);
    }
    return out;
}

// Parses the --seq text: "0:0,1;2:" gives mode 0 with frames 0 and 1, then mode 2 with no frames.
// Mode must fit a byte and frame numbers 16 bits, the widths they are stored in.
std::vector<tools::SequenceSpec> Sequences(const std::string& s) {
    std::vector<tools::SequenceSpec> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ';')) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) Fail("sequence without mode: " + item);
        tools::SequenceSpec seq;
        const auto mode = Numbers(item.substr(0, colon), ',');
        if (mode.size() != 1 || mode[0] < 0 || mode[0] > 255) Fail("bad sequence mode: " + item);
        seq.mode = static_cast<uint8_t>(mode[0]);
        // A mode with nothing after its colon is accepted as a sequence without frames.
        if (colon + 1 < item.size())
            for (int f : Numbers(item.substr(colon + 1), ',')) {
                if (f < 0 || f > 65535) Fail("bad frame number in " + item);
                seq.frames.push_back(static_cast<uint16_t>(f));
            }
        out.push_back(std::move(seq));
    }
    return out;
}

// Cuts a w by h rectangle out of the R, G, B, A picture and returns it as tightly packed B, G, R,
// A rows, the channel order the encoders take. Encode also uses it on the full picture just for
// that reordering.
std::vector<uint8_t> Region(const tools::RgbaImage& img, int sx, int sy, int w, int h) {
    // The loops below index without further checks, so the rectangle has to be settled here.
    // Touching the edge is allowed: sx + w may equal img.w.
    if (sx < 0 || sy < 0 || w <= 0 || h <= 0 || sx + w > img.w || sy + h > img.h) Fail("region outside the picture");
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = img.rgba.data() + (static_cast<size_t>(sy + y) * img.w + sx + x) * 4;
            uint8_t* d = bgra.data() + (static_cast<size_t>(y) * w + x) * 4;
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    return bgra;
}

// A palette of the distinct colours (transparent pixels, when skipTransparent, take index 0).
void Palettize(const tools::RgbaImage& img, bool skipTransparent, std::vector<uint8_t>* palette,
               std::vector<uint8_t>* indices, std::vector<uint8_t>* alpha) {
    // Keyed by colour without alpha, so pixels that differ just in alpha share one entry. Entries
    // are numbered in order of first appearance.
    std::map<uint32_t, uint8_t> index;
    // 256 entries of four bytes, B, G, R and a zero; entries beyond the colours found stay black.
    palette->assign(1024, 0);
    const size_t n = static_cast<size_t>(img.w) * img.h;
    indices->resize(n);
    alpha->resize(n);
    for (size_t p = 0; p < n; ++p) {
        const uint8_t* s = img.rgba.data() + p * 4;
        (*alpha)[p] = s[3];
        // Skipped pixels use up no palette entry. Index 0 may also belong to the first visible
        // colour; the two stay apart because the indexed coding writes alpha 0 as a zero run and
        // drops the index.
        if (skipTransparent && s[3] == 0) {
            (*indices)[p] = 0;
            continue;
        }
        const uint32_t key = s[0] | s[1] << 8 | s[2] << 16;
        auto it = index.find(key);
        if (it == index.end()) {
            // Tested before inserting, so the 256th colour still gets index 255 and the 257th
            // stops the run before the number would wrap in a uint8_t.
            if (index.size() == 256) Fail("more than 256 colours; an 8-bit picture needs at most 256");
            const auto i = static_cast<uint8_t>(index.size());
            it = index.emplace(key, i).first;
            (*palette)[i * 4] = s[2];
            (*palette)[i * 4 + 1] = s[1];
            (*palette)[i * 4 + 2] = s[0];
        }
        (*indices)[p] = it->second;
    }
}

// Chooses the encoder by format code and turns the picture into what that encoder takes. Options
// are looked up by the branch that needs them, so one that does not apply to the format is
// ignored. opt is not const because operator[] is used to read it.
std::vector<std::byte> Encode(const std::string& code, const tools::RgbaImage& img,
                              std::map<std::string, std::string>& opt) {
    const bool topDown = opt.count("top-down") > 0;
    // Region delivers four channels; EncodeBmp24 drops the alpha while laying out the rows.
    if (code == "24") return tools::EncodeBmp24(img.w, img.h, Region(img, 0, 0, img.w, img.h), topDown);
    if (code == "32") return tools::EncodeAbm32(img.w, img.h, Region(img, 0, 0, img.w, img.h));
    if (code == "8" || code == "-8") {
        std::vector<uint8_t> palette, indices, alpha;
        Palettize(img, code == "-8", &palette, &indices, &alpha);
        // The fixed-size span views the vector without copying, which relies on Palettize having
        // made it exactly 1024 bytes.
        const std::span<const uint8_t, 1024> pal(palette.data(), 1024);
        return code == "8" ? tools::EncodeBmp8(img.w, img.h, indices, pal, topDown)
                           : tools::EncodeAbmIndexed(img.w, img.h, indices, alpha, pal);
    }
    if (code == "rule") {
        std::vector<uint8_t> grey(static_cast<size_t>(img.w) * img.h);
        for (size_t p = 0; p < grey.size(); ++p) {
            const uint8_t* s = img.rgba.data() + p * 4;
            // The weights add up to 256, so the shift by 8 keeps the full range: white gives 255 *
            // 256 >> 8 = 255, pure red 255 * 77 >> 8 = 76. Alpha plays no part.
            grey[p] = static_cast<uint8_t>((s[0] * 77 + s[1] * 150 + s[2] * 29) >> 8);
        }
        return tools::EncodeRuleImage(img.w, img.h, grey);
    }
    if (code == "cmp") {
        const std::string inner = opt.count("inner") ? opt["inner"] : "32";
        // Refusing cmp here also bounds the recursion below to one level. The inner format sees
        // the same options, so --frames or --blocks still apply to it.
        if (inner == "cmp") Fail("--inner cmp: a packed file holds a plain one");
        return tools::HuffPack(Encode(inner, img, opt));
    }
    if (code == "1" || code == "3") {
        // Text that is not a number makes stoi throw a standard exception, which main reports
        // through its second catch.
        const int frames = opt.count("frames") ? std::stoi(opt["frames"]) : 1;
        // The test for less than 1 comes first and keeps the remainder from dividing by zero. A
        // 720 row picture with 3 frames gives frames of 240 rows; 7 frames would be refused.
        if (frames < 1 || frames > 65535 || img.h % frames != 0) Fail("--frames must divide the picture's height");
        const int h = img.h / frames;
        std::vector<std::vector<uint8_t>> f;
        for (int i = 0; i < frames; ++i) f.push_back(Region(img, 0, i * h, img.w, h));
        std::vector<tools::SequenceSpec> seq;
        if (opt.count("seq")) {
            seq = Sequences(opt["seq"]);
        } else {
            // Without --seq, one sequence lists the frames in order and keeps the default mode of
            // SequenceSpec.
            seq.push_back({});
            for (int i = 0; i < frames; ++i) seq[0].frames.push_back(static_cast<uint16_t>(i));
        }
        // Sequences checks just the 16-bit range, so frame numbers are compared with the actual
        // frame count here, for the default sequence as well.
        for (const auto& s : seq)
            for (uint16_t x : s.frames)
                if (x >= frames) Fail("sequence frame " + std::to_string(x) + " beyond the frames");
        return tools::EncodeStrip(code == "1" ? 1 : 3, img.w, h, f, seq);
    }
    if (code == "2") {
        if (!opt.count("size") || !opt.count("blocks") || !opt.count("seq")) Fail("format 2 needs --size, --blocks and --seq");
        const auto size = Numbers(opt["size"], 'x');
        if (size.size() != 2 || size[0] <= 0 || size[1] <= 0) Fail("--size WxH");
        std::vector<tools::PartBlockSpec> blocks;
        std::stringstream ss(opt["blocks"]);
        std::string item;
        while (std::getline(ss, item, ';')) {
            const auto v = Numbers(item, ',');
            // w and h serve twice, as the block's size in the picture and as the size cut from IN.
            // "10,20,4,4,1,0,0" takes the 4x4 pixels at IN's top left corner and places them at
            // (10, 20) with key 1. Region checks the cut against IN.
            if (v.size() != 7 || v[4] < 0 || v[4] > 255) Fail("block \"" + item + "\": x,y,w,h,key,sx,sy");
            blocks.push_back({v[0], v[1], v[2], v[3], static_cast<uint8_t>(v[4]), Region(img, v[5], v[6], v[2], v[3])});
        }
        if (blocks.empty()) Fail("no blocks");
        return tools::EncodePartImage(size[0], size[1], blocks, Sequences(opt["seq"]));
    }
    Fail("unknown format " + code + " (8, 24, -8, 32, rule, cmp, 1, 3, 2)");
}

// Only s is lowered, so tail has to be given in lower case. The cast to unsigned char matters
// because tolower is undefined for negative values, which bytes of non-ASCII names can be.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

// Takes the file name's ending for .cmp and .msk and the header's format code for the rest. As a
// name has one ending, a rule image inside a .cmp is decoded as an ordinary picture, not as a
// mask.
tools::RgbaImage Decode(const std::string& path) {
    auto bytes = tools::ReadFileBytes(path);
    if (!bytes) Fail("cannot read " + path);
    std::vector<std::byte> file = std::move(*bytes);
    if (EndsWithNoCase(path, ".cmp")) {
        std::vector<std::byte> plain;
        if (!UnpackGraphic(file, &plain)) Fail("malformed packed file: " + path);
        file = std::move(plain);
    }
    // Read from the unpacked bytes, and before file is moved into the frame image below; the last
    // error message still needs its format code.
    const auto h = ReadAbmHeader(file);
    if (!h) Fail("not a graphic file: " + path);
    tools::RgbaImage out;
    if (EndsWithNoCase(path, ".msk")) {
        // The offset is compared with the file size before the subtraction, since the unsigned
        // difference would wrap if offBits were larger. DecodeRuleImage runs after the rows are
        // known to fit.
        if (h->format != ABM_PAL8 || !AbmSizeOk(h->width, h->rows()) || h->offBits > file.size() ||
            file.size() - h->offBits < BmpRowsLength(*h, 1))
            Fail("malformed rule image: " + path);
        // The mask has this fixed size whatever the dimensions in the header.
        std::vector<uint8_t> mask(1280 * 720);
        DecodeRuleImage(file, *h, mask.data(), 1280, 720);
        out.w = 1280;
        out.h = 720;
        out.rgba.resize(mask.size() * 4);
        for (size_t p = 0; p < mask.size(); ++p) {
            // The mask value goes into all three colour channels with full alpha, so the PNG shows
            // it as plain grey.
            out.rgba[p * 4] = out.rgba[p * 4 + 1] = out.rgba[p * 4 + 2] = mask[p];
            out.rgba[p * 4 + 3] = 255;
        }
        return out;
    }
    if (h->format == ABM_PARTS) {
        AbmPartImage parts;
        if (!DecodeAbmParts(file, parts) || !AbmSizeOk(h->width, h->rows())) Fail("malformed part picture: " + path);
        const int ph = static_cast<int>(h->rows());
        out.w = h->width;
        // Each block gets a panel of the full picture height. With ph = 100 and 3 blocks the
        // output is 300 rows, and row 5 of the picture for block 2 lands on row 205.
        out.h = ph * parts.blockCount;
        // The zero fill leaves the parts of a panel outside its block transparent.
        out.rgba.assign(static_cast<size_t>(out.w) * out.h * 4, 0);
        for (size_t i = 0; i < parts.blocks.size(); ++i) {
            const AbmBlock& blk = parts.blocks[i];
            for (int y = 0; y < blk.rect.h; ++y)
                for (int x = 0; x < blk.rect.w; ++x) {
                    const int ox = blk.rect.x + x, oy = blk.rect.y + y;
                    // Clipping tests oy against ph, not out.h; otherwise a block reaching past the
                    // bottom would be drawn into the next block's panel.
                    if (ox < 0 || oy < 0 || ox >= out.w || oy >= ph) continue;
                    const uint8_t* s = blk.pixels.data() + (static_cast<size_t>(y) * blk.rect.w + x) * 4;
                    uint8_t* d = out.rgba.data() + ((static_cast<size_t>(i) * ph + oy) * out.w + ox) * 4;
                    d[0] = s[2];
                    d[1] = s[1];
                    d[2] = s[0];
                    d[3] = s[3];
                }
        }
        return out;
    }
    CFrameImage img;
    if (!img.Decode(std::move(file))) Fail("malformed graphic file: " + path);
    // A reference into img, so img has to live until the pixels are copied into out.
    const CBuffer& b = img.m_Image;
    // A decode can succeed and still leave no picture; that is reported with the format code
    // instead of writing an empty PNG.
    if (b.Width() == 0) Fail("format " + std::to_string(h->format) + " holds nothing to decode: " + path);
    out.w = b.Width();
    out.h = b.Height();
    out.rgba = tools::SwapRedBlue(std::span<const uint8_t>(b.Pixels(), static_cast<size_t>(out.w) * out.h * 4));
    return out;
}

}  // namespace

// Runs one of the two commands and returns 0 on success or 1 after printing a message. A decode
// call without exactly two file names falls through to the general usage text.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "decode") {
            std::string err;
            // Decode runs first, as an argument of WritePng, so a malformed input stops the run
            // before the output is touched.
            if (!tools::WritePng(args[2], Decode(args[1]), &err)) Fail(err);
            return 0;
        }
        if (args.empty() || args[0] != "encode") Fail("usage: ixa-img encode --format CODE IN.png OUT [options] | decode IN OUT.png");
        std::map<std::string, std::string> opt;
        std::vector<std::string> files;
        // Options and the two file names may come in any order, and a repeated option keeps its
        // last value. Names are stored unchecked.
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--top-down") {
                opt["top-down"] = "1";
            } else if (args[i].rfind("--", 0) == 0) {
                // The next argument is taken as the value whatever it looks like, which is how
                // "--format -8" works. --top-down is handled earlier because it takes none.
                if (i + 1 >= args.size()) Fail("option " + args[i] + " needs a value");
                opt[args[i].substr(2)] = args[i + 1];
                ++i;
            } else {
                files.push_back(args[i]);
            }
        }
        if (!opt.count("format") || files.size() != 2) Fail("usage: ixa-img encode --format CODE IN.png OUT [options]");
        std::string err;
        auto img = tools::ReadPng(files[0], &err);
        if (!img) Fail(err);
        // The output is complete in memory before the file is written, so a failed encode leaves
        // an existing OUT alone.
        const auto out = Encode(opt["format"], *img, opt);
        if (!tools::WriteFileBytes(files[1], out)) Fail("cannot write " + files[1]);
        return 0;
    } catch (const Failure& f) {
        std::fprintf(stderr, "ixa-img: %s\n", f.message.c_str());
        return 1;
    } catch (const std::exception& e) {
        // Reached for exceptions of the standard library, such as stoi refusing the --frames
        // value.
        std::fprintf(stderr, "ixa-img: %s\n", e.what());
        return 1;
    }
}
