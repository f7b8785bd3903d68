/*
 * Shows sound errors in a message box, or posts them to the target when they arise off the main
 * thread; without a target the calling thread shows the box itself.
 */
#include "sound/SoundReport.h"

#include <atomic>
#include <thread>

#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "sound/SoundEvents.h"

namespace {
std::atomic<ISoundEvents*> g_events{nullptr};
std::thread::id g_mainThread;
}  // namespace

void SetSoundReportTarget(ISoundEvents* events) {
    // Whichever thread calls this counts as the main thread from then on.
    g_mainThread = std::this_thread::get_id();
    g_events = events;
}

void ReportSoundError(std::string_view captionUtf8, std::string_view textUtf8) {
    std::string caption = platform::Utf8ToCp932(captionUtf8);
    std::string text = platform::Utf8ToCp932(textUtf8);
    ISoundEvents* events = g_events;
    if (std::this_thread::get_id() != g_mainThread && events) {
        events->PostError(std::move(caption), std::move(text));
        return;
    }
    platform::MessageBox().Show(caption, text, platform::MB_OK);
}
