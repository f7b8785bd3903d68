#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace testing_support {

// A display without a screen: it keeps the uploaded 1280x720 B, G, R, A picture, snapshots it at
// every present (readable by tests), records window placement, menu and presents, and hands out
// scripted events. A loss of the renderer can be simulated.
class FakeDisplay final : public platform::IDisplay {
public:
    FakeDisplay();

    bool OpenWindow(std::string_view titleSjis, const platform::WindowPlacement& placement) override;
    void CloseWindow() override;
    bool IsWindowOpen() const override { return open; }
    void SetTitle(std::string_view titleSjis) override { title = std::string(titleSjis); }
    void PlaceWindow(const platform::WindowPlacement& p) override {
        placement = p;
        placements.push_back(p);
    }
    void ShowWindow(platform::ShowCmd cmd) override;
    bool IsVisible() override { return visible; }
    bool IsMinimized() override { return minimized; }
    void Raise() override { ++raises; }
    void PollEvents(std::vector<platform::Msg>& out) override;

    platform::Size DesktopSize() override { return desktop; }
    int DesktopBitsPerPixel() override { return bpp; }
    std::vector<platform::DisplayMode> ListDisplayModes() override { return modes; }

    void SetMenuShown(bool shown) override { menuShown = shown; }
    void EnableMenuItem(int id, bool enabled) override { menuEnabled[id] = enabled; }

    bool CreatePresenter() override;
    void ReleasePresenter() override { ready = false; }
    bool IsPresenterReady() const override { return ready; }
    bool UploadPicture(const platform::PixelView& src, const platform::Rect& srcRect, platform::Point dst) override;
    platform::PresentResult Present(const platform::PresentLayout& layout) override;
    bool ResetPresenter() override;
    platform::PixelView StoredPicture() const override {
        if (!ready) return {};
        return {m_picture.data(), platform::kVirtualW * 4, platform::kVirtualW, platform::kVirtualH};
    }
    platform::PresentLayout LastLayout() const override { return presents.empty() ? platform::PresentLayout{} : presents.back(); }

    // The picture as shown by the last present, and one of its pixels as 0xAARRGGBB.
    const std::vector<uint8_t>& Presented() const { return presented; }
    uint32_t PresentedPixel(int x, int y) const;
    void QueueEvent(const platform::Msg& m) { events.push_back(m); }
    // The next present reports a lost renderer, whose picture is then gone.
    void LoseDevice() { loseNext = true; }

    bool open = false;
    bool visible = false;
    bool minimized = false;
    int raises = 0;
    std::string title;
    platform::WindowPlacement placement;
    std::vector<platform::WindowPlacement> placements;
    std::vector<platform::ShowCmd> shows;
    platform::Size desktop{1920, 1080};
    int bpp = 32;
    std::vector<platform::DisplayMode> modes;
    bool menuShown = false;
    std::map<int, bool> menuEnabled;
    bool failPresenter = false;
    bool ready = false;
    int presenterCreates = 0;
    int resets = 0;
    std::vector<platform::PresentLayout> presents;
    std::vector<bool> menuAtPresent;  // whether the menu bar was shown, for each present
    std::vector<platform::Rect> uploads;  // destination rectangles
    std::deque<platform::Msg> events;

private:
    std::vector<uint8_t> m_picture;
    std::vector<uint8_t> presented;
    bool loseNext = false;
};

}  // namespace testing_support
