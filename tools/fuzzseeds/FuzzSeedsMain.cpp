// ixa-fuzzseeds WORK GAME OUT: writes every registered target's seeds under OUT.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "FuzzSeeds.h"
#include "platform/TextCodec.h"

namespace fuzzseeds {

namespace {
// Builds one seed folder per fuzz target from a table of writer functions keyed by target name.
// Registration objects fill the table, and main then hands each writer the demo paths and a Seeds
// object that turns names and bytes into files. The table is a function-local static, so it is
// built on first use and a Registration constructed during static initialisation finds it ready.
std::map<std::string, Writer>& Writers() {
    static std::map<std::string, Writer> writers;
    return writers;
}
}  // namespace

// Registering a target name twice keeps only the later writer.
Registration::Registration(const char* target, Writer writer) { Writers()[target] = writer; }

// An unreadable file ends the whole run with status 1; seeds written before that stay on disk.
std::vector<std::byte> Demo::Read(const std::filesystem::path& p) const {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ixa-fuzzseeds: cannot read %s\n", p.c_str());
        std::exit(1);
    }
    std::vector<char> text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::byte> out(text.size());
    std::memcpy(out.data(), text.data(), text.size());
    return out;
}

Seeds::Seeds(std::filesystem::path folder, std::filesystem::path dictionary)
    : m_folder(std::move(folder)), m_dictionary(std::move(dictionary)) {
    // Creates missing parents too, and leaves files already in an existing folder alone.
    std::filesystem::create_directories(m_folder);
}

void Seeds::Write(const std::string& name, std::span<const std::byte> bytes) {
    // Truncates, so a repeated name replaces the earlier file.
    std::ofstream out(m_folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Seeds::Seed(std::string_view name, std::span<const std::byte> bytes) { Write("seed-" + std::string(name), bytes); }
void Seeds::Seed(std::string_view name, std::string_view bytes) { Seed(name, fuzzseeds::Bytes(bytes)); }
void Seeds::Regression(std::string_view name, std::span<const std::byte> bytes) {
    Write("regress-" + std::string(name), bytes);
}
void Seeds::Regression(std::string_view name, std::string_view bytes) { Regression(name, fuzzseeds::Bytes(bytes)); }

void FoundRegressions(const Demo& demo, const char* target, Seeds& seeds) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(IXA_FUZZ_REGRESS_DIR) / target))
        found.push_back(e.path());
    // Directory iteration order is unspecified; sorting keeps the order the same from run to run.
    std::sort(found.begin(), found.end());
    for (const auto& path : found) seeds.Regression(path.filename().string(), demo.Read(path));
}

void Seeds::Words(const std::vector<std::string>& words) {
    std::ofstream out(m_dictionary, std::ios::trunc);
    for (const std::string& w : words) {
        out << '"';
        // Unsigned, so bytes from 0x80 up reach the hex branch as 128 to 255: CR LF becomes
        // \x0D\x0A.
        for (unsigned char c : w) {
            if (c == '"' || c == '\\') out << '\\' << c;
            else if (c < 0x20 || c >= 0x7F) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out << hex;
            } else out << c;
        }
        out << "\"\n";
    }
}

// The span views the caller's text without copying, so that text must outlive it.
std::span<const std::byte> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

std::string ScriptText(std::string_view utf8) {
    std::string crlf;
    for (char c : utf8) {
        // Expects bare LF line ends: "\r\n" in the input would come out as "\r\r\n".
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return platform::Utf8ToCp932(crlf);
}

}  // namespace fuzzseeds

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DEMO_WORK GAME_FOLDER OUT\n", argv[0]);
        return 2;
    }
    const fuzzseeds::Demo demo{argv[1], argv[2]};
    const std::filesystem::path out = argv[3];
    for (const auto& [target, writer] : fuzzseeds::Writers()) {
        // Target "script" gets OUT/fuzz_script and, if its writer calls Words,
        // OUT/fuzz_script.dict beside it.
        fuzzseeds::Seeds seeds(out / ("fuzz_" + target), out / ("fuzz_" + target + ".dict"));
        writer(demo, seeds);
    }
    return 0;
}
