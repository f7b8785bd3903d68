/*
 * Forwards bitmap lookups to one replaceable callback shared by the whole program.
 */
#include "graphics/BitmapResource.h"

#include <utility>

namespace {
// Built on first call, so it is ready even during static initialisation.
BitmapResourceLookup& Lookup() {
    static BitmapResourceLookup lookup;
    return lookup;
}
}  // namespace

void SetBitmapResourceLookup(BitmapResourceLookup lookup) { Lookup() = std::move(lookup); }

std::span<const uint8_t> FindBitmapResource(std::string_view name) {
    auto& lookup = Lookup();
    return lookup ? lookup(name) : std::span<const uint8_t>{};
}
