#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace testing_support {

// Records every box (caption and text as UTF-8) and answers from a script
// (IDOK, or the first answer queued).
class FakeMessageBox final : public platform::IMessageBox {
public:
    struct Shown {
        std::string caption;  // UTF-8
        std::string text;     // UTF-8
        unsigned flags;
    };
    int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) override;
    void QueueAnswer(int answer) {
        std::lock_guard lk(m_mutex);
        m_answers.push_back(answer);
    }
    std::vector<Shown> Boxes() const {
        std::lock_guard lk(m_mutex);
        return m_shown;
    }
    size_t Count() const {
        std::lock_guard lk(m_mutex);
        return m_shown.size();
    }
    // Called after each box is recorded, outside the lock (the player reacting to the box).
    std::function<void()> watcher;

    void Clear() {
        std::lock_guard lk(m_mutex);
        m_shown.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Shown> m_shown;
    std::deque<int> m_answers;
};

}  // namespace testing_support
