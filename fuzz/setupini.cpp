// The input is "setup.ini", a NUL, then the install file it may name: both are read as the
// central object does at start-up, and the profile reader looks up keys of the text.
#include <cstring>
#include <string_view>

#include "app/SetupData.h"
#include "app/SetupIni.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    testing_support::OneFileSystem& fs = input.Next(data, size);
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t iniSize = nul ? static_cast<size_t>(nul - data) : size;
    fs.Set(data, iniSize);
    fs.SetFor("install.ini", nul ? nul + 1 : data + size, nul ? size - iniSize - 1 : 0);
    SetupEnvironment env;
    env.cdRomRoots = [] { return std::vector<std::string>{"cdrom"}; };
    env.configHome = "config";
    env.showError = [](std::string_view) {};
    CSetupData setup(env);
    setup.LoadSetup("ixa");
    setup.FormCvPath();
    const std::string_view text(reinterpret_cast<const char*>(data), iniSize);
    FindProfileValue(text, std::nullopt, "Path");
    GetProfileString(text, "Reg", "SubKey", "0");
    fs.SetFor("install.ini", nullptr, 0);
    return 0;
}
