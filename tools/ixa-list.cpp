// ixa-list: writes a gallery list file ("cglist%02d.dat", "hmlist%02d.dat") from a text
// description (UTF-8; names are stored in Shift-JIS).
//   ixa-list DESCRIPTION.txt OUT.dat
// A description line is "cg NAME GROUP" (a picture of the CG gallery; the pictures of a group
// follow each other) or "hm NAME SCENE" (a scene of the replay, in slot order); '#' comments.
#include <cstdio>
#include <string>
#include <vector>

#include "FileIo.h"
#include "ListEncode.h"
#include "platform/TextCodec.h"

namespace {
int Fail(const std::string& msg) {
    std::fprintf(stderr, "ixa-list: %s\n", msg.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) return Fail("usage: ixa-list DESCRIPTION.txt OUT.dat");
    auto in = tools::ReadFileBytes(args[0]);
    if (!in) return Fail("cannot read " + args[0]);
    const std::string text = platform::Utf8ToCp932(std::string_view(reinterpret_cast<const char*>(in->data()), in->size()));
    tools::ListDescription list;
    std::string error;
    if (!tools::ParseListDescription(text, list, error)) return Fail(args[0] + ": " + error);
    if (!tools::WriteFileBytes(args[1], tools::EncodeListDescription(list))) return Fail("cannot write " + args[1]);
    return 0;
}
