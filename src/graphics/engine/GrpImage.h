#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <cstring>
#include <string_view>
#include <vector>

#include "graphics/AbmFormat.h"
#include "graphics/AbmParts.h"

// The state of one part of a part picture (format 2): the frame count of the part's sequence,
// the position in it, whether it animates by itself (0 for a voice-synchronised sequence), the
// blink countdown of the animator and the part's rectangle inside the picture.
struct GrpPartState {
    uint16_t frameCount = 0;
    uint16_t step = 0;
    uint32_t animate = 0;
    uint16_t blinkCountdown = 0;
    AbmRect rect;
};

// The story engine's picture record, held by sprite slots, script buttons, message windows and
// their buttons. All buffers belong to the record; LoadGraphic fills and replaces them.
struct GrpImage {
    GrpImage* link = nullptr;  // free for the owner (window buttons chain through it)
    int16_t x = 0, y = 0;      // position on the screen (top-left)
    // Size of the pixel block; for strips the size of one frame, for part pictures the picture.
    int16_t width = 0, height = 0;
    int8_t cellRowsMinus1 = 0;  // the pixel block holds this + 1 cells stacked vertically
    int8_t format = 0;          // AbmFormat of the decoded pixels (8 loaded as true colour: 24)
    int8_t blendMode = 0;       // GrpBlendMode
    int8_t currentCell = 0;     // buttons: 0 normal, 1 hover, 2 pressed, 3 hidden
    std::vector<uint8_t> palette;  // 1,024 bytes of B, G, R, - (formats 8 and -8)
    // Formats 8 and -8: width x height index bytes; 24 and 32: width x height B, G, R, A;
    // 1 and 3: the frames one after the other; 2: width x height x 4 bytes left zero.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> alpha;  // formats 8 and -8: width x height (all 0 for format 8)
    char name[32] = {};          // the name it was loaded by; empty marks an unused slot
    int8_t layer = 0;            // SpriteLayer
    int8_t anchor = 0;           // horizontal anchor of the sprite commands
    std::vector<uint8_t> sequenceTable;  // copy of the file's GrpSequence records (1, 2, 3)
    uint16_t frameCount = 0;             // F
    uint16_t sequenceCount = 0;          // S (part pictures: the number of parts)
    uint16_t currentSequence = 0;        // strips: the sequence played
    uint16_t step = 0;                   // position inside the current sequence
    std::vector<GrpPartState> partStates;          // format 2: S states
    std::vector<std::vector<uint8_t>> partBuffers; // format 2: F block pictures, then S-1 rest pictures

    std::string_view Name() const { return {name, strnlen(name, sizeof name)}; }
};

// Frees the part pictures and the part states of a record.
void FreePartPixels(GrpImage& image);
void FreePartStates(GrpImage& image);
// The rectangle of part n when the record is a part picture and n is below its part count.
const AbmRect* PartRect(const GrpImage& image, size_t n);
