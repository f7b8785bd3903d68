#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

// An 8-bit R, G, B, A picture, top row first.
struct RgbaImage {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

std::optional<RgbaImage> DecodePng(std::span<const std::byte> data, std::string* error);
std::optional<RgbaImage> ReadPng(const std::filesystem::path& path, std::string* error);
std::optional<std::vector<std::byte>> EncodePng(const RgbaImage& image, std::string* error);
bool WritePng(const std::filesystem::path& path, const RgbaImage& image, std::string* error);

// R, G, B, A <-> B, G, R, A (the same swap both ways).
std::vector<uint8_t> SwapRedBlue(std::span<const uint8_t> pixels);

}  // namespace tools
