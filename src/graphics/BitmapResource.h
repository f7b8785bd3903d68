#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// The program's bitmap resources ("FONT00", "FONT01"): packed DIBs (header, colour table,
// pixels) found by name. The resource table installs its lookup; without one nothing is found.
using BitmapResourceLookup = std::function<std::span<const uint8_t>(std::string_view name)>;
void SetBitmapResourceLookup(BitmapResourceLookup lookup);
std::span<const uint8_t> FindBitmapResource(std::string_view name);  // empty when missing
