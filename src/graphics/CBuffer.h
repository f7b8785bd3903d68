#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "graphics/BitmapInfoHeader.h"

// The one pixel surface of the program: 32-bit B, G, R, A pixels in top-down rows on the heap,
// or a view that describes pixels owned by somebody else (8, 24 or 32 bits a pixel).
//
// Width is biWidth; the row count is |biHeight| (views over bottom-up data keep a positive
// biHeight and still report their row count). Row y starts at Pixels() + y * Stride().
//
// Ownership: the heap pixels belong to the object and are freed by Release (and, at the latest,
// by the destructor). A view owns nothing; releasing it only clears its header.
//
// The MMX flag: blits that have a two-pixel path take it only when the destination's flag
// pointer is set, the flag it points to is 1 and the clipped width is even. Create stores the
// pointer; views keep a null pointer and so always take the plain path.
class CBuffer {
public:
    // Kinds of Create. The screen kind (0) keeps its header semantics but lives on the heap like
    // kind 1: nothing here draws through a device context.
    static constexpr int kKindScreen = 0;
    static constexpr int kKindHeap = 1;

    // Codes of Create.
    static constexpr int kOk = 0;
    static constexpr int kOutOfMemory = 1;  // also: a size of zero or below, or too large

    CBuffer();
    ~CBuffer();
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    CBuffer(CBuffer&& other) noexcept;
    CBuffer& operator=(CBuffer&& other) noexcept;

    // Allocates zero-filled 32-bit pixels of width x height (kinds 0 and 1; any other kind
    // allocates nothing and succeeds). Returns 0 or kOutOfMemory. On success the flag pointer is
    // stored and bits per pixel is 32; on failure the flag pointer stays as it was and the
    // object stays releasable. A previous heap block is freed first.
    int Create(int kind, int width, int height, const int* pbUseMMX);

    // Frees the heap block and clears the header (width and height then read 0, so every blit
    // onto or from the object copies nothing). Safe on a view and on an object never created.
    // A view keeps its pixel pointer; a freed heap block's pointer becomes null.
    void Release();

    // biSize 40, biWidth = width, biHeight = -height, biPlanes 1, biBitCount = bits, BI_RGB,
    // biSizeImage = bits / 8 x width x height; stride = (bits / 8 x width + 3) & ~3.
    // The bits-per-pixel field is not changed.
    void SetHeader(int width, int height, int bits);

    // SetHeader plus the pixel pointer: the object becomes a view of pixels owned elsewhere.
    void Attach(int width, int height, int bits, void* pixels);

    // A view over a packed DIB: a BITMAPINFOHEADER, its colour table (biClrUsed entries when
    // biSize >= 36 and biClrUsed != 0, else 2^biBitCount for 8 bits or less, else none), then
    // the pixels. The view's biHeight is the negated biHeight of the DIB, so row 0 is the first
    // stored row. Returns 1, or 0 (leaving the object as it was) when the header, table or
    // pixels do not fit in dib. The pixels stay read-only: the view must not be drawn onto.
    int AttachPackedDib(std::span<const uint8_t> dib);

    // The colour table of the last AttachPackedDib (empty otherwise).
    std::span<const RgbQuad> PackedDibColours() const { return m_Colours; }

    // Copies B, G, R of the 32-bit source into the 24-bit destination from the origin of both.
    // height >= 0: rows top to top; height < 0: |height| rows, the source read from its last row
    // upward. Width and rows are held to both surfaces; a negative width copies nothing.
    static void Convert32To24(const CBuffer& source, int width, int height, CBuffer& destination);

