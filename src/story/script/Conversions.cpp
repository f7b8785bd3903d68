/*
 * Converts script text to numbers and back, and text between its single-byte and double-byte
 * forms. Integer reading strips the script's own sign first and leaves the digits and clamping to
 * ReadLong; float reading works in double and narrows at the end. The two width conversions share
 * one pair of tables, read by index in one direction and searched in the other. Nothing here keeps
 * state, and output into a span is bounded by its size.
 */
#include "story/script/Conversions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Sjis.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptTexts.h"

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above both bases in use, so a non-digit, the terminating NUL included, ends the digit
    // loop.
    return 99;
}

// The long-integer reading of a 32-bit program: white space, a sign, digits of the base,
// clamped to the int32 range.
// negate flips the sign before clamping, so "-2147483648" is exact.
int32_t ReadLong(const char* p, int base, bool negate) {
    while (IsSpace(*p)) ++p;
    bool negative = negate;
    // A second minus cancels the first: for "--5" TextToInt takes one sign and passes negate, this
    // line flips it back, and the result is 5.
    if (*p == '+' || *p == '-') negative ^= *p++ == '-';
    // The prefix is skipped only when a hex digit follows; a bare "0x" reads as its leading 0.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) p += 2;
    uint64_t v = 0;
    constexpr uint64_t kLimit = 0x80000000ull;
    for (; DigitValue(*p) < base; ++p) {
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(*p));
        // Holding v just above the limit keeps the next multiplication far from overflowing 64
        // bits, however many digits follow.
        if (v > kLimit) v = kLimit + 1;  // saturate; stays above every bound
    }
    // The magnitude 2147483648 is returned as the minimum directly, because it does not fit an
    // int32_t that could then be negated.
    if (negative) return v >= kLimit ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(v);
    return v >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(v);
}

// Full-width forms of ASCII 0x20-0x7E.
constexpr uint16_t kFullAscii[95] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B,
    0x8143, 0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262,
    0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D,
    0x818F, 0x816E, 0x814F, 0x8151, 0x8165, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293,
    0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,
};
// Full-width forms of the half-width katakana 0xA1-0xDF.
constexpr uint16_t kFullKana[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383,
    0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F,
    0x8393, 0x814A, 0x814B,
};

// The double-byte form of a single byte, or 0.
uint16_t FullWidthOf(unsigned char b) {
    if (b >= 0x20 && b <= 0x7E) return kFullAscii[b - 0x20];
    if (b >= 0xA1 && b <= 0xDF) return kFullKana[b - 0xA1];
    // Control characters and bytes outside both tables have no double-byte form; ToFullWidth
    // relies on 0 to detect them.
    return 0;
}

// The single-byte form of a double-byte code, or -1.
int HalfWidthOf(uint16_t code) {
    // Searches both tables from the start for each character, which is cheap enough for short
    // texts.
    for (int i = 0; i < 95; ++i)
        if (kFullAscii[i] == code) return 0x20 + i;
    for (int i = 0; i < 63; ++i)
        if (kFullKana[i] == code) return 0xA1 + i;
    return -1;
}

}  // namespace

int32_t TextToInt(const char* text, int32_t* result) {
    const char* p = text;
    char sign = 0;
    if (*p == '-' || *p == '~') sign = *p++;
    // The base is chosen after the sign, so "-0x10" gives -16. A plain leading zero does not mean
    // octal: "010" is 10.
    int base = (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) ? 16 : 10;
    auto v = static_cast<uint32_t>(ReadLong(p, base, sign == '-'));
    // The tilde is a bitwise complement, not a minus: "~5" gives -6 and "~0" gives -1.
    if (sign == '~') v = ~v;
    auto r = static_cast<int32_t>(v);
    if (result) *result = r;
    return r;
}

