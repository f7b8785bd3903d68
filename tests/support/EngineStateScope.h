#pragma once
#include "central/AppSeams.h"
#include "story/EngineState.h"

namespace testing_support {

// The whole engine state and wiring fresh when a test starts and again when it ends, so no
// case sees what another left behind. Declare it after the ServicesScope of a fixture (it is
// then left before the services are put back).
inline void ResetEngine() {
    ResetAppSeams();
    ResetEngineWiring();
    ResetEngineState();
}

class EngineStateScope {
public:
    EngineStateScope() { ResetEngine(); }
    ~EngineStateScope() { ResetEngine(); }
    EngineStateScope(const EngineStateScope&) = delete;
    EngineStateScope& operator=(const EngineStateScope&) = delete;
};

}  // namespace testing_support
