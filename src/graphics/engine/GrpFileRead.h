#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CArc;

// The search of the graphic loader: for a name without a dot the candidates name.abm, name.bmp
// and name.cmp (packed), for a name with a dot the name itself (never unpacked); first the
// loose files "GRP\<candidate>" in that order, then the archive entries in the same order.
enum class GrpReadResult { kOk, kNotFound, kReadError };

struct GrpFileData {
    std::vector<std::byte> bytes;
    bool packed = false;  // a .cmp file, still packed
    std::string where;    // the full path of a loose file, or the name as given (for messages)
    std::string fileName; // the candidate found (the name with its extension)
};

// Reads the first candidate found. withPacked false leaves the .cmp candidate out. Files are
// read into buffers sized to them; anything larger than kGraphicFileCap counts as unreadable.
GrpReadResult ReadGraphicFile(std::string_view name, CArc* archive, bool withPacked, GrpFileData* out);

// The engine path of a loose graphic file and the full path shown in messages.
std::string GrpLoosePath(std::string_view fileName);
std::string GrpFullPath(std::string_view fileName);

// Unpacks a packed file whose declared length is within kGraphicFileCap; false when malformed.
bool UnpackGraphic(std::span<const std::byte> packed, std::vector<std::byte>* out);
