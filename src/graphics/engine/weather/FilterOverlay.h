#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/CBuffer.h"

// The picture "filter" 1 lays over the scene (a graphic file "<name>.abm").
inline constexpr std::string_view kFilterOverlayPicture = "filter01";

// The filter overlay: a picture of at least 1280x720 repeated as a pattern over the scene,
// scrolling, at a level that fades in and out.
class CFilterOverlay {
public:
    int32_t m_nState = 0;  // 0 off, 1 fading in / shown, 2 fading out
    int32_t m_nAlpha = 0;  // 0..255
    CBuffer m_pcPixFr;     // the picture (empty when none is loaded)
    int32_t m_nScrollX = 0;
    int32_t m_nScrollY = 0;
    int32_t m_nSpeedX = 0;  // pixels a step
    int32_t m_nSpeedY = 0;
    const int32_t* m_pbEffectsOff = nullptr;
    std::string m_szName;  // as given to Set, kept for reloading

    void Init(const int32_t* effectsOff) { m_pbEffectsOff = effectsOff; }
    // Loads the picture; on success the overlay fades in from its first offset. 1 or 0.
    int Set(std::string_view name);
    // Loads the kept name again, or the given one. 1 or 0 (no picture then).
    int Reload(std::string_view name = {});
    // Reads and decodes "<name>.abm" into m_pcPixFr. 1 or 0; a failed allocation shows its
    // message.
    int CreateImage(std::string_view name);
    void ReleaseImage() { m_pcPixFr.Release(); }
    // One frame onto a 32-bit 1280x720 view; step 1 fades and scrolls it.
    void Draw(CBuffer& view, int step);

private:
    bool EffectsOff() const { return m_pbEffectsOff != nullptr && *m_pbEffectsOff != 0; }
};

// The bytes of the graphic file "<name>.abm": the loose file under the game's graphics folder
// first, then the entry of the graphics archive; nullopt when neither can be read.
std::optional<std::vector<std::byte>> LoadAbmFile(std::string_view name);
