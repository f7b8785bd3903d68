/*
 * Loads the start-up pictures of the story screen and answers how large the name plate is. A load
 * empties the record, aims its view, reads the file, checks and copies the headers, creates the
 * picture and decodes into it. A step that fails shows a message and ends that load, but the next
 * picture is still tried. The cells signal success through their loaded flag, while the name plate
 * is judged by whether its picture is 32-bit.
 */
#include "story/present/window/MsgPlate.h"

#include <cstring>

#include "archive/ArcGlobals.h"
#include "graphics/AbmDecode.h"
#include "graphics/AbmFormat.h"
#include "graphics/BmpDecode.h"
#include "graphics/MmxFlag.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GrpFileRead.h"
#include "graphics/engine/LoadGraphic.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "story/present/window/MsgTexts.h"

namespace {

void Report(const char* text) {
    if (auto* box = platform::GetServices().messageBox) box->Show(kCapMessage, text, platform::MB_OK);
}

// Clearing the headers and the flag along with the pixels means a load that fails later cannot
// leave the size of the previous picture behind.
void Free(MsgStartupImage& img) {
    img.view.Release();
    img.image.Release();
    std::memset(img.fileHeader, 0, sizeof img.fileHeader);
    img.info = BitmapInfoHeader{};
    img.loaded = 0;
}

// The view over the composed screen's pixels, aimed again before each use.
void AimView(MsgStartupImage& img) {
    img.view.Release();
    if (g_pvsScreen && g_pvsScreen->pixels) img.view.Attach(1280, 720, 32, g_pvsScreen->pixels);
}

// Copies the headers and creates the zero-filled picture; false when the headers are short or
// the size is not one of a picture (with the read message) or the picture cannot be made
// (with the surface message).
bool TakeHeaders(MsgStartupImage& img, const std::vector<std::byte>& file, const char* readMessage,
                 const char* surfaceMessage) {
    auto h = ReadAbmHeader(file);
    if (!h || !AbmPictureSizeOk(h->width, h->rows())) {
        Report(readMessage);
        return false;
    }
    std::memcpy(img.fileHeader, file.data(), kAbmFileHeaderSize);
    std::memcpy(&img.info, file.data() + kAbmFileHeaderSize, kAbmInfoHeaderSize);
    if (img.image.Create(CBuffer::kKindHeap, img.Width(), img.Height(), GetProcessMmxFlag()) != CBuffer::kOk) {
        Report(surfaceMessage);
        // Width and Height read from this header, so it is cleared to keep them from reporting a
        // picture that was not made.
        img.info = BitmapInfoHeader{};
        return false;
    }
    return true;
}

}  // namespace

int MsgPlateWidth() {
    if (g_NameCell.loaded) return g_NameCell.Width();
    if (g_NameWindow.image.Is32()) return g_NameWindow.Width();
    return 304;
}

int MsgPlateHeight() {
    if (g_NameCell.loaded) return g_NameCell.Height();
    if (g_NameWindow.image.Is32()) return g_NameWindow.Height();
    return 96;
}

std::optional<std::vector<std::byte>> ReadGrpFile(std::string_view name) {
    GrpFileData data;
    // A name with its extension is looked up as it is, loose file first, never unpacked.
    std::string withDot(name);
    // A name without an extension gets a bare dot, so "abc" is asked for as "abc.".
    if (withDot.find('.') == std::string::npos) withDot += '.';
    // A read that succeeds with no bytes counts as a failure, so a returned vector is never empty.
    if (ReadGraphicFile(withDot, g_pArcGrp, false, &data) != GrpReadResult::kOk || data.bytes.empty())
        return std::nullopt;
    return std::move(data.bytes);
}

void LoadNamePlateImage() {
    Free(g_NameWindow);
    AimView(g_NameWindow);
    auto file = ReadGrpFile("namewnd1.abm");
    if (!file) {
        Report(kMsgPlateRead);
        return;
    }
    if (!TakeHeaders(g_NameWindow, *file, kMsgPlateRead, kMsgPlateSurface)) return;
    if (!DecodeAbm(*file, g_NameWindow.image)) {
        // The loaded flag is not set for this picture, so releasing it is what marks the failure.
        g_NameWindow.image.Release();
        Report(kMsgPlateRead);
    }
}

void LoadCellImage(MsgStartupImage& cell, std::string_view name) {
    Free(cell);
    AimView(cell);
    auto file = LoadGrpFile(name);
    if (!file) {
        Report(kMsgCellRead);
        return;
    }
    if (!TakeHeaders(cell, *file, kMsgCellRead, kMsgCellSurface)) return;
    auto h = ReadAbmHeader(*file);
    bool ok = false;
    // The decoders write through a bare pixel pointer, so the file's size must match the created
    // picture first. A format other than the two below leaves ok false and takes the failure path.
    if (h && static_cast<int>(h->rows()) == cell.Height() && h->width == cell.Width()) {
        if (h->format == ABM_RGB24) ok = DecodeBmp24(*file, *h, cell.image.Pixels());
        else if (h->format == ABM_PAL8) ok = DecodeBmp8ToBgra(*file, *h, cell.image.Pixels());
    }
    if (!ok) {
        cell.image.Release();
        Report(kMsgCellRead);
        return;
    }
    // Set last, because MsgPlateWidth and MsgPlateHeight trust the cell's size as soon as this is
    // nonzero.
    cell.loaded = 1;
}

void MsgLoadStartupImages() {
    LoadNamePlateImage();
    LoadCellImage(g_MsgCell, "msgcell1.bmp");
    LoadCellImage(g_NameCell, "namecell1.bmp");
}

