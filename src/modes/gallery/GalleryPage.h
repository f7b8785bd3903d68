#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "modes/ProgMode.h"
#include "modes/gallery/GalleryList.h"

// The button table both galleries lay out their page with: ten list tabs, ten page buttons,
// back, and the 3 x 3 thumbnail slots. Sources lie in the parts image for the first 21 entries
// and in the thumbnail page for the slots; the first screen-specific word is the enabled word.
inline constexpr int kGalleryButtonCount = 30;
inline constexpr int kGalleryTab0 = 0;
inline constexpr int kGalleryPage0 = 10;
inline constexpr int kGalleryBack = 20;
inline constexpr int kGallerySlot0 = 21;
inline constexpr int kGallerySlots = 9;
using GalleryButtons = std::array<ButtonDef, kGalleryButtonCount>;
extern const GalleryButtons kGalleryButtonTable;

// What tells the two galleries apart on the page: their file names and messages.
struct GalleryNames {
    std::string_view listPrefix;  // "cglist"
    const char* backPicture;      // "cgm_bk%01d.bmp" (list)
    std::string_view partsPicture;
    const char* thumbPicture;     // "cgm%01d%02d.bmp" (list, page)
    std::string_view lockedPicture;
    const char* listMissing;      // UTF-8 message
};

// The page of the CG gallery and of the scene replay: a list's thumbnails, nine to a page, with
// list tabs, page buttons and back; hover, the arrow keys' moves and the page fades.
class CGalleryPage : public IProgMode {
public:
    explicit CGalleryPage(const GalleryNames& names);

    void Frame() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;

    // ---- State (public for the screens' tests).
    GalleryButtons m_Buttons = kGalleryButtonTable;
    // The composed screen, and the copy of it taken at entry.
    CBuffer m_cbScreen, m_cbModeBuffer;
    // The story's picture without its message windows (the runner's previous-screen surface):
    // shown when the screen opens, faded in and restored when it closes.
    CBuffer m_cbPrev;
    CBuffer m_cbBack, m_cbChip, m_cbThumbs, m_cbLocked, m_cbCompose;
    int m_nPage = 0;
    int m_nPageCount = 0;
    int m_nHover = kNoButton;
    int m_nHoverPrev = kNoButton;
    int m_nList = 0;
    int m_nListCount = 0;
    std::array<bool, kListFileCount> m_abListFound{};
    std::array<int, kGallerySlots> m_abSlotOpen{};
    int m_bThumbBlend = 0;

protected:
    // How many groups (scenes) the loaded list shows.
    virtual int ItemCount() const = 0;
    // Loads list m_nList; false (the old list kept) after a message.
    virtual bool LoadList() = 0;
    // The slots of the page, their unlocks and the enabled words.
    virtual void ScanPage() = 0;
    // The drawing after an unlocked slot's thumbnail (the gallery's count label).
    virtual void DrawSlotLabel(int, CBuffer&) {}

    // ---- Exec's parts.
    // Counts the ten lists (and remembers which exist).
    void CountLists();
    // The list file's bytes, or nullopt after the list's message when it is missing or shorter
    // than its trailer.
    std::optional<std::vector<std::byte>> LoadListBytes(int list, size_t trailer);
    // The views of the runner's surfaces (without a previous screen, the mode buffer serves as
    // the picture to return to), the copy into the mode buffer, the working buffers (extra: one
    // more 1280x720 buffer of the screen, with its message). False after a message.
    bool CreateBuffers(const SurfaceDesc& modeBuffer, const SurfaceDesc* prev, CBuffer& extra, const char* extraMessage);
    // The previous screen onto the composed screen, presented whole.
    void ShowPrevious();
    void ReleaseBuffers(CBuffer& extra);

    // ---- Pictures of the page. False when the file is missing.
    bool LoadBackground();
    bool LoadParts();
    bool LoadThumbs();
    bool LoadLocked();
    bool LoadPagePictures();

    // ---- The page.
    bool SlotHoldsItem(int slot) const;
    bool TabSelectable(int tab) const;
    bool PageSelectable(int page) const;
    // The enabled words: tabs, page buttons, back; the slots are left to the screen.
    void EnableButtons();
    bool HitTest();
    // One button in its state onto dst (the composed screen by default).
    void DrawButton(int index, CBuffer* dst, bool pressed);
    void DrawChipButton(int index, CBuffer& dst, bool pressed);
    void DrawAllButtons();
    // The background with every button onto dst.
    void ComposePage(CBuffer& dst);
    // Composes the page and fades it in from black.
    void ShowPage();
    // The page straight onto the composed screen, presented once.
    void RedrawPage();
    // The composed screen to black.
    void FadeOutPage();
    // The previous screen back in from black.
    void FadeInReturn();
    // The button drawn pressed and presented; then the wait for decide's release.
    void PressButton(int index);
    // A list tab or page button chosen: that list (from page 0) or page shown. False when the
    // decide handler ends at once: the current list's tab, or a missing picture (which ends the
    // screen with -1).
    bool ChooseTabOrPage(int index);
    int PageCount() const { return (ItemCount() + kGallerySlots - 1) / kGallerySlots; }

    // Fade steps of the screens: level first, first + step, ... for count steps, each drawn by
    // draw and presented, each lasting at least interval ms. Skipped with the effects off; Ctrl
    // ends the steps. False when a pump ended the screen (no final drawing then).
    bool FadeSteps(int first, int step, int count, uint32_t interval, const std::function<void(int)>& draw);
    // Screen := src through row a of the multiply table.
    void DrawDimmed(const CBuffer& src, int a);
    void FillScreenBlack();

    GalleryNames m_names;

private:
    enum { kArrowUp, kArrowDown, kArrowLeft, kArrowRight };
    // The entry an arrow moves to from the hovered one (255 for no move).
    int ArrowTarget(int arrow) const;
    void MoveByArrow(uint32_t key, int arrow);
};
