#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The writer of ".cog" lip-sync data from a voice's samples. The voice is cut into short blocks;
// a block whose loudness (root mean square) stays under a share of the loudest block's is quiet,
// and each run of quiet blocks long enough to close a mouth becomes a silence window. The quiet
// end of the voice (or the voice's end, when it is loud to the last block) is always the last
// window, so the mouth rests once the voice is over. At most 16 windows are kept (the reader looks
// at no more): the shortest pauses inside the voice give way first.
namespace tools {

struct LipSyncOptions {
    int blockMs = 20;          // loudness block
    double quietShare = 0.12;  // quiet below this share of the loudest block's loudness
    int minPauseMs = 60;       // shorter pauses keep the mouth moving
};

struct SilenceWindow {
    uint32_t startMs = 0, endMs = 0;
};

// The silence windows of mono samples in -1..1 at rate samples a second.
std::vector<SilenceWindow> FindSilenceWindows(std::span<const float> mono, int rate, const LipSyncOptions& options = {});

// The ".cog" bytes: a 20-byte head ("COG1", rate, length in ms, window count, 0), the windows
// {start, end} and the end marker {0xFFFFFFFF, 0xFFFFFFFF}, little-endian.
std::vector<std::byte> EncodeLipSync(const std::vector<SilenceWindow>& windows, int rate, uint32_t lengthMs);

// A WAVE (ogg false) or Ogg Vorbis voice decoded by the engine's readers into mono samples in
// -1..1 at rate; nullopt when the engine cannot read it.
std::optional<std::vector<float>> DecodeVoiceMono(std::span<const std::byte> file, bool ogg, int rate);

}  // namespace tools
