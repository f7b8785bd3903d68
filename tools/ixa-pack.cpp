// ixa-pack: writes and reads packed files (.cmp graphics, .scr scripts).
//   ixa-pack pack IN OUT       Huffman code from the byte histogram
//   ixa-pack unpack IN OUT     unpacked by the engine's own decoder
#include <cstdio>
#include <string>
#include <vector>

#include "FileIo.h"
#include "HuffPack.h"
#include "graphics/engine/HuffDecode.h"

namespace {
int Fail(const std::string& msg) {
    std::fprintf(stderr, "ixa-pack: %s\n", msg.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 3 || (args[0] != "pack" && args[0] != "unpack"))
        return Fail("usage: ixa-pack pack IN OUT | unpack IN OUT");
    auto in = tools::ReadFileBytes(args[1]);
    if (!in) return Fail("cannot read " + args[1]);
    std::vector<std::byte> out;
    if (args[0] == "pack") {
        out = tools::HuffPack(*in);
    } else {
        uint32_t n = HuffDeclaredLength(*in);
        if (in->size() < 4) return Fail("not a packed file: " + args[1]);
        if (n > (1u << 30)) return Fail("declared length too large: " + std::to_string(n));
        out.resize(n);
        if (n > 0 && HuffDecode(*in, out) != n) return Fail("malformed packed file: " + args[1]);
    }
    if (!tools::WriteFileBytes(args[2], out)) return Fail("cannot write " + args[2]);
    return 0;
}
