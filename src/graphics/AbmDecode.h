#pragma once
#include <cstddef>
#include <span>

class CBuffer;

// Decodes a single picture of format 32 (the channel coding) or -8 (the index coding through the
// file's palette; transparent pixels take palette entry 0's colour with alpha 0) into a 32-bit
// destination already created at the picture's width, top row first. Other formats leave the
// destination untouched and return 1. Returns 0, leaving the destination untouched, when the
// file does not decode completely or the destination is not a 32-bit surface of that width with
// at least that many rows. The data is not freed.
int DecodeAbm(std::span<const std::byte> file, CBuffer& destination);
