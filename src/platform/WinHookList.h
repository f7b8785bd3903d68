#pragma once
#include <list>

#include "platform/CriticalSection.h"
#include "platform/WinHook.h"

namespace platform {

class IWinHookList {
public:
    virtual ~IWinHookList() = default;
    virtual void AddHook(IWinHook* hook) = 0;
    virtual void RemoveHook(IWinHook* hook) = 0;
    virtual void Clear() = 0;
    virtual int Dispatch(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) = 0;
};

// The ordered hook list of the main window, all under its recursive lock. Dispatch may nest
// (a hook may run a modal screen that pumps), and hooks may be added or removed meanwhile:
// a removed entry is only marked while a dispatch runs and swept once the outermost one ends,
// so no dispatch ever steps through a freed entry or calls a removed hook.
class CWinHookList final : public IWinHookList {
public:
    void AddHook(IWinHook* hook) override;
    // Removes every entry equal to the hook; an absent hook is ignored.
    void RemoveHook(IWinHook* hook) override;
    void Clear() override;
    // The first non-zero result of the hooks in list order, 0 when all return 0.
    int Dispatch(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    // Live entries (duplicates counted).
    int Count();

private:
    void SweepLocked();
    std::list<IWinHook*> m_hooks;  // nullptr marks an entry removed during a dispatch
    CCriticalSection m_lock;
    int m_depth = 0;
};

}  // namespace platform
