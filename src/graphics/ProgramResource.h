#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The resources carried by the executable (drawn and embedded by the build): the bitmap glyphs
// "FONT00" and "FONT01" of type "BITMAP" (packed DIBs) and the particle pictures of type "IMG"
// (graphic files of the .abm family).
struct ProgramResource {
    const char* name;
    const char* type;
    const unsigned char* data;
    size_t size;
};

inline constexpr std::string_view kResourceTypeBitmap = "BITMAP";
inline constexpr std::string_view kResourceTypeImage = "IMG";

// The bytes of the resource of that name and type (ASCII case ignored, as resource names are),
// or an empty span.
std::span<const std::byte> FindProgramResource(std::string_view name, std::string_view type);

// The generated table.
extern const ProgramResource g_aProgramResources[];
extern const size_t g_nProgramResources;