    int Width() const { return m_Header.biWidth; }
    int Height() const { return m_Header.biHeight < 0 ? -m_Header.biHeight : m_Header.biHeight; }
    int Stride() const { return m_nStride; }
    int BitsPerPixel() const { return m_nBitsPerPixel; }
    int BytesPerPixel() const { return m_wBytesPerPixel; }
    const BitmapInfoHeader& Header() const { return m_Header; }
    uint8_t* Pixels() const { return m_pPixels; }
    uint8_t* Row(int y) const { return m_pPixels + static_cast<ptrdiff_t>(y) * m_nStride; }
    const int* MMXFlag() const { return m_pbUseMMX; }
    bool UseMMX() const { return m_pbUseMMX != nullptr && *m_pbUseMMX == 1; }
    // True when the object describes 32-bit pixels that a blit may read or write.
    bool Is32() const { return m_pPixels != nullptr && m_wBytesPerPixel == 4 && Width() > 0 && Height() > 0; }

    // ---- Blits and pixel passes (Blit*.cpp). Rectangles are a destination point (dstX, dstY),
    // a size (w, h) and a source point (srcX, srcY). Every operation clips against the
    // destination on all four edges, moving the source point by the clipped amount, and keeps
    // the source rectangle inside the source surface; a negative or empty size draws nothing.
    // Blend arithmetic: d + ((s - d) x a >> 8) on B, G, R with an arithmetic shift. The
    // two-pixel path (see the MMX flag) treats all four bytes with the weight halved:
    // d + ((s - d) x (a >> 1) >> 7).

    // Row copy of all four bytes.
    static void CopyRect32(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h,
                           int srcX, int srcY);
    // Blend by the source alpha a; destination A := a. Scalar path: a = 255 copies B, G, R
    // exactly, a = 0 leaves the pixel as it is.
    static void AlphaBlt32(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source,
                           int srcX, int srcY);
    // Blend at a constant level (clamped to 0..255); destination A kept on the scalar path.
    static void FadeBlt(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h,
                        int srcX, int srcY, int level);
    // Blend by a' = a x level >> 8; destination A := a'. Level below 0 counts as 0; 255 or more
    // hands the call to AlphaBlt32.
    static void AlphaBltLevel(CBuffer& destination, const CBuffer& source, int dstX, int dstY, int w, int h,
                              int srcX, int srcY, int level);
    // d = min(255, d + s) and d = max(0, d - s) on B, G, R (all four bytes on the two-pixel path).
    static void AddBlt(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h,
                       int srcX, int srcY);
    static void SubBlt(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h,
                       int srcX, int srcY);

    // Tints: t = s + ((c - s) x strength >> 8) per channel, c the colour's channel.
    // colour = strength << 24 | COLORREF. Mode 0 copies t with the source alpha (TintCopy), any
    // other mode blends t by the source alpha and sets the destination alpha to it (TintAlphaBlt).
    static void TintBltClipped(uint32_t colour, int w, int h, CBuffer& destination, int dstX, int dstY,
                               const CBuffer& source, int srcX, int srcY, int mode);
    static void TintBlt(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source, int srcX,
                        int srcY, int r, int g, int b, int strength, int mode);
    static void TintCopy(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source, int srcX,
                         int srcY, int r, int g, int b, int strength);
    static void TintAlphaBlt(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source,
                             int srcX, int srcY, int r, int g, int b, int strength);

    // B, G, R of the COLORREF and alpha 0 over the rectangle (x, y, w, h).
    static void FillRect(int w, CBuffer& destination, COLORREF colour, int x, int y, int h);

    // Whole-image converters from the origin of both surfaces into 32-bit pixels (destination A
    // kept). h >= 0: rows top to top; h < 0: |h| rows, the source read from its last row upward.
    // w and the rows are held to both surfaces. The palette is RGBQUAD entries (B, G, R, -);
    // an index past its end reads as black.
    static void Convert24To32(const CBuffer& source, int w, int h, CBuffer& destination);
    static void Convert8To32(const CBuffer& source, int h, CBuffer& destination, int w,
                             std::span<const RgbQuad> palette);

    // ---- Stretch, reduction and rotation (Stretch*.cpp, RotateBlt.cpp). Index tables map
    // output positions to source positions: trunc(i x source / destination + 0.5), never past
    // the last source row or column.

