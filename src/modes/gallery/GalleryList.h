#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The gallery lists: "cglist%02d.dat" (the CG gallery) and "hmlist%02d.dat" (the scene replay),
// numbers 00 to 09. Records of 48 bytes back to back, then a trailer: the CG list ends in its
// record count and group count (two words), the replay list in a word whose low byte is its
// scene count.
inline constexpr size_t kListRecordSize = 48;
inline constexpr size_t kListNameSize = 32;
inline constexpr int kListFileCount = 10;
inline constexpr size_t kCGListTrailer = 8;
inline constexpr size_t kHmListTrailer = 4;

struct CGListEntry {
    std::string name;  // the picture's file name without extension, and the global that unlocks it
    int32_t seen = 0;  // set by the page scan when the picture is unlocked
    int32_t group = 0;  // the records of one group follow each other with the same id
};

struct HmListEntry {
    std::string name;      // the global that unlocks the scene
    int32_t unlocked = 0;  // set by the page scan
    int32_t sceneId = 0;   // stored in "reg" when the scene is chosen
};

struct CGList {
    std::vector<CGListEntry> entries;
    int32_t groupCount = 0;
};

struct HmList {
    std::vector<HmListEntry> entries;
};

// The counts of the trailers hold no more than the file: the records are those that lie wholly
// before the trailer, the group count at most the number of runs of equal ids among them.
// nullopt for a file shorter than its trailer.
std::optional<CGList> ParseCGList(std::span<const std::byte> file);
std::optional<HmList> ParseHmList(std::span<const std::byte> file);

// "cglist%02d.dat" or "hmlist%02d.dat" with n.
std::string ListFileName(std::string_view prefix, int n);
// The list file's bytes: the file of that name in the program's folder, else the entry of that
// name in the script archive; nullopt when neither exists or the read fails.
std::optional<std::vector<std::byte>> ReadListFile(std::string_view name);
bool ListFileExists(std::string_view name);
// Which of the ten lists exist (a gap does not stop the search).
std::array<bool, kListFileCount> FindListFiles(std::string_view prefix);

// A gallery entry is unlocked when a global variable of its name exists (letter case of ASCII
// letters aside).
bool IsUnlockedByGlobal(std::string_view name);
