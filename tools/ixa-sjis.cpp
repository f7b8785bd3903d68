// ixa-sjis: turns a UTF-8 text file with LF (or CR LF) line ends into the Shift-JIS text with
// CR LF line ends that scripts are read as.
//   ixa-sjis IN OUT
// A character that has no Shift-JIS form is an error (with its line number): nothing is
// written then, so a build never packs a script with '?' in place of a character.
#include <cstdio>
#include <string>
#include <string_view>

#include "FileIo.h"
#include "platform/TextCodec.h"

namespace {

int Fail(const std::string& msg) {
    std::fprintf(stderr, "ixa-sjis: %s\n", msg.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: ixa-sjis IN OUT");
    auto in = tools::ReadFileBytes(argv[1]);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    std::string_view text(reinterpret_cast<const char*>(in->data()), in->size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    std::string out;
    size_t lineNo = 1;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string sjis = platform::Utf8ToCp932(line);
        if (platform::Cp932ToUtf8(sjis) != line)
            return Fail(std::string(argv[1]) + ":" + std::to_string(lineNo) + ": a character has no Shift-JIS form");
        out += sjis;
        if (end == std::string_view::npos) {
            out += "\r\n";
            break;
        }
        out += "\r\n";
        text.remove_prefix(end + 1);
        ++lineNo;
    }
    if (!tools::WriteFileBytes(argv[2], std::as_bytes(std::span(out.data(), out.size()))))
        return Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
