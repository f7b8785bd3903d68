#pragma once
#include <cstddef>
#include <span>
#include <string_view>

struct GrpImage;

// What the graphic loader hands on to subsystems that own the work: the sprite colour filter
// and the writing of a raw graphic file under the save folder. Their owners set the hooks;
// unset hooks do nothing. ResetGrpLoaderHooks clears them (tests, shutdown).
struct GrpLoaderHooks {
    int (*colorFilterMode)() = nullptr;                  // the sprite colour-filter mode, 0 for none
    void (*applySpriteColorFilter)(GrpImage&) = nullptr; // recolours a freshly loaded picture
    void (*writeBmpFile)(std::string_view fileName, std::span<const std::byte> bytes) = nullptr;
};

extern GrpLoaderHooks g_GrpLoaderHooks;
void ResetGrpLoaderHooks();