float TextToFloat(const char* text, float* result) {
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    double d = 0;
    // One sign has already been taken, and from_chars accepts a minus itself; without this test
    // "--5" would read as 5 instead of 0.
    if (*p != '+' && *p != '-') {
        const char* end = p + std::strlen(p);
        // Reading stops at the first character that does not belong to the number, and the rest is
        // ignored: "1.5abc" gives 1.5.
        auto [stop, ec] = std::from_chars(p, end, d, std::chars_format::general);
        if (ec == std::errc::result_out_of_range) {
            // Too large or too small for a double: infinity or zero, as the C library gives.
            std::string_view t(p, static_cast<size_t>(stop - p));
            size_t e = t.find_first_of("eE");
            // from_chars reports overflow and underflow with the same error, so the text has to
            // tell them apart: "1e-400" becomes zero and "1e400" infinity. Without an exponent, a
            // first nonzero digit behind the point means too small.
            bool tiny = e != std::string_view::npos ? (e + 1 < t.size() && t[e + 1] == '-')
                                                    : t.find_first_of("123456789") > t.find('.');
            d = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        } else if (ec != std::errc()) {
            d = 0;
        }
    }
    if (negative) d = -d;
    float f;
    // The range is checked by hand because converting a double outside the float range is
    // undefined behaviour.
    if (std::isnan(d))
        f = std::numeric_limits<float>::quiet_NaN();
    else if (d > std::numeric_limits<float>::max())
        f = std::numeric_limits<float>::infinity();
    else if (d < -std::numeric_limits<float>::max())
        f = -std::numeric_limits<float>::infinity();
    else
        f = static_cast<float>(d);
    if (result) *result = f;
    return f;
}

int FindPeriod(const char* text) {
    const char* p = std::strchr(text, '.');
    return p ? static_cast<int>(p - text) : -1;
}

int32_t FloatToInt32(double v) {
    // Fractions are cut off, so -2147483648.5 is still in range and gives -2147483648. Writing the
    // test as a negation also sends NaN to the minimum value.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Writes a sign, the whole part, a two-byte full-width period and exactly six decimals, cut off
// and not rounded: -1.5 gives "-1", the period and "500000".
void FloatToText(float v, std::span<char> out) {
    if (out.empty()) return;
    char buf[64];
    size_t n = 0;
    double d = v;
    if (d < 0) buf[n++] = '-';
    double a = std::fabs(d);
    double ip = std::trunc(a);
    // The largest float has 39 whole digits, so sign and digits fit in the first 48 bytes and
    // leave room for the period and decimals.
    auto [end, ec] = std::to_chars(buf + n, buf + 48, ip, std::chars_format::fixed, 0);
    n = ec == std::errc() ? static_cast<size_t>(end - buf) : n;
    std::memcpy(buf + n, kFullWidthPeriod, 2);
    n += 2;
    // For infinity or NaN the subtraction would give NaN, whose conversion to int is undefined, so
    // the decimals are set to zero.
    double frac = std::isfinite(a) ? std::floor((a - ip) * 1000000.0) : 0.0;
    auto f = static_cast<int>(frac);
    // Filling from the right keeps leading zeros: 0.05 gives f = 50000 and the text "050000".
    for (int i = 5; i >= 0; --i) {
        buf[n + static_cast<size_t>(i)] = static_cast<char>('0' + f % 10);
        f /= 10;
    }
    n += 6;
    CopyBounded(std::string_view(buf, n), out);
}

void ToHalfWidth(const char* src, std::span<char> dst) {
    if (dst.empty()) return;
    size_t n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    // One byte stays reserved for the terminator; longer text is cut.
    while (*p && n + 1 < dst.size()) {
        if (platform::IsStoryLead(*p)) {
            // A lead byte right before the end has no partner, so the conversion stops instead of
            // reading past the NUL.
            if (p[1] == 0) break;
            int half = HalfWidthOf(static_cast<uint16_t>(p[0] << 8 | p[1]));
            dst[n++] = static_cast<char>(half >= 0 ? half : p[1]);
            p += 2;
        } else {
            dst[n++] = static_cast<char>(*p++);
        }
    }
    dst[n] = '\0';
}

void ToFullWidth(const char* src, std::span<char> dst) {
    if (dst.empty()) return;
    size_t n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    // Each character needs two bytes plus the terminator, so a pair is never split: a 6-byte
    // buffer holds two characters.
    while (*p && n + 2 < dst.size()) {
        if (platform::IsStoryLead(*p)) {
            if (p[1] == 0) break;
            // Text that is already double-byte passes through unchanged.
            dst[n++] = static_cast<char>(p[0]);
            dst[n++] = static_cast<char>(p[1]);
            p += 2;
            continue;
        }
        uint16_t code = FullWidthOf(*p++);
        // A byte without a double-byte form, such as a tab, ends the output at that point.
        if (code == 0) break;
        dst[n++] = static_cast<char>(code >> 8);
        dst[n++] = static_cast<char>(code & 0xFF);
    }
    dst[n] = '\0';
}
