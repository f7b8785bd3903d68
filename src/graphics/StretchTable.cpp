/*
 * Works out which source position each output position of a stretch reads. Every table builder
 * goes through StretchIndex, so their rounding agrees. The byte-offset variants multiply after the
 * base is added, so base counts pixels or rows, not bytes.
 */
#include "graphics/StretchTable.h"

#include <algorithm>

int32_t StretchIndex(int i, int source, int destination) {
    const auto v = static_cast<int32_t>(static_cast<double>(i) * source / destination + 0.5);
    // Rounding can land one past the end: source 2 onto 4 gives 0, 1, 1, 2, and the last is held
    // to 1.
    return std::clamp(v, 0, std::max(source - 1, 0));
}

std::vector<int32_t> BuildStretchTable(int source, int destination, int base) {
    std::vector<int32_t> table(static_cast<size_t>(std::max(destination, 0)), 0);
    for (int i = 0; i < destination; ++i) table[static_cast<size_t>(i)] = StretchIndex(i, source, destination) + base;
    return table;
}

std::vector<int32_t> BuildStretchTableX(int source, int destination, int base) {
    std::vector<int32_t> table = BuildStretchTable(source, destination, base);
    for (int32_t& v : table) v *= 4;
    return table;
}

std::vector<int32_t> BuildStretchTableRows(int source, int destination, int base, int stride) {
    std::vector<int32_t> table = BuildStretchTable(source, destination, base);
    for (int32_t& v : table) v *= stride;
    return table;
}
