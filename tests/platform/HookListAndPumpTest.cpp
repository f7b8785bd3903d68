/*
 * Checks how a window passes messages to its list of hooks and how the pump feeds it from the
 * queue. LogHook writes each message it gets into a log shared with the test, so a test can
 * compare the exact call order with a literal list. SendMessage reaches the hooks before it
 * returns, while PostMessage leaves the message waiting until the pump, or PeekMessage with
 * DispatchMessage, takes it out. DisplayScope supplies the fake display and clock, so the pauses
 * can be read back as numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "support/DisplayScope.h"

using namespace platform;
using testing_support::DisplayScope;

namespace {

// A hook that logs its name and answers as told.
struct LogHook final : IWinHook {
    LogHook(std::vector<std::string>& log, std::string name, int result = 0) : log(log), name(std::move(name)), result(result) {}
    int WinHookProc(CWindow* w, uint32_t msg, WPARAM wp, LPARAM lp) override {
        log.push_back(name + ":" + std::to_string(msg));
        // The entry is logged before the callback runs, so messages dispatched from inside the
        // callback appear after it in the log. An empty std::function would throw when called,
        // hence the test.
        if (onMessage) onMessage(w, msg, wp, lp);
        return result;
    }
    std::vector<std::string>& log;
    std::string name;
    int result;
    std::function<void(CWindow*, uint32_t, WPARAM, LPARAM)> onMessage;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateParams cs;
        cs.title = "IXA";
        cs.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
        cs.menu = true;
        ASSERT_EQ(window.Create(cs), 0);
    }
    // Members are destroyed in reverse order, so the window goes while the fake services still
    // exist.
    DisplayScope env;
    CWindow window;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(WindowTest, HooksRunInOrderAndTheFirstNonZeroResultWins) {
    // Both b and c answer non-zero, so the result 7 shows that list position decides, and the
    // missing c entry shows that the walk stops at b.
    LogHook a(log, "a"), b(log, "b", 7), c(log, "c", 9);
    window.Hooks().AddHook(&a);
    window.Hooks().AddHook(&b);
    window.Hooks().AddHook(&c);
    EXPECT_EQ(window.SendMessage(WM_USER + 5), 7);
    // WM_USER is 1024, so the message logs as 1029.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1029", "b:1029"}));

    // Every hook answering 0 gets the default answer: 0, and a close destroys the window.
    window.Hooks().RemoveHook(&b);
    window.Hooks().RemoveHook(&c);
    log.clear();
    EXPECT_EQ(window.SendMessage(WM_CLOSE), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:16", "a:2"}));  // WM_CLOSE, then WM_DESTROY
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(env.display.open);
}

TEST_F(WindowTest, DuplicateHooksRunTwiceAndOneRemoveTakesBoth) {
    LogHook a(log, "a"), b(log, "b");
    window.Hooks().AddHook(&a);
    window.Hooks().AddHook(&b);
    window.Hooks().AddHook(&a);
    window.SendMessage(WM_PAINT);
    EXPECT_EQ(log, (std::vector<std::string>{"a:15", "b:15", "a:15"}));
    window.Hooks().RemoveHook(&a);
    window.Hooks().RemoveHook(&a);  // absent: ignored
    EXPECT_EQ(window.Hooks().Count(), 1);
    log.clear();
    window.SendMessage(WM_PAINT);
    EXPECT_EQ(log, (std::vector<std::string>{"b:15"}));
}

TEST_F(WindowTest, AHookMayRunAModalLoopThatAddsPumpsAndRemovesItsOwnHook) {
    LogHook app(log, "app"), keys(log, "keys"), mode(log, "mode");
    app.onMessage = [&](CWindow* w, uint32_t msg, WPARAM, LPARAM) {
        // The hook also receives the two messages it posts; without this test each would start
        // another loop inside the loop.
        if (msg != WM_COMMAND) return;
        // The modal screen: its hook joins the list and it pumps the queue itself.
        w->Hooks().AddHook(&mode);
        w->PostMessage(WM_USER + 1, 3);
        w->PostMessage(WM_USER + 2);
        uint32_t last = 0;
        while (w->PendingMessages() > 0) PumpOneMessage(*w, true, last);
        w->Hooks().RemoveHook(&mode);
        w->Hooks().RemoveHook(&keys);  // another entry, removed during the outer dispatch
    };
    window.Hooks().AddHook(&app);
    window.Hooks().AddHook(&keys);
    window.SendMessage(WM_COMMAND, 112);
    // Only app logs 273 (WM_COMMAND): mode and keys are both off the list before app's callback
    // returns, so the outer walk reaches neither. The nested messages 1025 and 1026 pass through
    // all three in list order.
    EXPECT_EQ(log, (std::vector<std::string>{"app:273", "app:1025", "keys:1025", "mode:1025", "app:1026", "keys:1026",
                                             "mode:1026"}));
    EXPECT_EQ(window.Hooks().Count(), 1);
}

TEST_F(WindowTest, PumpTakesOneMessagePerCallAndPacesOnTheClock) {
    LogHook a(log, "a");
    window.Hooks().AddHook(&a);
    window.PostMessage(WM_USER + 1);
    window.PostMessage(WM_USER + 2);
    // This one waits in the display's queue, not the window's, and comes out after both posted
    // messages.
    env.display.QueueEvent({WM_PAINT, 0, 0});
    uint32_t last = env.clock.NowMs();
    EXPECT_TRUE(PumpOneMessage(window, true, last));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(PumpOneMessage(window, false, last));
    EXPECT_EQ(log.size(), 2u);
    env.clock.Advance(34);  // the previous turn ended 34 ms ago: no pause
    EXPECT_TRUE(PumpOneMessage(window, true, last));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1025", "a:1026", "a:15"}));
    EXPECT_FALSE(PumpOneMessage(window, true, last));
    EXPECT_EQ(env.clock.Sleeps(), (std::vector<uint32_t>{1, 30, 0, 1}));
    EXPECT_EQ(last, env.clock.NowMs());
}

TEST_F(WindowTest, PostingIsSafeFromManyThreads) {
    // A plain int is enough, because the hook runs only on the test thread, in the drain loop
    // after the join.
    int seen = 0;
    LogHook counter(log, "c");
    counter.onMessage = [&](CWindow*, uint32_t msg, WPARAM, LPARAM) { seen += msg == WM_USER + 1; };
    window.Hooks().AddHook(&counter);
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 500; ++i) window.PostMessage(WM_USER + 1, static_cast<WPARAM>(i));
        });
    // Joining first puts all 4 * 500 = 2000 messages in the queue before the drain loop can find
    // it empty and stop.
    for (auto& t : posters) t.join();
    Msg m;
    while (window.PeekMessage(m)) window.DispatchMessage(m);
    EXPECT_EQ(seen, 2000);
}

TEST(WindowOffsets, ScreenSizeCentresThePicture) {
    // The offset is half the space left around 1280x720: (1366 - 1280) / 2 = 43 and (768 - 720) /
    // 2 = 24. With vertical centring off, the y offset is 0.
    struct Case {
        int w, h;
        bool centreV;
        int ox, oy;
    } cases[] = {{1920, 1080, true, 320, 180}, {1920, 1080, false, 320, 0}, {1280, 720, true, 0, 0}, {1366, 768, true, 43, 24}};
    for (const Case& c : cases) {
        CWindow w;
        w.SetVerticalCentring(c.centreV);
        w.SetScreenSize(c.w, c.h);
        EXPECT_EQ(w.GetOffsetX(), c.ox) << c.w << "x" << c.h;
        EXPECT_EQ(w.GetOffsetY(), c.oy) << c.w << "x" << c.h;
    }
}
