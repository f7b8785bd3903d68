/*
 * Offers each window message to the hooks in list order until one returns non-zero. m_depth counts
 * the dispatches in progress; above 0, removal leaves null entries in place, which keeps the
 * iterators of outer loops valid.
 */
#include "platform/WinHookList.h"

#include <iterator>

namespace platform {

void CWinHookList::AddHook(IWinHook* hook) {
    if (!hook) return;
    ReleaseLockCount guard(m_lock);
    // Appended at the end, so a hook added during a dispatch still gets the current message unless
    // an earlier hook handles it.
    m_hooks.push_back(hook);
}

void CWinHookList::RemoveHook(IWinHook* hook) {
    ReleaseLockCount guard(m_lock);
    for (auto& h : m_hooks)
        if (h == hook) h = nullptr;
    if (m_depth == 0) SweepLocked();
}

void CWinHookList::Clear() {
    ReleaseLockCount guard(m_lock);
    for (auto& h : m_hooks) h = nullptr;
    if (m_depth == 0) SweepLocked();
}

int CWinHookList::Dispatch(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    ReleaseLockCount guard(m_lock);
    ++m_depth;
    int result = 0;
    // std::list iterators survive insertions and the marking of other entries.
    for (auto it = m_hooks.begin(); it != m_hooks.end(); it = std::next(it)) {
        if (!*it) continue;
        result = (*it)->WinHookProc(window, msg, wParam, lParam);
        if (result != 0) break;
    }
    // A nested dispatch ends by going from 2 to 1 and leaves the null entries to the outer one.
    if (--m_depth == 0) SweepLocked();
    return result;
}

int CWinHookList::Count() {
    ReleaseLockCount guard(m_lock);
    int n = 0;
    for (auto* h : m_hooks)
        if (h) ++n;
    return n;
}

void CWinHookList::SweepLocked() { m_hooks.remove(nullptr); }

}  // namespace platform
