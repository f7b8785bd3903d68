/*
 * Splits a request into blocks on the calling thread: with 441 frames per block, 1000 frames
 * become 441, 441 and 118.
 */
#include "support/ManualAudioDevice.h"

#include <algorithm>

namespace testing_support {

bool ManualAudioDevice::Render(uint64_t frames) {
    if (!m_renderer) return false;
    while (frames > 0) {
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(frames, m_block));
        // Two samples per frame.
        m_scratch.resize(2u * n);
        m_rendered += n;
        m_renderer->Render(m_scratch);
        if (m_capture) m_output.insert(m_output.end(), m_scratch.begin(), m_scratch.end());
        frames -= n;
        if (m_settle) m_settle();
    }
    return true;
}

}  // namespace testing_support
