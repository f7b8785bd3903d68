/*
 * Converts text between CP932 and UTF-8 through iconv, opening and closing a descriptor within
 * each call, so no state carries over between calls. The two plain directions share one loop that
 * writes '?' for what fails; the dropping variant feeds iconv single characters, so a failure
 * costs just that character.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>

#include "platform/Sjis.h"

namespace platform {

namespace {

// Converts with one iconv descriptor per call; unconvertible input becomes '?'.
std::string Convert(const char* to, const char* from, std::string_view in, size_t leadWidth) {
    iconv_t cd = iconv_open(to, from);
    // Without a converter the input comes back unchanged, still in its source encoding.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.resize(in.size() * 3 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            // Growing may move the buffer, so dst is rebuilt from the bytes already written: size
            // 10 with 1 left gives used 9, then size 20 with 11 left.
            size_t used = out.size() - dstLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: skip one unit of input and write '?'.
        size_t skip = 1;
        // A CP932 pair is skipped whole, so its second byte is not read as a character of its own.
        if (leadWidth == 2 && IsCp932Lead(static_cast<unsigned char>(*src)) && srcLeft >= 2) skip = 2;
        src += skip;
        srcLeft -= skip;
        if (dstLeft == 0) {
            size_t used = out.size();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        *dst++ = '?';
        --dstLeft;
    }
    out.resize(out.size() - dstLeft);
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Utf8ToCp932Dropping(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        // One character at a time: its length from the lead byte.
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The top bits give the length: 0xE3 >> 4 is 14, so 3 bytes. A stray continuation byte
        // such as 0x80 gives 0 and is stepped over alone.
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > utf8.size()) {
            ++i;
            continue;
        }
        char in[4];
        char res[8];
        for (size_t k = 0; k < n; ++k) in[k] = utf8[i + k];
        char* src = in;
        size_t srcLeft = n;
        char* dst = res;
        size_t dstLeft = sizeof res;
        // Puts the descriptor back in its initial state, so a failed character cannot affect the
        // next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0)
            out.append(res, sizeof res - dstLeft);
        i += n;
    }
    iconv_close(cd);
    return out;
}

std::string Cp932ToUtf8(std::string_view sjis) { return Convert("UTF-8", "CP932", sjis, 2); }
std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, 1); }

}  // namespace platform
