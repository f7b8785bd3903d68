#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace tools {

// Packs bytes into the packed file format with a Huffman code built from the byte histogram
// (a single leaf when the input holds one distinct byte or is empty).
std::vector<std::byte> HuffPack(std::span<const std::byte> input);

}  // namespace tools
