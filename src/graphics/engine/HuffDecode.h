#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The packed file: a little-endian u32 N (the unpacked length), then one bit stream, most
// significant bit first: the code tree in pre-order (1 = internal node, then its 0 and 1
// subtrees; 0 = leaf, then its 8-bit value), then the codes of the N bytes.

// Unpacks src into dst and returns N. Returns 0 (and writes nothing past dst) when N is 0,
// when N exceeds dst.size(), or when the stream ends before the tree or N bytes are read.
uint32_t HuffDecode(std::span<const std::byte> src, std::span<std::byte> dst);

// The declared unpacked length of a packed file (0 when it is shorter than 4 bytes).
uint32_t HuffDeclaredLength(std::span<const std::byte> src);

// The declared length when the stream can yield that many bytes, else 0: the tree must read
// whole, and the bits after it must hold N codes of the tree's shortest code (a tree of one
// leaf yields any N from no bits). Callers check this before sizing a buffer from N.
uint32_t HuffYieldableLength(std::span<const std::byte> src);

// The tree reader and the 8-bit reader over the decoder's current stream (set up by
// HuffDecode); exposed for tests. HuffReadTree returns the root's node number.
uint32_t HuffReadTree();
uint32_t HuffReadByte();
