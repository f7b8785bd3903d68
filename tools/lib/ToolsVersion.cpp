// The content tools' shared library; its parts live beside this file.
namespace tools {
const char* Version() { return "ixa-tools 1"; }
}  // namespace tools
