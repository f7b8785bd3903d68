#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/FrameImage.h"
#include "modes/gallery/GalleryPage.h"

// Pan mode of a group: 1 (upward, starting at the picture's bottom) for the groups of the
// table, 0 (downward) for every other group.
int CGPanModeOf(int32_t groupId);

// The CG gallery: the groups of a list as thumbnails, a group unlocked as soon as one of its
// pictures is; choosing one opens the viewer, which shows the group's unlocked pictures full
// screen, cross-fading between them, panning tall ones and playing strip pictures' cells.
class CCGMode final : public CGalleryPage {
public:
    CCGMode();
    ~CCGMode() override;

    // Called by the runner with the previous screen (the story's picture without its windows,
    // or none); 0 after a normal run, -1 when the gallery cannot run or ends on a missing
    // picture.
    int Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prev,
             platform::CWindow* window, platform::CKeyManager* keys, platform::IWinHookList* hooks);

    void Init() override;
    void OnDecide() override;
    void OnCancel() override;

    // ---- The viewer (CGViewer.cpp).
    int OpenViewer();
    void ViewerStart();
    int ViewerLoop();
    void ViewerTick();
    void ViewerNext();
    void ViewerClose();
    int LoadViewerImage();
    // Cross-fades from the composed screen to frame (a 1280x720 picture).
    void BlendIn(const CBuffer& frame);
    // BlendIn with the current picture at the pan mode's start.
    void BlendInNext();
    void FadeToBlack();
    // Pans the current picture from the pan mode's start to its end; the steps drawn.
    int PanImage();
    // The current cell of the picture at offset (x, y) onto the composed screen; the next step.
    void DrawImageFrame(int x, int y);

    // ---- State (public for the tests).
    CGList m_List;
    CBuffer m_cbAlbumBackup;  // the fade to black's copy; the viewer's frame
    CFrameImage m_Image;
    std::vector<uint16_t> m_ViewSequence;  // cells of the picture's sequence 0
    int m_nViewIndex = 0;
    int m_nViewState = 0;
    size_t m_nViewGroupStart = 0;
    int m_nPanMode = 0;
    int m_nViewCell = 0;
    uint16_t m_wViewSeq = 0;
    uint16_t m_wViewStep = 0;
    uint32_t m_dwViewTick = 0;
    uint32_t m_dwFrameInterval = 33;
    std::array<int, kGallerySlots> m_anSlotSeen{};
    std::array<int, kGallerySlots> m_anSlotSize{};

    bool LoadList() override;
    void FreeList();
    // The record index of group g's first record (the record count past the last group).
    size_t FindGroupStart(int g) const;
    void ScanPage() override;

protected:
    int ItemCount() const override { return m_List.groupCount; }
    void DrawSlotLabel(int slot, CBuffer& dst) override;

private:
    // Picture geometry: the cell height, the pan's start and end rows.
    int CellHeight() const;
    int PanStartY() const;
    int PanEndY() const;
    bool IsStrip() const;
    // The frame (m_cbAlbumBackup) of the current cell at (x, y): the picture's 1280x720 window,
    // a smaller picture centred on black.
    void ComposeFrame(int x, int y, int cell);
    void EndWithMissingPicture();
};
