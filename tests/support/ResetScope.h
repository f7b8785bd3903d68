#pragma once

namespace testing_support {

// Runs a reset when a test starts and again when it ends, so no case sees what another left
// behind. Each layer's tests reset that layer's records and hooks with those of the layers it
// rests on (GraphicsScope.h, SaveDataScope.h, GraphicsEngineScope.h, SoundScope.h,
// ScriptScope.h, PresentScope.h; EngineStateScope.h the whole engine). Declare it after the
// ServicesScope of a fixture (it is then left before the services are put back).
template <void (*Reset)()>
class ResetScope {
public:
    ResetScope() { Reset(); }
    ~ResetScope() { Reset(); }
    ResetScope(const ResetScope&) = delete;
    ResetScope& operator=(const ResetScope&) = delete;
};

}  // namespace testing_support
