/*
 * Keeps the virtual picture as plain bytes that UploadPicture writes and Present copies into a
 * snapshot for tests to read. Drawing needs a window first, then a presenter: CreatePresenter
 * fails without an open window, and uploads and presents are refused until ready is set. Losing or
 * resetting the renderer zeroes the working picture but leaves the last snapshot alone.
 */
#include "support/FakeDisplay.h"

#include <cstring>

namespace testing_support {

using namespace platform;

namespace {
constexpr size_t kPictureBytes = static_cast<size_t>(kVirtualW) * kVirtualH * 4;
}

FakeDisplay::FakeDisplay() : m_picture(kPictureBytes, 0), presented(kPictureBytes, 0) {}

bool FakeDisplay::OpenWindow(std::string_view titleSjis, const WindowPlacement& p) {
    title = std::string(titleSjis);
    placement = p;
    open = true;
    return true;
}

void FakeDisplay::CloseWindow() {
    open = false;
    visible = false;
    ready = false;
}

void FakeDisplay::ShowWindow(ShowCmd cmd) {
    shows.push_back(cmd);
    visible = cmd != ShowCmd::Hide;
    minimized = cmd == ShowCmd::Minimize;
}

void FakeDisplay::PollEvents(std::vector<Msg>& out) {
    while (!events.empty()) {
        out.push_back(events.front());
        events.pop_front();
    }
}

bool FakeDisplay::CreatePresenter() {
    if (failPresenter || !open) return false;
    // Creating again while ready succeeds without being counted.
    if (!ready) ++presenterCreates;
    ready = true;
    return true;
}

bool FakeDisplay::ResetPresenter() {
    ++resets;
    std::fill(m_picture.begin(), m_picture.end(), 0);
    ready = !failPresenter;
    return ready;
}

bool FakeDisplay::UploadPicture(const PixelView& src, const Rect& r, Point dst) {
    if (!ready) return false;
    // The caller clips; anything outside is a fault the test should see.
    if (r.left < 0 || r.top < 0 || r.right > src.width || r.bottom > src.height || dst.x < 0 || dst.y < 0 ||
        dst.x + r.Width() > kVirtualW || dst.y + r.Height() > kVirtualH)
        return false;
    uploads.push_back(Rect::FromXYWH(dst.x, dst.y, r.Width(), r.Height()));
    // Rows are copied singly because the source pitch can differ from the picture's. A destination
    // of (10, 2) starts at byte (2 * 1280 + 10) * 4 = 10280.
    for (int y = 0; y < r.Height(); ++y)
        std::memcpy(&m_picture[(static_cast<size_t>(dst.y + y) * kVirtualW + static_cast<size_t>(dst.x)) * 4],
                    src.pixels + static_cast<size_t>(r.top + y) * static_cast<size_t>(src.pitch) + static_cast<size_t>(r.left) * 4,
                    static_cast<size_t>(r.Width()) * 4);
    return true;
}

PresentResult FakeDisplay::Present(const PresentLayout& layout) {
    if (!ready) return PresentResult::NotReady;
    // The loss is reported once and records no present; ready stays set, so the next call can
    // succeed.
    if (loseNext) {
        loseNext = false;
        std::fill(m_picture.begin(), m_picture.end(), 0);
        return PresentResult::Lost;
    }
    presents.push_back(layout);
    // Pushed together with presents, so equal indexes describe the same present.
    menuAtPresent.push_back(menuShown);
    presented = m_picture;
    return PresentResult::Ok;
}

uint32_t FakeDisplay::PresentedPixel(int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, &presented[(static_cast<size_t>(y) * kVirtualW + static_cast<size_t>(x)) * 4], 4);
    return v;
}

}  // namespace testing_support
