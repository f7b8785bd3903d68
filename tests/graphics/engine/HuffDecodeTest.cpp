#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "HuffPack.h"
#include "graphics/engine/HuffDecode.h"

namespace {

// Builds a packed file bit by bit, most significant bit first.
class Bits {
public:
    explicit Bits(uint32_t n) {
        for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<std::byte>((n >> (8 * i)) & 0xFF));
    }
    Bits& Bit(unsigned b) {
        m_cur = static_cast<uint8_t>((m_cur << 1) | b);
        if (++m_n == 8) Flush();
        return *this;
    }
    Bits& Str(const char* s) {
        for (; *s; ++s)
            if (*s == '0' || *s == '1') Bit(static_cast<unsigned>(*s - '0'));
        return *this;
    }
    Bits& Leaf(uint8_t v) {
        Bit(0);
        for (int i = 7; i >= 0; --i) Bit((v >> i) & 1u);
        return *this;
    }
    std::vector<std::byte> Done(unsigned fill = 0) {
        while (m_n) Bit(fill);
        return m_out;
    }

private:
    void Flush() {
        m_out.push_back(static_cast<std::byte>(m_cur));
        m_cur = 0;
        m_n = 0;
    }
    std::vector<std::byte> m_out;
    uint8_t m_cur = 0;
    int m_n = 0;
};

