#pragma once
#include "central/Central.h"
#include "platform/Clock.h"
#include "platform/Services.h"

namespace testing_support {

// A central object without a window: its words start as the program's do, a pump turn is a
// 1 ms sleep on the clock, presenting does nothing and coordinates map to themselves.
// Tests point window, keys and screen at their own objects when they need them.
class FakeCentral : public ICentral {
public:
    int& SaveEnabled() override { return saveEnabled; }
    int& LoadEnabled() override { return loadEnabled; }
    int& ReadTextColour() override { return readTextColour; }
    int& ScreenPassKind() override { return screenPassKind; }
    int& ScreenPassState() override { return screenPassState; }
    int& RightClickValue() override { return rightClickValue; }
    int& BreakStep() override { return breakStep; }
    int& BacklogMenuLock() override { return backlogMenuLock; }

    int PumpMessage() override {
        ++pumps;
        platform::Clock().SleepMs(1);
        return 1;
    }
    void UpdateRect(int, int, int, int, int, int) override {}
    void PresentScaled() override { ++presents; }
    platform::Point ClientToVirtual(platform::Point client) const override { return client; }

    platform::CWindow* Window() const override { return window; }
    platform::CKeyManager* KeyManager() const override { return keys; }
    platform::ScreenPresenter* Screen() const override { return screen; }
    CArc* VoiceArchive() override { return voiceArchive; }

    void ReturnToTitle() override { ++titleReturns; }
    bool OpenAddress(std::string_view) override { return false; }

    int saveEnabled = 0;
    int loadEnabled = 0;
    int readTextColour = 1;
    int screenPassKind = 0;
    int screenPassState = 0;
    int rightClickValue = -1;
    int breakStep = 0;
    int backlogMenuLock = 0;
    int pumps = 0;
    int presents = 0;
    int titleReturns = 0;
    platform::CWindow* window = nullptr;
    platform::CKeyManager* keys = nullptr;
    platform::ScreenPresenter* screen = nullptr;
    CArc* voiceArchive = nullptr;
};

// Installs a fake central object for one test and puts the previous one back afterwards.
class CentralScope {
public:
    CentralScope() : m_saved(Central()) { SetCentral(&central); }
    ~CentralScope() { SetCentral(m_saved); }
    CentralScope(const CentralScope&) = delete;
    CentralScope& operator=(const CentralScope&) = delete;

    FakeCentral central;

private:
    ICentral* m_saved;
};

}  // namespace testing_support
