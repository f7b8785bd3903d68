#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "modes/ProgMode.h"
#include "platform/EditField.h"
#include "savedata/SlotFile.h"

// The save and load screen: ten pages of ten slot rows with their dates and comments, the
// thumbnail of the row under the mouse, the newest slot marked; a click on a row asks through
// the screen's own dialog, which on the save screen carries the comment entry. Kind 0 saves,
// kind 1 loads (and shows the quick-save row). The same object makes the quick save.
class CSaveMode final : public IProgMode {
public:
    static constexpr int kSave = 0;
    static constexpr int kLoad = 1;
    // Entries of the screen's button table.
    static constexpr int kRow0 = 0;
    static constexpr int kPage0 = 10;
    static constexpr int kBack = 20;
    static constexpr int kNewestMark = 21;
    static constexpr int kThumbArea = 22;
    static constexpr int kQuickRow = 23;
    static const std::array<ButtonDef, 24> kButtons;
    // The dialog: box, yes, no, comment field (save only).
    static constexpr int kDlgBox = 0;
    static constexpr int kDlgYes = 1;
    static constexpr int kDlgNo = 2;
    static constexpr int kDlgComment = 3;
    static const std::array<ButtonDef, 4> kDialog;
    static constexpr const char* kPictures[2][3] = {{"save_bk.bmp", "save_cp.abm", "save_yn.abm"},
                                                    {"load_bk.bmp", "load_cp.abm", "load_yn.abm"}};
    static constexpr const char* kSounds[3] = {"aa_sys05", "aa_sys06", "aa_sys07"};
    static constexpr int kCommentBoxId = 100;     // window and centred full screen
    static constexpr int kCommentBoxIdFull = 101;  // scaled full screen

    CSaveMode() = default;
    ~CSaveMode() override;

    // 0 when left without a completed action, s + 1 after the last completed save or load of
    // slot s, 101 after loading the quick save, -1 when the screen could not run.
    int Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prevScreen,
             platform::CWindow* window, platform::CKeyManager* keys, platform::IWinHookList* hooks, int kind);
    // Slot 100 with a thumbnail of the composed screen (what it shows now) and an empty
    // comment; the writer's result.
    int QuickSave(platform::CWindow* window);

    // The comment boxes, made hidden once the main window exists.
    void CreateEditWindows(platform::CWindow* window);
    // The display mode changed: the comment moves to the box of the new mode (first: the box
    // of the window and the centred full screen).
    void SwapEditWindow(bool first);
    void HideEditWindows();
    platform::CChildEditWnd& ActiveEditWindow();

    int WinHookProc(platform::CWindow* window, uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void Present(int x, int y, int w, int h, int srcX, int srcY) override;
    void Init() override;
    void Frame() override;
    void OnDecide() override;
    void OnCancel() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;

    // One row of the page (rows 0..9, then the quick-save row).
    struct Row {
        std::string label;
        std::string memo;
        std::string comment;
        int exists = 0;
        // The file is there but does not read as a slot: listed as damaged, loading it is
        // refused by the slot reader, saving over it asks first.
        int damaged = 0;
    };
    static constexpr int kQuickRowIndex = 10;
    const Row& RowAt(int row) const { return m_Rows[static_cast<size_t>(row)]; }
    int Page() const { return m_nPage; }
    int Newest() const { return m_nNewest; }
    int Hovered() const { return m_nHover; }
    int Kind() const { return m_nKind; }
    bool CommentShown() const { return m_bCommentShown != 0; }

    // What the screen lists of a slot file.
    enum class SlotState { kUnused, kSaved, kDamaged };
    struct SlotListing {
        SlotState state = SlotState::kUnused;
        SlotHeaderText text;
        std::optional<int64_t> time;
    };
    static SlotListing ListSlot(int slot);

    // "No.01" to "No.99", "No.00" for slot 99, "QSave:" for the quick save.
    static std::string LabelPrefix(int slot);
    void FindNewestSlot();
    void ReadPageHeaders();
    void ReadSlotHeader(int slot, const std::string& prefix, int row);
    // no slot: -1.
    void ShowThumbnail(int slot, bool draw);

private:
    int CreateBuffers();
    void ReleaseBuffers();
    void PlaySE(int index);
    void DrawScreen();
    void DrawEntry(int index, bool pressed);
    void DrawRowText(int index);
    void MoveTo(uint32_t key, int target);
    int SlotOfEntry(int index) const;
    int RowOfEntry(int index) const;

    // The confirmation dialog.
    int Confirm();
    void OpenDialog();
    void DialogFrame();
    void DialogDecide();
    void DialogCancel();
    void DialogArrow(uint32_t key, int fromYes, int fromNo, int fromOther);
    void DrawDialogButton(int index, bool pressed);
    void DrawCommentField();
    // The mouse on the comment field: a press places the caret, a drag selects.
    void FieldMouse(uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);
    void PositionEditWindow(platform::CChildEditWnd& box);
    int DoSaveLoad();
    // False when the player declined to save over the damaged file of the dialog's slot.
    bool MayOverwrite();
    bool CommentHasFocus();

    platform::CChildEditWnd m_EditWnd[2];
    CBuffer m_ScreenView;
    CBuffer m_ModeView;
    CBuffer m_PrevView;
    CBuffer m_BackSurface;
    CBuffer m_ChipSurface;
    CBuffer m_YesNoSurface;
    CBuffer m_BackupSurface;
    CBuffer m_CaptureSurface;
    int m_nPage = 0;
    int m_nHover = kNoButton;
    int m_nPrevHover = kNoButton;
    int m_nNewest = kNoButton;
    int m_nKind = 0;
    int m_nDlgHover = kNoButton;
    int m_nDlgPrevHover = kNoButton;
    int m_nDlgOutcome = 0;
    std::array<Row, 11> m_Rows{};
    int m_bLeaveComment = 0;
    int m_bCommentShown = 0;
    int m_nSoundRow = 0;
    // The slot of the open dialog.
    int m_nDlgSlot = 0;
    // Keys held when a composition ended belong to the input method until they are released.
    bool m_bComposeKeysHeld = false;
    // What the comment field showed when it was drawn last.
    std::string m_FieldDrawn;
};
