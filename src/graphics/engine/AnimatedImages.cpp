// Strips and part pictures: the current frame of each draw and the step to the next one, the
// blink of eye parts, the voice-synchronised mouth parts and the colour filter of every frame.
#include "graphics/engine/AnimatedImages.h"

#include <algorithm>

#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/DrawSpriteCell.h"
#include "graphics/engine/EngineBlit.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/FilterColours.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/GrpImage.h"
#include "platform/ByteReader.h"
#include "platform/Clock.h"
#include "platform/EngineRandom.h"
#include "platform/Services.h"

using engineblit::kScreenPixelBytes;

namespace {

std::span<uint8_t> ScreenPixels(VirtualScreen* screen) {
    if (screen == nullptr || screen->pixels == nullptr || screen->header.biBitCount != 32) return {};
    return {screen->pixels, kScreenPixelBytes};
}

size_t FramePixels(const GrpImage& image) {
    return image.width > 0 && image.height > 0 ? static_cast<size_t>(image.width) * static_cast<size_t>(image.height)
                                               : 0;
}

// The frame a strip shows now; 0 when its sequence or step is not in the table.
uint16_t StripFrame(const GrpImage& image) {
    const auto record = SequenceAt(image, image.currentSequence);
    if (!record || image.step >= record->Count()) return 0;
    const uint16_t f = record->Frame(image.step);
    return f < image.frameCount ? f : 0;
}

// One step on within the count, back to 0 past its end.
uint16_t NextStep(uint16_t step, size_t count) { return static_cast<uint16_t>(step + 1u >= count ? 0 : step + 1); }

void StepStrip(GrpImage& image) {
    const auto record = SequenceAt(image, image.currentSequence);
    image.step = record ? NextStep(image.step, record->Count()) : 0;
}

// The view over strip frame f; false when the pixels do not hold it.
bool AimFrame(CBuffer& view, const GrpImage& image, size_t f) {
    const size_t pixels = FramePixels(image);
    if (pixels == 0 || (f + 1) * pixels * 4 > image.pixels.size()) return false;
    engineblit::AimView(view, image.width, image.height, image.pixels.data() + f * pixels * 4);
    return true;
}

int Abs(int v) { return v < 0 ? -v : v; }

size_t PartCount(const GrpImage& image) { return std::min<size_t>(image.sequenceCount, image.partStates.size()); }

// The frame part p (0 the base) shows at its present step, 0 at rest. A voice-synchronised part
// switched on by the voice rests while the voice is silent; silent holds the draw's one silence
// test (-1 until asked).
uint16_t PartFrame(const GrpImage& image, size_t p, int& silent) {
    const GrpPartState& s = image.partStates[p];
    const auto record = SequenceAt(image, p);
    const size_t count = record ? record->Count() : 0;
    const uint16_t playing = s.step < count ? record->Frame(s.step) : 0;
    if (p != 0 && record && record->mode == ANIM_VOICE && s.animate == 1) {
        if (silent < 0) silent = SeamLipSync().VoiceSilent() ? 1 : 0;
        return silent == 1 ? 0 : playing;
    }
    return s.animate != 0 ? playing : 0;
}

// The step a draw of part p takes after showing frame f. A blink part rests on its first frame
// for its countdown, then blinks once.
void StepPart(GrpImage& image, size_t p, uint16_t f) {
    GrpPartState& s = image.partStates[p];
    const auto record = SequenceAt(image, p);
    const size_t count = record ? record->Count() : 0;
    if (p == 0 || !record || record->mode != ANIM_BLINK) {
        s.step = NextStep(s.step, count);
        return;
    }
    if (f == 0 && s.blinkCountdown == 0) {
        s.blinkCountdown = static_cast<uint16_t>(BlinkCountdown(platform::Clock().NowMs()));
    } else {
        if (s.blinkCountdown != 0) --s.blinkCountdown;
        if (s.blinkCountdown == 0) s.step = NextStep(s.step, count);
    }
    if (s.step >= count) s.step = 0;
}

}  // namespace

uint16_t SequenceRecord::Frame(size_t i) const { return platform::ByteReader::U16At(frames, 2 * i).value_or(0); }

std::optional<SequenceRecord> SequenceAt(const GrpImage& image, size_t n) {
    const std::span<const uint8_t> table(image.sequenceTable);
    size_t at = 0;
    for (size_t i = 0;; ++i) {
        if (table.size() - at < 4) return std::nullopt;
        const uint16_t count = platform::ByteReader::U16At(table, at + 2).value_or(0);
        if ((table.size() - at - 4) / 2 < count) return std::nullopt;
        if (i == n) return SequenceRecord{table[at + 1], table.subspan(at + 4, 2ull * count)};
        at += 4 + 2ull * count;
    }
}

uint16_t SequenceLength(const GrpImage& image, size_t n) {
    const auto record = SequenceAt(image, n);
    return record ? static_cast<uint16_t>(record->Count()) : 0;
}

int BlinkCountdown(uint32_t now) {
    platform::EngineRandom random;
    random.Seed(now % 32767u);
    return random.Next() % 127 + 1;
}

