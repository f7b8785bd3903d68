/*
 * Writes the input length, the Huffman tree and then the coded bytes as one bit stream. The
 * histogram yields leaf nodes, a priority queue merges them into a tree, and that tree is both
 * written out and walked to assign the codes.
 */
#include "HuffPack.h"

#include <array>
#include <cstdint>
#include <queue>

namespace tools {

namespace {

// Children are indices into the node vector, since pointers would not survive its growth.
struct Node {
    uint64_t weight;
    int leaf;  // byte value, or -1 for an internal node
    int zero = -1, one = -1;
};

class BitWriter {
public:
    explicit BitWriter(std::vector<std::byte>& out) : m_out(out) {}
    // Bits fill a byte from the top down.
    void Bit(unsigned b) {
        m_cur = static_cast<uint8_t>((m_cur << 1) | (b & 1u));
        if (++m_n == 8) Flush();
    }
    void Byte(unsigned v) {
        for (int i = 7; i >= 0; --i) Bit((v >> i) & 1u);
    }
    // Pads the last byte with zeros at its low end: the bits 101 become 0xA0.
    void Finish() {
        if (m_n == 0) return;
        m_cur = static_cast<uint8_t>(m_cur << (8 - m_n));
        Flush();
    }

private:
    void Flush() {
        m_out.push_back(static_cast<std::byte>(m_cur));
        m_cur = 0;
        m_n = 0;
    }
    std::vector<std::byte>& m_out;
    uint8_t m_cur = 0;
    int m_n = 0;
};

// Parent first, then the zero branch, then the one branch; a leaf is a 0 bit and its byte value.
void WriteTree(const std::vector<Node>& nodes, int i, BitWriter& w) {
    const Node& n = nodes[static_cast<size_t>(i)];
    if (n.leaf >= 0) {
        w.Bit(0);
        w.Byte(static_cast<unsigned>(n.leaf));
        return;
    }
    w.Bit(1);
    WriteTree(nodes, n.zero, w);
    WriteTree(nodes, n.one, w);
}

// path is shared by the recursion and is back to its old length on return.
void AssignCodes(const std::vector<Node>& nodes, int i, std::vector<uint8_t>& path,
                 std::array<std::vector<uint8_t>, 256>& codes) {
    const Node& n = nodes[static_cast<size_t>(i)];
    if (n.leaf >= 0) {
        codes[static_cast<size_t>(n.leaf)] = path;
        return;
    }
    path.push_back(0);
    AssignCodes(nodes, n.zero, path, codes);
    path.back() = 1;
    AssignCodes(nodes, n.one, path, codes);
    path.pop_back();
}

}  // namespace

std::vector<std::byte> HuffPack(std::span<const std::byte> input) {
    std::array<uint64_t, 256> hist{};
    for (std::byte b : input) ++hist[static_cast<uint8_t>(b)];

    std::vector<Node> nodes;
    using Item = std::pair<uint64_t, int>;  // weight, node index (ties broken by index)
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    for (int v = 0; v < 256; ++v)
        if (hist[static_cast<size_t>(v)]) {
            nodes.push_back({hist[static_cast<size_t>(v)], v});
            queue.push({hist[static_cast<size_t>(v)], static_cast<int>(nodes.size() - 1)});
        }
    // Empty input still needs a tree to write, so it gets a leaf for byte 0.
    if (nodes.empty()) nodes.push_back({0, 0});
    // The lighter node becomes the zero branch: for "aab", b gets code 0 and a gets 1. The last
    // node pushed is the root.
    while (queue.size() > 1) {
        auto [wa, a] = queue.top();
        queue.pop();
        auto [wb, b] = queue.top();
        queue.pop();
        nodes.push_back({wa + wb, -1, a, b});
        queue.push({wa + wb, static_cast<int>(nodes.size() - 1)});
    }
    const int root = static_cast<int>(nodes.size() - 1);

    std::vector<std::byte> out(4);
    const uint32_t n = static_cast<uint32_t>(input.size());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<std::byte>((n >> (8 * i)) & 0xFF);
    BitWriter w(out);
    WriteTree(nodes, root, w);
    // A lone leaf has no code bits; the length alone says how often it repeats.
    if (nodes[static_cast<size_t>(root)].leaf < 0) {
        std::array<std::vector<uint8_t>, 256> codes;
        std::vector<uint8_t> path;
        AssignCodes(nodes, root, path, codes);
        for (std::byte b : input)
            for (uint8_t bit : codes[static_cast<uint8_t>(b)]) w.Bit(bit);
    }
    w.Finish();
    return out;
}

}  // namespace tools
