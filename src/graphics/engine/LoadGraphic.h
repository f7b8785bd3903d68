#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CArc;
struct GrpImage;

// Kind of LoadGraphic that loads a transition rule image: an 8-bit mask of 1280x720, stretched
// when the file holds another size.
inline constexpr int kGrpKindRule = 6;
inline constexpr int kRuleWidth = 1280;
inline constexpr int kRuleHeight = 720;

// Loads the named picture into the record (search order in GrpFileRead.h), reusing its buffers
// when the format and size stay the same (formats other than 1, 2, 3). kind 6 loads a rule
// image; other kinds load the picture as it is. applyFilter 1 runs the sprite colour filter
// afterwards. trueColour not 0 loads format 8 as format 24.
// Failures show the loader's message ("不正なグラフィック指定：" with "ファイルオープンエラー"
// when nothing was found, "ファイルリードエラー" when the file cannot be read or does not decode)
// and leave the record as it was. Returns 1 when loaded, 0 otherwise.
int LoadGraphic(GrpImage& image, std::string_view name, int kind, CArc* archive, int applyFilter, int trueColour);

// The loads of one restore, which may name a picture more than once (the sprites and window
// parts of a save slot): each picture is read and decoded by its first load, and every later
// load of it in the batch gives its record what that load would have decoded from the same file
// (then the colour filter as LoadGraphic runs it). The records loaded must stay as they are while
// the batch lives; a load that fails is not remembered, so its message comes each time.
class CGraphicBatch {
public:
    CGraphicBatch();
    ~CGraphicBatch();
    CGraphicBatch(const CGraphicBatch&) = delete;
    CGraphicBatch& operator=(const CGraphicBatch&) = delete;

    // LoadGraphic within the batch: the same arguments and result.
    int Load(GrpImage& image, std::string_view name, int kind, CArc* archive, int applyFilter, int trueColour);

private:
    struct Picture;
    std::vector<Picture> m_pictures;
};

// The loader's message for a picture that was not found ("ファイルオープンエラー").
void ShowGraphicOpenError(std::string_view name);

// A graphic file's raw bytes: the loose file "GRP\<name>", else the archive entry of that name,
// else the archive entry with the extension replaced by ".cmp", unpacked. nullopt without a
// message when missing or unreadable.
std::optional<std::vector<std::byte>> LoadGrpFile(std::string_view name);

// Finds name.abm or name.bmp (a name with a dot: the name) as LoadGraphic does, without the
// packed variant, and hands the unchanged bytes with the file name to the writeBmpFile hook.
// LoadGraphic's messages on failure. Returns 1 when handed on.
int ReadGraphicRaw(std::string_view name, CArc* archive);
