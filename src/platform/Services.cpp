/*
 * Holds the process-wide table of service pointers and hands it out whole, where a caller can test
 * for null, or as single references that abort on null.
 */
#include "platform/Services.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Services g_services;

template <class T>
T& Require(T* p, const char* name) {
    if (!p) {
        std::fprintf(stderr, "ixa: platform service %s is not set\n", name);
        std::abort();
    }
    return *p;
}
}  // namespace

Services& GetServices() { return g_services; }
// Replaces the whole table, so a field left null in s also clears a service set earlier.
void SetServices(const Services& s) { g_services = s; }

IClock& Clock() { return Require(g_services.clock, "Clock"); }
IMessageBox& MessageBox() { return Require(g_services.messageBox, "MessageBox"); }
IFileSystem& FileSystem() { return Require(g_services.fileSystem, "FileSystem"); }
IInput& Input() { return Require(g_services.input, "Input"); }
IDisplay& Display() { return Require(g_services.display, "Display"); }

}  // namespace platform
