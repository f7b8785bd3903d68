/*
 * Carries sound events to the main thread by posting window messages. Error texts do not fit in a
 * message, so they wait in a queue guarded by the mutex.
 */
#include "app/SoundEventsToWindow.h"

#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/Window.h"

void CSoundEventsToWindow::PostSoundEnded(int channel, uint32_t serial) {
    if (platform::g_hWnd)
        platform::g_hWnd->PostMessage(kSoundEndMessage, static_cast<platform::WPARAM>(channel),
                                      static_cast<platform::LPARAM>(serial));
}

// The error is queued before the message goes out, and it stays queued even when there is no
// window to tell.
void CSoundEventsToWindow::PostError(std::string caption, std::string text) {
    {
        std::lock_guard lk(m_mutex);
        m_errors.emplace_back(std::move(caption), std::move(text));
    }
    if (platform::g_hWnd) platform::g_hWnd->PostMessage(kSoundErrorMessage, 0, 0);
}

void CSoundEventsToWindow::ShowPendingErrors() {
    for (;;) {
        std::pair<std::string, std::string> e;
        {
            // The lock is released before the box opens, so sound threads can queue more errors
            // meanwhile; this loop shows those too, and their later messages find the queue empty.
            std::lock_guard lk(m_mutex);
            if (m_errors.empty()) return;
            e = std::move(m_errors.front());
            m_errors.pop_front();
        }
        platform::MessageBox().Show(e.first, e.second, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

CSoundEventsToWindow& SoundEventsToWindow() {
    static CSoundEventsToWindow events;
    return events;
}
