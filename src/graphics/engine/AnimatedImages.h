#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct GrpImage;
struct VirtualScreen;

// The pictures that move by themselves: strips (formats 1 and 3, frames stacked in one block)
// and part pictures (format 2, a base and parts such as eyes and mouth). Each draw shows the
// current frame and moves the animation on by one step, so a sprite that is not redrawn stands
// still. Every routine checks the sequence, frame and buffer numbers it reads against what the
// picture holds: a sequence the picture lacks shows frame 0 and does not step.

// One record of a picture's sequence table.
struct SequenceRecord {
    uint8_t mode = 0;  // GrpAnimMode
    std::span<const uint8_t> frames;  // count little-endian u16 frame numbers
    size_t Count() const { return frames.size() / 2; }
    uint16_t Frame(size_t i) const;
};

// Record n of the picture's sequence table, nullopt when the table does not hold it.
std::optional<SequenceRecord> SequenceAt(const GrpImage& image, size_t n);
// The count of record n (0 when absent).
uint16_t SequenceLength(const GrpImage& image, size_t n);

// A format-1 strip over its base frame 0 by blend mode: 1 added, 2 and 3 the black or white
// shape of frame 0, 4 mixed and subtracted, any other mode the frame over the base replacing the
// target pixels. The caller's alpha is not used.
void DrawStripFrame1(GrpImage& image, int x, int y, VirtualScreen* target);
// A format-3 strip: the frame alone by blend mode, mode 0 at the caller's alpha.
void DrawStripFrame3(GrpImage& image, int x, int y, VirtualScreen* target, int alpha);
// A part picture: the base, then each part at its rectangle. Blink parts rest on their first
// frame for 1..127 draws (the engine's generator seeded with now mod 32767), then blink once;
// voice-synchronised parts switched on by the voice rest while the voice is silent.
void DrawPartAnimation(VirtualScreen* target, GrpImage& image, int x, int y, int alpha);

// A draw that would show what the screen shows already can be left out while the animation keeps
// its schedule: the frames the next draw shows (a part picture asks the voice's silence once),
// the animation's position, and the step a draw takes without drawing, for strips and part
// pictures (other formats add and step nothing).
void AppendAnimationLook(const GrpImage& image, std::vector<uint32_t>& key);
void AppendAnimationState(const GrpImage& image, std::vector<uint32_t>& key);
void StepAnimation(GrpImage& image);

// Colour filter n over every frame of a strip, in place.
void FilterImage(GrpImage& image, int filter);
// Colour filter n over every frame buffer and rest image of a part picture, each with the size
// of the first record that shows it, in place.
void FilterPartImage(GrpImage& image, int filter);

// The blink countdown that a new rest of a blink part takes at the clock value now: 1..127.
int BlinkCountdown(uint32_t now);