    // fast == 1 and both ratios exactly 2: StretchBlt2x; both exactly 4: StretchBlt4x;
    // otherwise StretchBlt without blending.
    static void StretchBltAuto(CBuffer& destination, int dstX, int dstY, int dstW, int dstH, const CBuffer& source,
                               int srcX, int srcY, int srcW, int srcH, int fast);
    // Nearest neighbour of the source rectangle over the destination rectangle. blend 0 copies
    // B, G, R; any other value blends them by the source alpha. The destination alpha is never
    // written. The parts of the destination rectangle outside the picture are cut off (the
    // mapping stays that of the whole rectangle).
    static void StretchBlt(CBuffer& destination, int dstX, int dstY, int dstW, int dstH, const CBuffer& source,
                           int srcX, int srcY, int srcW, int srcH, int blend);
    // Each output B, G, R is the average (sum >> 2, >> 4) of the 2x2 (4x4) source block at
    // (srcX + 2x, srcY + 2y) (4x, 4y); alpha not written.
    static void StretchBlt2x(CBuffer& destination, int dstX, int dstY, int dstW, int dstH, const CBuffer& source,
                             int srcX, int srcY);
    static void StretchBlt4x(CBuffer& destination, int dstX, int dstY, int dstW, int dstH, const CBuffer& source,
                             int srcX, int srcY);
    // 8-bit plane to 8-bit plane, nearest neighbour, turned upside down (rule images are stored
    // bottom-up): output row y takes source row |source height| - 1 - table[y].
    static void StretchCopy(CBuffer& destination, int dstW, int dstH, const CBuffer& source, int srcW, int srcH);
    // 8-bit plane v to 32-bit grey from destination row dstRow: B = G = R = trunc(v x factor),
    // alpha 255 when that is not 0, else 0. factor is clamped to 0..1. Rows are not turned.
    static void StretchBlend(int dstRow, CBuffer& destination, int dstW, int dstH, const CBuffer& source, int srcW,
                             int srcH, float factor);
    // Rotated blit of the w x h rectangle at (dstX, dstY) about (cx, cy) by angle degrees, with
    // 7-bit fixed-point sine and cosine. blend 1 blends by the source alpha, any other value
    // copies B, G, R; positions outside the source leave the destination as it is.
    static void RotateBlt(CBuffer& destination, int dstX, int dstY, const CBuffer& source, int w, int h, int cx,
                          int cy, double angle, int blend);

private:
    struct FreeBlock {
        void operator()(uint8_t* p) const { std::free(p); }
    };

    uint8_t* m_pPixels = nullptr;                     // first byte of the top row
    std::unique_ptr<uint8_t, FreeBlock> m_pRawBlock;  // heap kinds only; m_pPixels lies inside
    int m_nBitsPerPixel = 32;
    BitmapInfoHeader m_Header;
    int m_nStride = 0;
    uint16_t m_wBytesPerPixel = 0;
    const int* m_pbUseMMX = nullptr;
    std::span<const RgbQuad> m_Colours;
};

// Mixes a source, blended by its alpha over a base image, into the destination with saturation:
// m = b + ((s - b) x a >> 8), d = min(255, d + m) on B, G, R, destination A := a (all four bytes
// with the halved weight on the two-pixel path). The base point moves with the source point; the
// base is read with its own stride (the callers pass a base as wide as the source).
void AddAlphaBlt(const CBuffer& source, int dstX, CBuffer& destination, int dstY, int w, int h, int srcX,
                 int srcY, const CBuffer& base, int baseX, int baseY);

// Merges two 8-bit planes of w x h bytes: equal bytes pass through, others become
// table[A x 256 + B] (a 64 KB slice of the blend table). After each row every pointer advances
// by w plus its own skip. Nothing happens when w or h is below 1.
void BlendThroughTable8(const uint8_t* planeA, const uint8_t* planeB, uint8_t* output, int w, int h, int skipA,
                        int skipB, int skipOutput, const uint8_t* table);
