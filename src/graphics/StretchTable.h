#pragma once
#include <cstdint>
#include <vector>

// Index tables of the stretches: entry i = trunc(i x source / destination + 0.5) + base for i in
// 0 .. destination - 1 (the division in floating point), held to the last source position
// (source - 1) so that no entry points past the source. Empty for a destination below 1.
std::vector<int32_t> BuildStretchTable(int source, int destination, int base);
// Entry i of such a table without its base, for a destination above 0.
int32_t StretchIndex(int i, int source, int destination);
// The same, each entry times 4 (byte offsets of 32-bit columns).
std::vector<int32_t> BuildStretchTableX(int source, int destination, int base);
// The same, each entry times the source's row stride (byte offsets of rows).
std::vector<int32_t> BuildStretchTableRows(int source, int destination, int base, int stride);
