#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/AudioDevice.h"

namespace testing_support {

// An audio device that renders only when told to, on the calling thread, in blocks; after
// each block it runs the settle function (for example: wait until the refill threads are
// idle), so the notification protocol runs in a fixed order.
class ManualAudioDevice final : public platform::IAudioDevice {
public:
    bool Open(platform::IAudioRenderer* renderer) override {
        if (m_fail) return false;
        m_renderer = renderer;
        return true;
    }
    void Close() override { m_renderer = nullptr; }

    void FailOpen(bool fail) { m_fail = fail; }
    void SetBlockFrames(uint32_t frames) { m_block = frames; }
    void SetSettle(std::function<void()> settle) { m_settle = std::move(settle); }
    // Keep the rendered output in Output().
    void Capture(bool on) { m_capture = on; }
    // Renders frames at the device rate; returns false when the device is not open.
    // FramesRendered counts a block from the moment it starts, so a notification raised in a
    // block is seen at the block's end.
    bool Render(uint64_t frames);
    uint64_t FramesRendered() const { return m_rendered; }
    const std::vector<int16_t>& Output() const { return m_output; }
    void ClearOutput() { m_output.clear(); }

private:
    platform::IAudioRenderer* m_renderer = nullptr;
    bool m_fail = false;
    bool m_capture = false;
    uint32_t m_block = 441;
    std::function<void()> m_settle;
    std::atomic<uint64_t> m_rendered{0};
    std::vector<int16_t> m_output;
    std::vector<int16_t> m_scratch;
};

}  // namespace testing_support
