/*
 * Turns UTF-8 test text into code page 932 bytes.
 */
#include "platform/TextCodec.h"
#include "support/ServicesScope.h"

namespace testing_support {
std::string Sj(std::string_view utf8) { return platform::Utf8ToCp932(utf8); }
}  // namespace testing_support
