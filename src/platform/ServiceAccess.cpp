/*
 * Turns the input and display pointers of the global service table into references, ending the
 * program with the service's name on stderr when one is unset.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Services.h"

namespace platform {

namespace {
template <class T>
T& Require(T* p, const char* name) {
    if (!p) {
        std::fprintf(stderr, "ixa: platform service %s is not set\n", name);
        std::abort();
    }
    return *p;
}
}  // namespace

IInput& Input() { return Require(GetServices().input, "Input"); }
IDisplay& Display() { return Require(GetServices().display, "Display"); }

}  // namespace platform
