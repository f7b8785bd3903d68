#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "graphics/BitmapInfoHeader.h"
#include "graphics/CBuffer.h"

// A start-up picture of the story screen: a view aimed at the destination screen before each
// use, the decoded picture and copies of the file's two headers. The central object owns these
// in the program (its name plate and message/name cells); they live here until it takes them.
struct MsgStartupImage {
    CBuffer view;
    CBuffer image;
    uint8_t fileHeader[14] = {};
    BitmapInfoHeader info;
    int loaded = 0;

    int Width() const { return info.biWidth; }
    // Headers are kept only for sizes that were checked, so |biHeight| fits.
    int Height() const { return info.biHeight < 0 ? -info.biHeight : info.biHeight; }
};

extern MsgStartupImage& g_NameWindow;  // "namewnd1.abm", the name plate
extern MsgStartupImage& g_MsgCell;     // "msgcell1.bmp", loaded and never drawn
extern MsgStartupImage& g_NameCell;    // "namecell1.bmp"

// The plate size: the name cell's when it is loaded, else the plate picture's, else 304 x 96.
int MsgPlateWidth();
int MsgPlateHeight();
inline constexpr int kPlateOffsetX = 222;
inline constexpr int kPlateOffsetY = 63;

// "grp\<name>" under the program's folder, else the GRP archive's entry; nullopt when the
// read fails or yields no bytes.
std::optional<std::vector<std::byte>> ReadGrpFile(std::string_view name);
// Start-up loads; failures show their "メッセージ" box and leave the picture unloaded.
void LoadNamePlateImage();
void LoadCellImage(MsgStartupImage& cell, std::string_view name);
// LoadNamePlateImage and both cells.
void MsgLoadStartupImages();
