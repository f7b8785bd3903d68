#pragma once
#include "platform/Services.h"
#include "support/FakeDisplay.h"
#include "support/FakeInput.h"
#include "support/ServicesScope.h"

namespace testing_support {

// The fakes of ServicesScope plus a fake display and fake input, for one test.
class DisplayScope : public ServicesScope {
public:
    DisplayScope() {
        platform::Services s = platform::GetServices();
        s.display = &display;
        s.input = &input;
        platform::SetServices(s);
    }
    FakeDisplay display;
    FakeInput input;
};

}  // namespace testing_support
