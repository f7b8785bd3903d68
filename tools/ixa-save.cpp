// ixa-save: shows what a save slot file holds.
//   ixa-save dump FILE
// prints the header and every section, one line per record (texts converted from Shift-JIS to
// UTF-8); a file that does not read as a slot is an error naming where it stops fitting.
#include <cstdio>
#include <string>
#include <string_view>

#include "FileIo.h"
#include "platform/TextCodec.h"
#include "savedata/SlotFile.h"

namespace {

int Fail(const std::string& msg) {
    std::fprintf(stderr, "ixa-save: %s\n", msg.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "dump") return Fail("usage: ixa-save dump FILE");
    auto bytes = tools::ReadFileBytes(argv[2]);
    if (!bytes) return Fail(std::string("cannot read ") + argv[2]);
    SlotData slot;
    std::string why;
    if (!DecodeSlot(*bytes, &slot, &why)) return Fail(std::string(argv[2]) + ": not a readable slot: " + why);
    const std::string text = platform::Cp932ToUtf8(DescribeSlot(slot));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
