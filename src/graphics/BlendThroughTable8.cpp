/*
 * Mixes two 8-bit planes into a third through a 64 KB table indexed by both pixel values.
 */
#include "graphics/CBuffer.h"

void BlendThroughTable8(const uint8_t* planeA, const uint8_t* planeB, uint8_t* output, int w, int h, int skipA,
                        int skipB, int skipOutput, const uint8_t* table) {
    if (w < 1 || h < 1) return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t a = planeA[x];
            const uint8_t b = planeB[x];
            // Equal pixels bypass the table because its rounding could darken them: in blend slice
            // 127, 1 with 1 gives 0.
            output[x] = a == b ? a : table[a * 256 + b];
        }
        // A skip is the gap after a row: width 10 in a 12-byte stride needs 2.
        planeA += w + skipA;
        planeB += w + skipB;
        output += w + skipOutput;
    }
}
