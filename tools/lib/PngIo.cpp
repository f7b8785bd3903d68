/*
 * Converts between PNG data in memory and 8-bit RGBA pictures through libpng's simplified API; the
 * path versions wrap the memory versions with file reading and writing. A failure comes back as an
 * empty optional or false, with the reason written through error, which therefore must not be
 * null. On success error is left untouched.
 */
#include "PngIo.h"

#include <png.h>

#include <cstring>

#include "FileIo.h"

namespace tools {

std::optional<RgbaImage> DecodePng(std::span<const std::byte> data, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) {
        *error = img.message;
        return std::nullopt;
    }
    // Set before PNG_IMAGE_SIZE, which depends on it: with four bytes a pixel a 3x2 picture needs
    // 24 bytes, whatever the file's own colour type.
    img.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.w = static_cast<int32_t>(img.width);
    out.h = static_cast<int32_t>(img.height);
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        *error = img.message;
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

std::optional<RgbaImage> ReadPng(const std::filesystem::path& path, std::string* error) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        *error = "cannot read " + path.string();
        return std::nullopt;
    }
    auto img = DecodePng(*bytes, error);
    if (!img) *error = path.string() + ": " + *error;
    return img;
}

std::optional<std::vector<std::byte>> EncodePng(const RgbaImage& image, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.w);
    img.height = static_cast<png_uint_32>(image.h);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // This call only measures; the second one below writes. Row stride 0 means tightly packed
    // rows, so rgba must hold w * h * 4 bytes.
    if (!png_image_write_get_memory_size(img, size, 0, image.rgba.data(), 0, nullptr)) {
        *error = img.message;
        return std::nullopt;
    }
    std::vector<std::byte> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        *error = img.message;
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

bool WritePng(const std::filesystem::path& path, const RgbaImage& image, std::string* error) {
    auto bytes = EncodePng(image, error);
    if (!bytes) return false;
    if (!WriteFileBytes(path, *bytes)) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::vector<uint8_t> SwapRedBlue(std::span<const uint8_t> pixels) {
    std::vector<uint8_t> out(pixels.begin(), pixels.end());
    // An incomplete last pixel stays as it is: 1,2,3,4,5 becomes 3,2,1,4,5.
    for (size_t p = 0; p + 3 < out.size(); p += 4) std::swap(out[p], out[p + 2]);
    return out;
}

}  // namespace tools
