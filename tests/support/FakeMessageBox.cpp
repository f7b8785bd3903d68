/*
 * Records each box, then takes the next queued answer.
 */
#include "support/FakeMessageBox.h"

#include "platform/TextCodec.h"

namespace testing_support {

int FakeMessageBox::Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) {
    int answer = platform::IDOK;
    {
        std::lock_guard lk(m_mutex);
        m_shown.push_back({platform::Cp932ToUtf8(captionSjis), platform::Cp932ToUtf8(textSjis), flags});
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
    }
    // The answer is already taken, so one queued by the watcher goes to the next box.
    if (watcher) watcher();
    return answer;
}

}  // namespace testing_support