std::string Decode(const std::vector<std::byte>& packed, size_t cap, uint32_t* ret) {
    std::vector<std::byte> out(cap, std::byte{0xEE});
    *ret = HuffDecode(packed, out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

TEST(HuffDecode, HandWrittenStreams) {
    uint32_t r = 0;
    // A single leaf: N copies, no code bits.
    EXPECT_EQ(Decode(Bits(5).Leaf('x').Done(), 5, &r), "xxxxx");
    EXPECT_EQ(r, 5u);
    // N = 0: nothing written, 0 returned.
    EXPECT_EQ(Decode(Bits(0).Leaf('x').Done(), 3, &r), "\xEE\xEE\xEE");
    EXPECT_EQ(r, 0u);
    // Root with leaves 'a' (0) and 'b' (1): the tree takes 19 bits, so the first code shares
    // the third byte with the tree's last bits, and a leaf value straddles two bytes.
    auto ab = Bits(6).Str("1").Leaf('a').Leaf('b').Str("0 1 1 0 0 1").Done(1);
    EXPECT_EQ(Decode(ab, 6, &r), "abbaab");
    EXPECT_EQ(r, 6u);
    // Trailing bits (the fill above was 1s) are ignored and nothing follows the output.
    EXPECT_EQ(Decode(ab, 8, &r), std::string("abbaab") + "\xEE\xEE");
}

TEST(HuffDecode, TwoHundredFiftySixthInternalNodeBecomesLeafZero) {
    // A right spine of 255 internal nodes whose 0-children are leaves 1..255; the 1-child of
    // the last is a 256th internal node, which reads no child bits and stands for byte 0.
    Bits b(3);
    for (int i = 0; i < 255; ++i) b.Str("1").Leaf(static_cast<uint8_t>(i + 1));
    b.Str("1");  // the 256th internal node: leaf 0
    // Codes: byte 1 = "0", byte 2 = "10", byte 0 = 255 ones.
    b.Str("0").Str("10");
    for (int i = 0; i < 255; ++i) b.Bit(1);
    uint32_t r = 0;
    std::string out = Decode(b.Done(), 3, &r);
    EXPECT_EQ(r, 3u);
    EXPECT_EQ(out, std::string("\x01\x02\x00", 3));
}

TEST(HuffDecode, RefusesWhatDoesNotFit) {
    uint32_t r = 1;
    auto ab = Bits(6).Str("1").Leaf('a').Leaf('b').Str("011001").Done();
    EXPECT_EQ(Decode(ab, 5, &r), std::string(5, '\xEE')) << "N above the capacity writes nothing";
    EXPECT_EQ(r, 0u);
    auto shortStream = Bits(40).Str("1").Leaf('a').Leaf('b').Str("0110").Done();
    Decode(shortStream, 40, &r);
    EXPECT_EQ(r, 0u) << "a stream ending before N bytes fails";
    auto cutTree = Bits(1).Str("1").Leaf('a').Done();
    cutTree.resize(5);
    Decode(cutTree, 1, &r);
    EXPECT_EQ(r, 0u);
    std::vector<std::byte> three(3), four(4);
    EXPECT_EQ(HuffDecode(three, four), 0u);
}

TEST(HuffDecode, YieldableLengthBoundsTheDeclaredLengthByTheStream) {
    // Codes of one bit: 6 bytes need 6 bits after the tree, which the 5 fill bits cannot hold.
    EXPECT_EQ(HuffYieldableLength(Bits(5).Str("1").Leaf('a').Leaf('b').Str("01100").Done()), 5u);
    EXPECT_EQ(HuffYieldableLength(Bits(6).Str("1").Leaf('a').Leaf('b').Str("01100").Done()), 0u);
    // A 5-byte file declaring near the file cap: the tree does not even read whole.
    std::vector<std::byte> five{std::byte{0x00}, std::byte{0x00}, std::byte{0x10}, std::byte{0x0E}, std::byte{0xC3}};
    EXPECT_EQ(HuffYieldableLength(five), 0u);
    // Codes of two bits or more: the shortest one counts.
    auto abc = Bits(4).Str("1").Leaf('a').Str("1").Leaf('b').Leaf('c').Str("0 0 0 0").Done();
    EXPECT_EQ(HuffYieldableLength(abc), 4u);
    auto deep = [](uint32_t n) { return Bits(n).Str("1 1").Leaf('a').Leaf('b').Str("1").Leaf('c').Leaf('d').Str("00 01").Done(); };
    EXPECT_EQ(HuffYieldableLength(deep(4)), 4u) << "4 codes of 2 bits fit in the 9 bits after the tree";
    EXPECT_EQ(HuffYieldableLength(deep(5)), 0u);
    // One leaf: any length, from no code bits at all.
    EXPECT_EQ(HuffYieldableLength(Bits(200000000).Leaf('x').Done()), 200000000u);
    EXPECT_EQ(HuffYieldableLength(Bits(0).Leaf('x').Done()), 0u);
    EXPECT_EQ(HuffYieldableLength(std::vector<std::byte>(3)), 0u);
}

TEST(HuffDecode, RoundTripsThroughThePacker) {
    std::mt19937 rng(12345);
    std::vector<std::vector<std::byte>> inputs;
    inputs.push_back({});
    inputs.push_back(std::vector<std::byte>(1000, std::byte{7}));
    std::vector<std::byte> all;
    for (int i = 0; i < 256 * 3; ++i) all.push_back(static_cast<std::byte>(i & 0xFF));
    inputs.push_back(all);
    for (int k = 0; k < 20; ++k) {
        // Skewed data gives long codes (beyond the decoder's lookup width).
        std::vector<std::byte> v(1 + rng() % 50000);
        std::geometric_distribution<int> geo(0.05 + 0.04 * k);
        for (auto& b : v) b = static_cast<std::byte>(std::min(geo(rng), 255));
        inputs.push_back(v);
    }
    // Fibonacci weights make the deepest possible tree.
    std::vector<std::byte> fib;
    uint64_t a = 1, b = 1;
    for (int s = 0; s < 24; ++s) {
        for (uint64_t i = 0; i < a; ++i) fib.push_back(static_cast<std::byte>(s));
        uint64_t c = a + b;
        a = b;
        b = c;
    }
    inputs.push_back(fib);
    for (const auto& in : inputs) {
        auto packed = tools::HuffPack(in);
        std::vector<std::byte> out(in.size() + 3, std::byte{0xEE});
        uint32_t r = HuffDecode(packed, out);
        ASSERT_EQ(r, in.size());
        ASSERT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
        ASSERT_EQ(out[in.size()], std::byte{0xEE});
    }
}

}  // namespace
