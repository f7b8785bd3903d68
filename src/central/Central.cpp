/*
 * Keeps the pointer to the installed central object, the shared flag record and the engine's error
 * box. The object is not owned here. Central() may return null, while RequireCentral() aborts the
 * program in that case.
 */
#include "central/Central.h"

#include <cstdio>
#include <cstdlib>

#include "central/CentralFlags.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"

namespace {
ICentral* s_central = nullptr;
}  // namespace

CentralFlags g_CentralFlags;

void ResetCentralFlags() { g_CentralFlags = CentralFlags{}; }

ICentral* Central() { return s_central; }
void SetCentral(ICentral* central) { s_central = central; }

ICentral& RequireCentral() {
    if (!s_central) {
        std::fputs("ixa: no central object is installed\n", stderr);
        std::abort();
    }
    return *s_central;
}

void ShowEngineError(std::string_view textSjis) {
    // The box appears even without a central object or a created window; only bringing the window
    // forward is skipped.
    if (s_central)
        if (platform::CWindow* w = s_central->Window(); w && w->IsCreated()) {
            w->SetForeground();
            w->SetFocus();
        }
    platform::MessageBox().Show("IXA", textSjis, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

const std::string& GameTitleSjis() {
    static const std::string title = platform::Utf8ToCp932("ノクタリア");
    return title;
}
