#pragma once
#include "central/AppSeams.h"
#include "story/EngineState.h"
#include "support/ResetScope.h"

namespace testing_support {

// The whole engine state and wiring (the tests of the story's top, the screens, the app and
// the whole program).
inline void ResetEngine() {
    ResetAppSeams();
    ResetEngineWiring();
    ResetEngineState();
}
using EngineStateScope = ResetScope<&ResetEngine>;

}  // namespace testing_support
