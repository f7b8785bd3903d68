/*
 * Lays a scrolling picture over the view and fades it in and out. Set loads the picture through
 * Reload and CreateImage and starts the fade-in; each Draw with a step moves the fade on, blends
 * up to four pieces that together cover the screen, and then scrolls. State 0 draws nothing, 1
 * fades in and 2 fades out.
 */
#include "graphics/engine/weather/FilterOverlay.h"

#include <algorithm>

#include "archive/ArcGlobals.h"
#include "central/Central.h"
#include "graphics/AbmDecode.h"
#include "graphics/AbmFormat.h"
#include "graphics/MmxFlag.h"
#include "graphics/engine/GrpFileRead.h"
#include "platform/TextCodec.h"

namespace {

constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;

// One axis of the pattern: the first piece (from picture position `from`, `first` long) and
// the rest of the screen from position 0.
struct Span {
    int from = 0;
    int first = 0;
    int rest = 0;
};

// With a picture 1600 wide on 1280, scroll 1000 shows 600 columns from 1000 and then 680 from 0;
// scroll -200 shows 200 columns from 1400 and then 1080 from 0.
Span Pieces(int scroll, int size, int screen) {
    Span s;
    if (scroll >= 0) {
        s.from = scroll;
        s.first = std::min(size - scroll, screen);
    } else {
        s.from = size + scroll;
        s.first = -scroll;
    }
    s.first = std::clamp(s.first, 0, screen);
    s.rest = screen - s.first;
    return s;
}

// The scroll offset one step on: past the far limit it comes round to the other.
int Scrolled(int scroll, int speed, int size, int screen) {
    scroll += speed;
    // For that picture the offset stays within -1280 to 1600: 1598 plus speed 5 passes 1600 and
    // becomes -1280.
    if (scroll < -screen) return size;
    if (scroll > size) return -screen;
    return scroll;
}

}  // namespace

std::optional<std::vector<std::byte>> LoadAbmFile(std::string_view name) {
    GrpFileData data;
    if (ReadGraphicFile(std::string(name) + ".abm", g_pArcGrp, false, &data) != GrpReadResult::kOk) return std::nullopt;
    return std::move(data.bytes);
}

int CFilterOverlay::CreateImage(std::string_view name) {
    const auto file = LoadAbmFile(name);
    if (!file) return 0;
    const auto header = ReadAbmHeader(*file);
    // The picture's height is taken whatever its sign; an empty picture is refused.
    if (!header || !AbmSizeOk(header->width, header->rows())) return 0;
    if (m_pcPixFr.Create(CBuffer::kKindHeap, header->width, static_cast<int>(header->rows()), GetProcessMmxFlag()) !=
        CBuffer::kOk) {
        ShowEngineError(platform::Utf8ToCp932("m_pcPixFr の作成に失敗しました。"));
        return 0;
    }
    if (DecodeAbm(*file, m_pcPixFr) != 1) {
        // A picture that fails to decode is released, so no half-filled buffer stays behind.
        m_pcPixFr.Release();
        return 0;
    }
    return 1;
}

int CFilterOverlay::Reload(std::string_view name) {
    // The old picture goes first, so a failed reload leaves none.
    ReleaseImage();
    const std::string wanted(name.empty() ? std::string_view(m_szName) : name);
    if (wanted.empty()) return 0;
    return CreateImage(wanted);
}

int CFilterOverlay::Set(std::string_view name) {
    if (!Reload(name)) return 0;
    m_nState = 1;
    m_nAlpha = 1;
    // An offset equal to the size makes the first piece empty, so the picture starts at its
    // position 0.
    m_nScrollX = m_pcPixFr.Width();
    m_nScrollY = m_pcPixFr.Height();
    m_szName = std::string(name);
    return 1;
}

void CFilterOverlay::Draw(CBuffer& view, int step) {
    if (step) {
        if (m_nState == 1) {
            // Adds a quarter of what is missing: 1, 64, 111 and so on. It settles at 252, where a
            // quarter of 3 rounds to 0.
            m_nAlpha = std::clamp(m_nAlpha + (255 - m_nAlpha) / 4, 0, 255);
        } else if (m_nState == 2) {
            m_nAlpha -= m_nAlpha / 4;
            // Without this cut the fade would stick at 3, whose quarter is 0; with it, 20 goes to
            // 15 and so to 0.
            if (m_nAlpha < 16) m_nAlpha = 0;
        }
        // Ends here, so a fade-out also ends while nothing is drawn.
        if (m_nAlpha == 0) m_nState = 0;
    }
    const int w = m_pcPixFr.Width(), h = m_pcPixFr.Height();
    // Pieces relies on a picture at least as large as the screen; a smaller one could not fill the
    // rest from position 0.
    if (m_nState == 0 || EffectsOff() || !m_pcPixFr.Is32() || w < kScreenW || h < kScreenH) return;

    const Span x = Pieces(m_nScrollX, w, kScreenW);
    const Span y = Pieces(m_nScrollY, h, kScreenH);
    const struct {
        int dstX, dstY, w, h, srcX, srcY;
    } pieces[] = {
        {0, 0, x.first, y.first, x.from, y.from},
        {x.first, 0, x.rest, y.first, 0, y.from},
        {0, y.first, x.first, y.rest, x.from, 0},
        {x.first, y.first, x.rest, y.rest, 0, 0},
    };
    for (const auto& p : pieces)
        if (p.w > 0 && p.h > 0) CBuffer::AlphaBltLevel(view, m_pcPixFr, p.dstX, p.dstY, p.w, p.h, p.srcX, p.srcY, m_nAlpha);

    if (step) {
        // Reached only after drawing, so the overlay keeps its place while it is not shown.
        m_nScrollX = Scrolled(m_nScrollX, m_nSpeedX, w, kScreenW);
        m_nScrollY = Scrolled(m_nScrollY, m_nSpeedY, h, kScreenH);
    }
}