void DrawStripFrame1(GrpImage& image, int x, int y, VirtualScreen* target) {
    const std::span<uint8_t> screen = ScreenPixels(target);
    CBuffer frame, base, out;
    if (!screen.empty() && AimFrame(frame, image, StripFrame(image)) && AimFrame(base, image, 0)) {
        engineblit::AimScreenView(out, screen.data());
        const int w = image.width, h = image.height;
        // Every blit cuts the left and top edges with the frame and base points moving along.
        switch (image.blendMode) {
            case BLEND_ADD: AddAlphaBlt(frame, x, out, y, w, h, 0, 0, base, 0, 0); break;
            case BLEND_BLACK: TintThroughAlphaRGB(0x000000, out, x, y, w, h, base, 0, 0); break;
            case BLEND_WHITE: TintThroughAlphaRGB(0xFFFFFF, out, x, y, w, h, base, 0, 0); break;
            case BLEND_SUB: MixSubtractBlit(frame, x, out, y, w, h, 0, 0, base, 0, 0); break;
            default: AlphaBlendOver(frame, out, x, y, w, h, 0, 0, base, 0, 0); break;
        }
    }
    StepStrip(image);
}

void DrawStripFrame3(GrpImage& image, int x, int y, VirtualScreen* target, int alpha) {
    const std::span<uint8_t> screen = ScreenPixels(target);
    const size_t pixels = FramePixels(image);
    const size_t f = StripFrame(image);
    if (!screen.empty() && pixels != 0 && (f + 1) * pixels * 4 <= image.pixels.size()) {
        const std::span<const uint8_t> frame(image.pixels.data() + f * pixels * 4, pixels * 4);
        DrawAlphaBlock32(frame, image.width, image.height, image.blendMode, image.layer, x, y, 0, 0, image.width,
                         image.height, screen, alpha);
    }
    StepStrip(image);
}

void DrawPartAnimation(VirtualScreen* target, GrpImage& image, int x, int y, int alpha) {
    const std::span<uint8_t> screen = ScreenPixels(target);
    const size_t parts = PartCount(image);
    if (screen.empty() || parts == 0) return;
    const size_t frames = std::min<size_t>(image.frameCount, image.partBuffers.size());
    auto draw = [&](size_t buffer, const AbmRect& r, int at, int top) {
        if (buffer >= image.partBuffers.size()) return;
        const int h = Abs(r.h);
        DrawAlphaBlock32(image.partBuffers[buffer], r.w, h, image.blendMode, image.layer, at, top, 0, 0, r.w, h,
                         screen, alpha);
    };
    // The base at the image position (the base rectangle's own place is not added), then each
    // part at its rectangle, its rest image while it shows frame 0.
    int silent = -1;
    for (size_t p = 0; p < parts; ++p) {
        const GrpPartState& s = image.partStates[p];
        const uint16_t f = PartFrame(image, p, silent);
        if (p == 0) {
            if (f < frames) draw(f, s.rect, x, y);
        } else if (f == 0) {
            draw(image.frameCount + p - 1, s.rect, x + s.rect.x, y + s.rect.y);
        } else if (f < frames) {
            draw(f, s.rect, x + s.rect.x, y + s.rect.y);
        }
        StepPart(image, p, f);
    }
}

void AppendAnimationLook(const GrpImage& image, std::vector<uint32_t>& key) {
    if (image.format == ABM_STRIP1 || image.format == ABM_STRIP3) {
        key.push_back(StripFrame(image));
        return;
    }
    if (image.format != ABM_PARTS) return;
    int silent = -1;
    for (size_t p = 0, parts = PartCount(image); p < parts; ++p) key.push_back(PartFrame(image, p, silent));
}

void AppendAnimationState(const GrpImage& image, std::vector<uint32_t>& key) {
    key.push_back(image.currentSequence);
    key.push_back(image.step);
    if (image.format != ABM_PARTS) return;
    for (size_t p = 0, parts = PartCount(image); p < parts; ++p) {
        const GrpPartState& s = image.partStates[p];
        key.push_back(s.step);
        key.push_back(s.animate);
        key.push_back(s.blinkCountdown);
    }
}

void StepAnimation(GrpImage& image) {
    if (image.format == ABM_STRIP1 || image.format == ABM_STRIP3) {
        StepStrip(image);
        return;
    }
    if (image.format != ABM_PARTS) return;
    // The steps do not depend on the voice: its silence test is not asked.
    int silent = 1;
    for (size_t p = 0, parts = PartCount(image); p < parts; ++p) StepPart(image, p, PartFrame(image, p, silent));
}

void FilterImage(GrpImage& image, int filter) {
    FilterPixelBlock(filter, image.pixels, image.width, image.height * std::max<int>(image.frameCount, 1));
}

void FilterPartImage(GrpImage& image, int filter) {
    const size_t parts = std::min<size_t>(image.sequenceCount, image.partStates.size());
    const size_t frames = std::min<size_t>(image.frameCount, image.partBuffers.size());
    auto filterBuffer = [&](size_t buffer, const AbmRect& r) {
        if (buffer < image.partBuffers.size()) FilterPixelBlock(filter, image.partBuffers[buffer], r.w, Abs(r.h));
    };
    auto highest = [&](size_t n, size_t m) {
        if (const auto record = SequenceAt(image, n))
            for (size_t i = 0; i < record->Count(); ++i) m = std::max<size_t>(m, record->Frame(i));
        return m;
    };
    if (parts == 0 || !SequenceAt(image, 0)) return;
    // Frame buffers lie part after part in increasing order: each is filtered once, with the
    // size of the first record that reaches it.
    size_t m = highest(0, 0);
    for (size_t k = 0; k <= m && k < frames; ++k) filterBuffer(k, image.partStates[0].rect);
    for (size_t p = 1; p < parts; ++p) {
        const AbmRect& r = image.partStates[p].rect;
        filterBuffer(image.frameCount + p - 1, r);
        const size_t next = highest(p, m);
        for (size_t k = m + 1; k <= next && k < frames; ++k) filterBuffer(k, r);
        m = next;
    }
}
