// ixa-cog VOICE OUT: writes the ".cog" lip-sync data of a WAVE or Ogg Vorbis voice (by the
// extension of VOICE), decoded by the engine's own readers: the quiet stretches of the voice
// become its silence windows.
#include <cstdio>
#include <string>
#include <vector>

#include "FileIo.h"
#include "LipSyncWriter.h"
#include "ToolServices.h"

namespace {
int Fail(const std::string& msg) {
    std::fprintf(stderr, "ixa-cog: %s\n", msg.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: ixa-cog VOICE.wav|VOICE.ogg OUT.cog");
    const std::filesystem::path in = argv[1], out = argv[2];
    tools::ToolServices services(std::filesystem::current_path());
    auto bytes = tools::ReadFileBytes(in);
    if (!bytes) return Fail("cannot read " + in.string());
    constexpr int kRate = 22050;
    const bool ogg = in.extension() == ".ogg" || in.extension() == ".OGG";
    auto mono = tools::DecodeVoiceMono(*bytes, ogg, kRate);
    if (!mono) return Fail("not a voice this program plays: " + in.string());
    const auto windows = tools::FindSilenceWindows(*mono, kRate);
    const auto lengthMs = static_cast<uint32_t>(mono->size() * 1000 / kRate);
    if (!tools::WriteFileBytes(out, tools::EncodeLipSync(windows, kRate, lengthMs)))
        return Fail("cannot write " + out.string());
    return 0;
}
