/*
 * Runs the save and load screen: ten pages of ten slots, a quick-save row when loading, and a
 * yes/no dialog that has a comment field when saving. Exec keeps the game's picture in the mode
 * buffer, then the handlers redraw the screen as m_nHover changes; a decided row goes to Confirm,
 * whose own loop runs until m_nDlgOutcome is set, and DoSaveLoad does the file work. m_Rows holds
 * the listed page, so a page change must be followed by ReadPageHeaders. m_CaptureSurface serves
 * both as the thumbnail on show and as the one written with a save.
 */
#include "modes/save/SaveMode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "central/CentralFlags.h"
#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/KeyManager.h"
#include "platform/MessageBox.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/Sjis.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "savedata/SlotFile.h"
#include "story/savegame/SaveSlot.h"
#include "story/script/ScriptTables.h"
#include "story/script/SystemCommands.h"

using namespace platform;

namespace {

constexpr int kW = 1280, kH = 720;
// The sheets reach just as far as the source rectangles in the tables below: the chips end at 608
// + 72 = 680 and 264 + 48 = 312, the dialog's buttons at 504 + 48 = 552.
constexpr int kChipW = 680, kChipH = 312;
constexpr int kDialogW = 1016, kDialogH = 552;
constexpr uint32_t kWhite = 0xFFFFFF;
// The same corner as the thumbnail area in kButtons; the two must move together.
constexpr int kThumbX = 43, kThumbY = 157;
// The comment field's font: the box's height less four, bold.
constexpr int kFieldFontHeight = 36;
constexpr int kFieldPad = 8;
// Red is the low byte of a COLORREF, so this is red 0x28, green 0x58, blue 0xA0.
constexpr uint32_t kSelectionColour = 0x00A05828;  // COLORREF
// A damaged slot's row, in a light red (COLORREF).
constexpr const char* kDamagedRowText = "このセーブデータは壊れていて読み込めません";
constexpr uint32_t kDamagedColour = 0x009090FF;
// Asked before a save replaces a damaged slot file (after the slot's label).
constexpr const char* kOverwriteDamagedText =
    " のセーブデータは壊れていて読み込めません。\n上書きすると、残っているデータは失われます。上書きしますか？";
constexpr uint32_t kRoutedKeys[] = {KEY_DECIDE, KEY_CANCEL, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};

// Returns -1 so that a failing step can report and leave in one statement.
int Fail(const char* utf8) {
    MessageBox().Show(Utf8ToCp932("メッセージ"), Utf8ToCp932(utf8), MB_OK);
    return -1;
}

// Folds only the letters A to Z, byte by byte and without a locale; other bytes must match
// exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The advance of the character at text[i] in the current font, and its length.
size_t CharBytes(std::string_view text, size_t i) {
    // A lead byte at the very end counts as one byte, so loops that step by this length never run
    // past the text.
    return IsGlyphLead(text[i]) && i + 1 < text.size() ? 2 : 1;
}
// With a cell of 36, a two-byte character advances 36 and a one-byte character 19. Drawing, caret
// and click all measure with this, so they stay in step.
int Advance(size_t bytes) { return bytes == 2 ? CAntiFont::CellWidth() : CAntiFont::CellWidth() / 2 + 1; }
// Measures in whatever font is current, so the caller sets the field's ModeFont first.
int TextWidth(std::string_view text) {
    int w = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharBytes(text, i);
        w += Advance(n);
        i += n;
    }
    return w;
}

// The comment field's text as it is drawn, in the field's font: the committed text with the
// composition standing at the caret until it is committed, and the x of its first character
// (the text scrolls to keep the caret inside the field).
struct FieldText {
    std::string shown;
    size_t caret = 0;  // where the composition stands, in bytes of the committed text
    int caretX = 0;    // the caret's offset from x0
    int x0 = 0;
};

FieldText LayoutField(const CChildEditWnd& box) {
    const ButtonDef& f = CSaveMode::kDialog[CSaveMode::kDlgComment];
    FieldText t;
    const std::string& text = box.GetLine();
    // Held within the text, because substr throws when its start lies past the end.
    t.caret = std::min(box.Caret(), text.size());
    t.shown = text.substr(0, t.caret) + box.Composition() + text.substr(t.caret);
    t.caretX = TextWidth(std::string_view(t.shown).substr(0, t.caret + box.CompositionCaret()));
    const int inner = f.w - 2 * kFieldPad;
    // The text scrolls once the two-pixel caret would leave the inner width, 512 - 16 = 496. A
    // caret at 600 scrolls by 600 - 494 = 106, so x0 is 392 - 106 = 286 and the caret stands at
    // 886, ending at the inner edge, 888.
    const int scroll = t.caretX > inner - 2 ? t.caretX - (inner - 2) : 0;
    t.x0 = f.x + kFieldPad - scroll;
    return t;
}

// The byte of the committed text where a click at x puts the caret: before the character
// whose left half holds x.
size_t FieldCaretAt(const CChildEditWnd& box, int x) {
    // Clicks arrive through the window hook, when another font may be current; without this the
    // widths would not match the drawn text.
    ModeFont font(kFieldFontHeight, 700);
    const FieldText t = LayoutField(box);
    const std::string& text = box.GetLine();
    int left = t.x0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharBytes(text, i);
        const int adv = Advance(n);
        // With x0 at 392 and a first character 36 wide, a click at 405 is left of 410 and gives
        // byte 0, while one at 415 goes on to the next character.
        if (x < left + adv / 2) return i;
        left += adv;
        i += n;
    }
    return text.size();
}

}  // namespace

// The order of the entries carries meaning: rows 0 to 9, page buttons 10 to 19, back, newest mark,
// thumbnail area, quick row. Drawing and hit tests run over the range up to back, so an entry
// added in between shifts both. Each entry gives the screen rectangle, then the chip corners for
// the normal, hover and pressed looks.
const std::array<ButtonDef, 24> CSaveMode::kButtons = [] {
    std::array<ButtonDef, 24> t{};
    // Row 3 lies at y 96 + 180 = 276. All rows share one set of chips, stacked 56 apart in the
    // sheet.
    for (int i = 0; i < 10; ++i) t[static_cast<size_t>(i)] = {664, 96 + 60 * i, 560, 56, 0, 0, 0, 56, 0, 112, 0, 0, 0, 0};
    for (int i = 10; i < 20; ++i) {
        const int sx = 48 * (i - 10);
        t[static_cast<size_t>(i)] = {710 + 48 * (i - 10), 41, 48, 48, sx, 168, sx, 216, sx, 264, sx, 168, 0, 0};
    }
    t[20] = {256, 632, 128, 48, 480, 168, 480, 216, 480, 264, 480, 168, 0, 0};
    // This position is an offset from the marked row's corner, not a place on the screen: on row 0
    // the mark lands at 664 + 505 = 1169, 96 + 3 = 99.
    t[21] = {505, 3, 72, 32, 608, 168, 608, 168, 608, 168, 608, 168, 0, 0};
    t[22] = {43, 157, 560, 315, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    t[23] = {40, 536, 560, 56, 0, 0, 0, 56, 0, 112, 0, 0, 0, 0};
    return t;
}();

// Box, yes, no and comment field, in the order the kDlg indexes expect. The sheet holds the box in
// its top 408 lines and the button looks below it; the field has no picture of its own and shows
// the box behind it.
const std::array<ButtonDef, 4> CSaveMode::kDialog = {{
    {172, 126, 1016, 408, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {524, 386, 104, 48, 0, 408, 0, 456, 0, 504, 0, 408, 0, 0},
    {708, 386, 80, 48, 104, 408, 104, 456, 104, 504, 104, 408, 0, 0},
    {384, 336, 512, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

CSaveMode::~CSaveMode() { ReleaseBuffers(); }

// ---- Comment boxes

void CSaveMode::CreateEditWindows(CWindow* window) {
    const ButtonDef& f = kDialog[kDlgComment];
    const int ids[2] = {kCommentBoxId, kCommentBoxIdFull};
    for (int i = 0; i < 2; ++i) {
        CChildEditWnd& box = m_EditWnd[i];
        box.Create(window, Rect::FromXYWH(f.x, f.y, f.w, f.h), ids[i]);
        // What the player changes takes the dialog's hover off the buttons.
        box.onUpdate = [this] { m_nDlgHover = kDlgBox; };
    }
}

// Box 1 serves the scaled full screen and box 0 the other modes; SwapEditWindow counts on the same
// pairing.
CChildEditWnd& CSaveMode::ActiveEditWindow() { return m_EditWnd[g_nScreenMode == SCREEN_FULL_SCALED ? 1 : 0]; }

bool CSaveMode::CommentHasFocus() { return ActiveEditWindow().HasFocus(); }

void CSaveMode::PositionEditWindow(CChildEditWnd& box) {
    // Both boxes lie over the dialog's field in the picture; the input method's candidates
    // go below it wherever the display mode puts the picture.
    const ButtonDef& f = kDialog[kDlgComment];
    box.Move(Rect::FromXYWH(f.x, f.y, f.w, f.h));
    if (ScreenPresenter* d = m_context.display) {
        // Both corners are converted, since the display may scale the picture as well as shift it.
        const Point a = d->VirtualToClient({f.x, f.y}), b = d->VirtualToClient({f.x + f.w, f.y + f.h});
        box.SetCandidateRect({a.x, a.y, b.x, b.y});
    } else {
        box.SetCandidateRect(Rect::FromXYWH(f.x, f.y, f.w, f.h));
    }
}

void CSaveMode::HideEditWindows() {
    for (CChildEditWnd& box : m_EditWnd) box.Show(false);
    // DrawCommentField and FieldMouse do nothing while this is 0.
    m_bCommentShown = 0;
}

// Carries an open comment over to the other box when the display mode changes; first selects box 0
// as the one to go on with.
void CSaveMode::SwapEditWindow(bool first) {
    if (!m_bCommentShown) return;
    CChildEditWnd& from = m_EditWnd[first ? 1 : 0];
    CChildEditWnd& to = m_EditWnd[first ? 0 : 1];
    for (CChildEditWnd& box : m_EditWnd) PositionEditWindow(box);
    const std::string text = from.GetLine();
    from.Show(false);
    to.Show(true);
    to.SetText(text);
    // The length is asked of the box after SetText, so the selection fits what the box really
    // holds.
    to.SetSel(0, to.GetLine().size());
    // An empty record matches no state, so the next DrawCommentField draws the field anew.
    m_FieldDrawn.clear();
}

// ---- Run

int CSaveMode::CreateBuffers() {
    const int* mmx = GetProcessMmxFlag();
    if (m_BackSurface.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk) return Fail("Back Surface の作成に失敗しました。");
    if (m_ChipSurface.Create(CBuffer::kKindHeap, kChipW, kChipH, mmx) != CBuffer::kOk)
        return Fail("Chip Surface の作成に失敗しました。");
    if (m_YesNoSurface.Create(CBuffer::kKindHeap, kDialogW, kDialogH, mmx) != CBuffer::kOk)
        return Fail("YesNo Surface の作成に失敗しました。");
    if (m_CaptureSurface.Create(CBuffer::kKindHeap, kThumbnailWidth, kThumbnailHeight, mmx) != CBuffer::kOk)
        return Fail("Capture Surface の作成に失敗しました。");
    if (m_BackupSurface.Create(CBuffer::kKindHeap, kW, kH, mmx) != CBuffer::kOk)
        return Fail("Backup Surface の作成に失敗しました。");
    return 0;
}

void CSaveMode::ReleaseBuffers() {
    for (CBuffer* b : {&m_BackSurface, &m_ChipSurface, &m_YesNoSurface, &m_CaptureSurface, &m_BackupSurface, &m_ScreenView,
                       &m_ModeView, &m_PrevView})
        b->Release();
}

int CSaveMode::Exec(const SurfaceDesc& screen, const SurfaceDesc& modeBuffer, const SurfaceDesc* prevScreen, CWindow* window,
                    CKeyManager* keys, IWinHookList* hooks, int kind) {
    m_nSoundRow = 0;
    if (!Attach(screen, window, keys, hooks)) return -1;
    m_nKind = kind == kLoad ? kLoad : kSave;
    // Stays -1 if the screen never gets going; Init sets it to 0, and a completed save or load to
    // the slot's number from 1.
    m_nResult = -1;
    if (!AttachView(m_ScreenView, m_Screen) || !AttachView(m_ModeView, modeBuffer) || CreateBuffers() != 0) {
        ReleaseBuffers();
        return -1;
    }
    // Must come before anything is drawn: this copy is what a save scales into its thumbnail and
    // what the screen gets back at the end.
    CBuffer::CopyRect32(m_ScreenView, m_ModeView, 0, 0, kW, kH, 0, 0);
    if (prevScreen) AttachView(m_PrevView, *prevScreen);
    bool loaded = false;
    {
        StepPause pause(*this);
        ModeFont font(16);
        Run();
        // Needs both the dialog's yes and a result from LoadSlot; anything else counts as leaving
        // the game as it was.
        loaded = m_nKind == kLoad && m_nResult > 0 && m_nDlgOutcome == 1;
    }
    HideEditWindows();
    if (loaded) {
        // The loaded game owns the picture now. Saving and loading are enabled as the slot
        // reader leaves them: in text mode 0 only, as the enable commands act.
        StopModeSE();
        if (g_nTextMode == 0) g_CentralFlags.m_bSaveEnabled = g_CentralFlags.m_bLoadEnabled = 1;
    } else {
        // Without a load the game goes on, so its picture replaces the save screen.
        CBuffer::CopyRect32(m_ModeView, m_ScreenView, 0, 0, kW, kH, 0, 0);
        PresentAll();
    }
    ReleaseBuffers();
    return m_nResult;
}

// Saves without opening the screen, so it sets only the window. Success gives the result 101, the
// same number a load from the quick slot gives.
int CSaveMode::QuickSave(CWindow* window) {
    m_hWnd = window;
    const int r = QuickSaveSlot();
    if (r == 1) m_nResult = 101;
    return r;
}

// The last two arguments are ignored: the source corner is the target corner, as the screen view
// is presented in place.
void CSaveMode::Present(int x, int y, int w, int h, int, int) { IProgMode::Present(x, y, w, h, x, y); }

void CSaveMode::PlaySE(int index) {
    if (!m_bRunning) return;
    PlayModeSE(m_pKeyManager, kSounds[index]);
}

void CSaveMode::Init() {
    m_bRunning = 1;
    m_nResult = 0;
    m_nPage = 0;
    // Cleared before FindNewestSlot, which sets m_nNewest and m_nPage only when it finds a saved
    // slot.
    m_nHover = m_nPrevHover = m_nNewest = m_nDlgHover = m_nDlgPrevHover = kNoButton;
    m_nDlgOutcome = 0;
    FindNewestSlot();
    // Comes after FindNewestSlot, which picks the page to open on.
    ReadPageHeaders();
    const auto& names = kPictures[m_nKind];
    if (!LoadBmpToBuffer(names[0], m_BackSurface) || !LoadAbmToBuffer(names[1], m_ChipSurface) ||
        !LoadAbmToBuffer(names[2], m_YesNoSurface)) {
        m_nResult = -1;
        m_bRunning = 0;
        return;
    }
    DrawScreen();
}

// ---- Slots

void CSaveMode::FindNewestSlot() {
    // The newest file time first (the lower slot of equal times); a damaged file is no save,
    // so the mark goes to the newest slot that lists as saved.
    std::vector<std::pair<int64_t, int>> byTime;
    // The time is negated so that an ascending sort puts the newest first. Slots 3 and 7 at time
    // 500 and slot 1 at 400 sort as (-500, 3), (-500, 7), (-400, 1). The quick slot is left out.
    for (int slot = 0; slot < kQuickSaveSlot; ++slot)
        if (const std::optional<int64_t> t = FileSystem().LastWriteTime(SlotFilePath(slot))) byTime.push_back({-*t, slot});
    std::sort(byTime.begin(), byTime.end());
    for (const auto& [negTime, slot] : byTime) {
        // ListSlot reads the whole file, so going from the newest on usually needs few reads.
        if (ListSlot(slot).state != SlotState::kSaved) continue;
        m_nNewest = slot;
        // Slot 37 opens page 3.
        m_nPage = slot / 10;
        return;
    }
}

CSaveMode::SlotListing CSaveMode::ListSlot(int slot) {
    SlotListing out;
    const std::string path = SlotFilePath(slot);
    IFileSystem& fs = FileSystem();
    // Without a file the listing keeps its default state, which the callers take as unused.
    if (!fs.IsFile(path)) return out;
    out.time = fs.LastWriteTime(path);
    // A file that is there but does not read back whole as a slot is a lost save, never an
    // unused row.
    out.state = SlotState::kDamaged;
    const std::optional<std::vector<std::byte>> bytes = fs.ReadAll(path);
    if (!bytes) return out;
    if (std::optional<SlotHeaderText> text = ReadSlotListing(*bytes)) {
        // Only a file that parsed gets here; a failed read or parse leaves the damaged state set
        // above.
        out.state = SlotState::kSaved;
        out.text = std::move(*text);
    }
    return out;
}

std::string CSaveMode::LabelPrefix(int slot) {
    if (slot == kQuickSaveSlot) return "QSave:";
    char prefix[16];
    // Slot 0 shows as No.01 and slot 98 as No.99; slot 99 becomes No.00 so that the number keeps
    // two digits.
    std::snprintf(prefix, sizeof prefix, "No.%02d", slot == 99 ? 0 : slot + 1);
    return prefix;
}

void CSaveMode::ReadPageHeaders() {
    for (int r = 0; r < 10; ++r) {
        const int slot = m_nPage * 10 + r;
        ReadSlotHeader(slot, LabelPrefix(slot), r);
    }
    // The quick slot belongs to no page, so it has a row of its own beyond the ten.
    ReadSlotHeader(kQuickSaveSlot, LabelPrefix(kQuickSaveSlot), kQuickRowIndex);
}

void CSaveMode::ReadSlotHeader(int slot, const std::string& prefix, int row) {
    Row& out = m_Rows[static_cast<size_t>(row)];
    out = Row{};
    // The dashes stand until a time is known, and DrawRowText takes them as the sign of a slot
    // without a date.
    out.label = prefix + " ----/--/-- --:--";
    SlotListing listing = ListSlot(slot);
    if (listing.state == SlotState::kUnused) return;
    out.exists = 1;
    out.damaged = listing.state == SlotState::kDamaged ? 1 : 0;
    out.memo = std::move(listing.text.memo);
    out.comment = std::move(listing.text.comment);
    // A file whose time cannot be had still counts as existing, but keeps the dashed label.
    if (!listing.time) return;
    const time_t when = static_cast<time_t>(*listing.time);
    std::tm local{};
    if (!localtime_r(&when, &local)) return;
    char label[64];
    std::snprintf(label, sizeof label, "%s %04d/%02d/%02d %02d:%02d", prefix.c_str(), local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    out.label = label;
}

// Fills m_CaptureSurface with the slot's thumbnail, or with the back picture for slot -1 or a file
// that cannot be used. With draw false only the surface changes, and the caller puts it on the
// screen later.
void CSaveMode::ShowThumbnail(int slot, bool draw) {
    auto backPicture = [this] {
        CBuffer::CopyRect32(m_BackSurface, m_CaptureSurface, 0, 0, kThumbnailWidth, kThumbnailHeight, kThumbX, kThumbY);
    };
    backPicture();
    // The file is read into the pixels in one piece, which is right only when the rows follow each
    // other without padding.
    if (slot >= 0 && m_CaptureSurface.Pixels() && m_CaptureSurface.Stride() == kThumbnailWidth * 4) {
        if (std::unique_ptr<IFile> file = FileSystem().OpenRead(SlotThumbnailPath(slot))) {
            // Only a whole thumbnail is shown: a file of another size (cut short, emptied) or
            // a failed read shows the back picture, never half a picture.
            const size_t bytes = static_cast<size_t>(kThumbnailWidth) * kThumbnailHeight * 4;
            const std::span<std::byte> into(reinterpret_cast<std::byte*>(m_CaptureSurface.Pixels()), bytes);
            if (file->Size() != bytes || file->ReadAt(0, into) != static_cast<int64_t>(bytes)) backPicture();
        }
    }
    if (draw)
        CBuffer::CopyRect32(m_CaptureSurface, m_ScreenView, kThumbX, kThumbY, kThumbnailWidth, kThumbnailHeight, 0, 0);
}

// On page 3 the row 4 gives slot 34. Entries that stand for no slot give -1, which callers use as
// the test for a row.
int CSaveMode::SlotOfEntry(int index) const {
    if (index >= kRow0 && index < kRow0 + 10) return m_nPage * 10 + index;
    if (index == kQuickRow) return kQuickSaveSlot;
    return -1;
}

// Gives the index into m_Rows, which does not depend on the page, unlike the slot number.
int CSaveMode::RowOfEntry(int index) const {
    if (index >= kRow0 && index < kRow0 + 10) return index;
    if (index == kQuickRow) return kQuickRowIndex;
    return -1;
}

// ---- Drawing

void CSaveMode::DrawRowText(int index) {
    const int row = RowOfEntry(index);
    // Entries that are not rows have no text, so the drawing loops may call this for every button.
    if (row < 0) return;
    const ButtonDef& b = kButtons[static_cast<size_t>(index)];
    const Row& r = m_Rows[static_cast<size_t>(row)];
    std::span<uint8_t> px(m_ScreenView.Pixels(), static_cast<size_t>(kW) * kH * 4);
    CAntiFont::DrawString(px, b.x + 56, b.y + 10, kWhite, r.label);
    if (r.damaged) {
        // A lost save says so where its comment would stand.
        static const std::string kDamaged = Utf8ToCp932(kDamagedRowText);
        CAntiFont::DrawString(px, b.x + 110, b.y + 28, kDamagedColour, kDamaged);
    } else {
        // The comment of an existing slot only: its label carries a date.
        bool dated = r.label.size() >= 10;
        // Characters 6 to 9 are the year after a prefix such as "No.05 ". After "QSave: " they are
        // the space and the year's first three digits, so a dash there still tells an undated
        // label.
        for (size_t i = 6; dated && i < 10; ++i)
            if (r.label[i] == '-') dated = false;
        if (dated) CAntiFont::DrawString(px, b.x + 110, b.y + 28, kWhite, r.comment);
    }
    if (index != kQuickRow && m_nNewest != kNoButton && SlotOfEntry(index) == m_nNewest) {
        const ButtonDef& m = kButtons[kNewestMark];
        CBuffer::AlphaBlt32(m_ScreenView, b.x + m.x, b.y + m.y, m.w, m.h, m_ChipSurface, m.normalX, m.normalY);
    }
}

void CSaveMode::DrawScreen() {
    CBuffer::CopyRect32(m_BackSurface, m_ScreenView, 0, 0, kW, kH, 0, 0);
    for (int i = 0; i <= kBack; ++i) {
        const ButtonDef& b = kButtons[static_cast<size_t>(i)];
        // The button of the open page stays in its pressed look.
        const bool current = i == kPage0 + m_nPage;
        CBuffer::AlphaBlt32(m_ScreenView, b.x, b.y, b.w, b.h, m_ChipSurface, current ? b.pressedX : b.normalX,
                            current ? b.pressedY : b.normalY);
        DrawRowText(i);
    }
    if (m_nKind == kLoad) {
        const ButtonDef& q = kButtons[kQuickRow];
        CBuffer::AlphaBlt32(m_ScreenView, q.x, q.y, q.w, q.h, m_ChipSurface, q.normalX, q.normalY);
        DrawRowText(kQuickRow);
    }
    // Drawn last, over the normal look from the loop, and it brings the thumbnail back too.
    if (m_nHover != kNoButton) DrawEntry(m_nHover, false);
    PresentAll();
}

// Redraws one entry in the look that m_nHover and m_nPage call for, without presenting it. Drawing
// the hovered row also shows its thumbnail.
void CSaveMode::DrawEntry(int index, bool pressed) {
    if (index == kNoButton) {
        // The cursor has left the buttons: the thumbnail goes, but only if one could have been
        // showing.
        if (m_nPrevHover != kNoButton) ShowThumbnail(-1, true);
        return;
    }
    if (index < 0 || index >= static_cast<int>(kButtons.size()) || index == kNewestMark || index == kThumbArea) return;
    if (index == kQuickRow && m_nKind != kLoad) return;
    const ButtonDef& b = kButtons[static_cast<size_t>(index)];
    // The chips are blended, so the background is put back first; otherwise old looks and old text
    // would show through.
    CBuffer::CopyRect32(m_BackSurface, m_ScreenView, b.x, b.y, b.w, b.h, b.x, b.y);
    int sx = b.normalX, sy = b.normalY;
    if (index == m_nHover) {
        sx = pressed ? b.pressedX : b.hoverX;
        sy = pressed ? b.pressedY : b.hoverY;
        if (const int slot = SlotOfEntry(index); slot >= 0) ShowThumbnail(slot, true);
    }
    // Placed after the hover test so that the open page keeps its pressed look even under the
    // cursor.
    if (index == kPage0 + m_nPage) {
        sx = b.pressedX;
        sy = b.pressedY;
    }
    CBuffer::AlphaBlt32(m_ScreenView, b.x, b.y, b.w, b.h, m_ChipSurface, sx, sy);
    DrawRowText(index);
}

// ---- The screen's turn

void CSaveMode::Frame() {
    int hover = HitTestButtons(std::span(kButtons).first(kBack + 1), m_ptMouse);
    // The quick row lies past the mark and the thumbnail area in the table, so it is tested on its
    // own, and only when loading.
    if (hover == kNoButton && m_nKind == kLoad) hover = HitTestButtons(kButtons, m_ptMouse, kQuickRow);
    m_nHover = hover;
    if (m_nHover == m_nPrevHover) return;
    // m_nHover already holds the new entry, so the old one comes out in its normal look. Both are
    // drawn before m_nPrevHover moves on, as DrawEntry reads it.
    DrawEntry(m_nPrevHover, false);
    DrawEntry(m_nHover, false);
    m_nPrevHover = m_nHover;
    PresentAll();
}

void CSaveMode::OnDecide() {
    const int index = m_nHover;
    const bool row = index >= kRow0 && index < kRow0 + 10;
    if (row && m_nKind == kSave) {
        DrawEntry(index, true);
        PresentAll();
        WaitKeyRelease(KEY_DECIDE);
        PlaySE(0);
        Confirm();
        DrawEntry(m_nHover, false);
        PresentAll();
    } else if (m_nKind == kLoad && (row || index == kQuickRow)) {
        // An unused slot cannot be loaded, so the press does nothing there.
        if (m_Rows[static_cast<size_t>(RowOfEntry(index))].exists) {
            DrawEntry(index, true);
            PresentAll();
            WaitKeyRelease(KEY_DECIDE);
            PlaySE(2);
            if (Confirm() == 1) {
                // Nothing is redrawn after a load, since the screen now belongs to the loaded
                // game.
                m_bRunning = 0;
            } else {
                DrawEntry(m_nHover, false);
                PresentAll();
            }
        }
    } else if (index >= kPage0 && index < kPage0 + 10) {
        DrawEntry(index, true);
        PresentAll();
        WaitKeyRelease(KEY_DECIDE);
        // The page must change before the headers are read, as the slots follow from it. Every
        // entry is then redrawn, which also takes the pressed look off the old page's button.
        m_nPage = index - kPage0;
        ReadPageHeaders();
        for (int i = 0; i <= kBack; ++i) DrawEntry(i, false);
        if (m_nKind == kLoad) DrawEntry(kQuickRow, false);
        // The thumbnail area follows the row under the cursor.
        if (m_nHover == kNoButton || SlotOfEntry(m_nHover) < 0) ShowThumbnail(-1, true);
    } else if (index == kBack) {
        DrawEntry(index, true);
        PresentAll();
        WaitKeyRelease(KEY_DECIDE);
        // m_nResult is left alone: 0 if nothing was saved, otherwise the last saved slot plus one.
        m_bRunning = 0;
    }
    PresentAll();
    WaitKeyRelease(KEY_DECIDE);
}

void CSaveMode::OnCancel() {
    WaitKeyRelease(KEY_CANCEL);
    m_bRunning = 0;
    WaitKeyRelease(KEY_CANCEL);
}

// The arrow keys move the mouse cursor itself, and Frame then finds the new hover by its position.
// With kNoButton the key is only waited out.
void CSaveMode::MoveTo(uint32_t key, int target) {
    WaitKeyRelease(key);
    if (target != kNoButton) SetCursorVirtualPos(ButtonCentre(kButtons[static_cast<size_t>(target)]));
    WaitKeyRelease(key);
}

void CSaveMode::OnUp() {
    const int h = m_nHover;
    int t = kNoButton;
    // From the top row the cursor goes to the open page's button, not to the first one.
    if (h == kRow0 || h == kQuickRow) t = kPage0 + m_nPage;
    else if (h > kRow0 && h < kRow0 + 10) t = h - 1;
    else if (h == kBack) t = kRow0 + 9;
    else if (h == kNoButton) t = kRow0;
    MoveTo(KEY_UP, t);
}

void CSaveMode::OnDown() {
    const int h = m_nHover;
    int t = kNoButton;
    if (h >= kRow0 && h < kRow0 + 9) t = h + 1;
    else if (h == kRow0 + 9) t = kBack;
    else if ((h >= kPage0 && h < kPage0 + 10) || h == kNoButton) t = kRow0;
    MoveTo(KEY_DOWN, t);
}

void CSaveMode::OnLeft() {
    const int h = m_nHover;
    int t = kNoButton;
    // The quick row exists only on the load screen, so when saving the key leads nowhere from a
    // row.
    if (h >= kRow0 && h < kRow0 + 10) t = m_nKind == kLoad ? kQuickRow : kNoButton;
    else if (h > kPage0 && h < kPage0 + 10) t = h - 1;
    else if (h == kNoButton) t = kRow0;
    MoveTo(KEY_LEFT, t);
}

void CSaveMode::OnRight() {
    const int h = m_nHover;
    int t = kNoButton;
    if (h >= kPage0 && h < kPage0 + 9) t = h + 1;
    else if (h == kQuickRow || h == kNoButton) t = kRow0;
    MoveTo(KEY_RIGHT, t);
}

// ---- The dialog

int CSaveMode::Confirm() {
    m_nDlgSlot = SlotOfEntry(m_nHover);
    // Taken before the dialog is drawn: closing it and redrawing its buttons both need the picture
    // underneath.
    CBuffer::CopyRect32(m_ScreenView, m_BackupSurface, 0, 0, kW, kH, 0, 0);
    OpenDialog();
    while (m_nDlgOutcome == 0) {
        DialogFrame();
        if (ActiveEditWindow().IsComposing() || m_bComposeKeysHeld) {
            // The keys belong to the input method while it composes, and until they are let go.
            for (uint32_t key : kRoutedKeys) WaitKeyRelease(key);
            // Cleared only after the keys are up and the composition is over, so the Enter that
            // commits a text does not also press yes.
            m_bComposeKeysHeld = ActiveEditWindow().IsComposing();
        } else {
            const uint32_t routed = ReadRoutedKey(kRoutedKeys);
            if (m_pKeyManager) (void)m_pKeyManager->IsKeyDown(KEY_CTRL);
            switch (routed) {
                case KEY_DECIDE: DialogDecide(); break;
                case KEY_CANCEL: DialogCancel(); break;
                // A target of 0 means no move, since DialogArrow accepts only yes and no.
                case KEY_UP: DialogArrow(KEY_UP, 0, 0, kDlgNo); break;
                case KEY_DOWN: DialogArrow(KEY_DOWN, 0, 0, kDlgNo); break;
                case KEY_LEFT: DialogArrow(KEY_LEFT, 0, kDlgYes, kDlgNo); break;
                case KEY_RIGHT: DialogArrow(KEY_RIGHT, kDlgNo, 0, kDlgNo); break;
                default: break;
            }
        }
        PresentScaledTurn();
        // When Pump ends the loop the outcome is still 0, and Confirm returns that as neither yes
        // nor no.
        if (m_nDlgOutcome != 0 || !Pump()) break;
    }
    const bool done = m_nDlgOutcome == 1;
    if (done && m_nKind == kLoad) return 1;
    HideEditWindows();
    CBuffer::CopyRect32(m_BackupSurface, m_ScreenView, 0, 0, kW, kH, 0, 0);
    if (done) {
        // The saved slot has a new time and comment, so the rows are read again before the redraw.
        ReadPageHeaders();
        const int prev = m_nPrevHover;
        m_nPrevHover = kNoButton;
        DrawScreen();
        m_nPrevHover = prev;
    }
    // Shows the thumbnail on hand: the one just saved, or the slot's own after a refusal.
    CBuffer::CopyRect32(m_CaptureSurface, m_ScreenView, kThumbX, kThumbY, kThumbnailWidth, kThumbnailHeight, 0, 0);
    PresentAll();
    return m_nDlgOutcome;
}

void CSaveMode::OpenDialog() {
    m_bLeaveComment = 0;
    m_bComposeKeysHeld = false;
    m_nDlgHover = m_nDlgPrevHover = kNoButton;
    m_nDlgOutcome = 0;
    // The loop stops before the comment field, which DrawCommentField draws.
    for (int i = kDlgBox; i <= kDlgNo; ++i) {
        const ButtonDef& b = kDialog[static_cast<size_t>(i)];
        CBuffer::AlphaBlt32(m_ScreenView, b.x, b.y, b.w, b.h, m_YesNoSurface, b.normalX, b.normalY);
    }
    PresentAll();
    GlideCursorTo(ButtonCentre(kDialog[kDlgYes]));
    Pump();
    if (m_nKind != kSave) return;
    const Row& row = m_Rows[static_cast<size_t>(RowOfEntry(m_nHover))];
    std::string comment = row.comment;
    // A comment of the player's own is kept for editing; an empty one, or one that merely repeats
    // the old memo, gives way to the current memo.
    if (comment.empty() || EqualNoCase(comment, row.memo)) comment = g_szMemo;
    CChildEditWnd& box = ActiveEditWindow();
    PositionEditWindow(box);
    box.Show(true);
    m_bCommentShown = 1;
    box.SetText(comment);
    // All of it is selected, so typing replaces the suggestion at once.
    box.SetSel(0, box.GetLine().size());
    m_FieldDrawn.clear();
    DrawCommentField();
}

void CSaveMode::DialogFrame() {
    // Set by Enter in the field. The wait at the end keeps that same Enter from pressing yes as
    // soon as the cursor gets there.
    if (m_bLeaveComment) {
        if (CommentHasFocus()) ActiveEditWindow().SetFocus(false);
        GlideCursorTo(ButtonCentre(kDialog[kDlgYes]));
        m_bLeaveComment = 0;
        WaitKeyRelease(KEY_DECIDE);
    }
    if (ActiveEditWindow().IsComposing()) m_bComposeKeysHeld = true;
    // The field can be hit only when saving. The test starts at yes, so the box behind the buttons
    // never counts as a hover.
    const size_t last = m_nKind == kSave ? kDlgComment : kDlgNo;
    m_nDlgHover = HitTestButtons(std::span(kDialog).first(last + 1), m_ptMouse, kDlgYes);
    if (m_nDlgHover != m_nDlgPrevHover) {
        DrawDialogButton(m_nDlgPrevHover, false);
        DrawDialogButton(m_nDlgHover, false);
        m_nDlgPrevHover = m_nDlgHover;
        PresentAll();
    }
    DrawCommentField();
}

void CSaveMode::DrawDialogButton(int index, bool pressed) {
    if (index == kDlgComment) {
        m_FieldDrawn.clear();
        DrawCommentField();
        return;
    }
    if (index != kDlgYes && index != kDlgNo) return;
    const ButtonDef& b = kDialog[static_cast<size_t>(index)];
    const ButtonDef& box = kDialog[kDlgBox];
    CBuffer::CopyRect32(m_BackupSurface, m_ScreenView, b.x, b.y, b.w, b.h, b.x, b.y);
    // Box coordinates are the screen's less the box's corner: yes at 524, 386 takes its background
    // from 352, 260 in the sheet.
    CBuffer::AlphaBlt32(m_ScreenView, b.x, b.y, b.w, b.h, m_YesNoSurface, b.x - box.x, b.y - box.y);
    int sx = b.normalX, sy = b.normalY;
    if (pressed) {
        sx = b.pressedX;
        sy = b.pressedY;
    } else if (index == m_nDlgHover) {
        sx = b.hoverX;
        sy = b.hoverY;
    }
    CBuffer::AlphaBlt32(m_ScreenView, b.x, b.y, b.w, b.h, m_YesNoSurface, sx, sy);
}

void CSaveMode::DrawCommentField() {
    if (m_nKind != kSave || !m_bCommentShown) return;
    CChildEditWnd& box = ActiveEditWindow();
    // Drawn again only when something the player sees changed.
    std::string state = box.GetLine();
    // The zero byte keeps the committed text and the composition apart, so moving a character from
    // one to the other changes the record.
    state += '\0';
    state += box.Composition();
    char tail[48];
    std::snprintf(tail, sizeof tail, "|%zu|%zu|%zu|%zu|%d", box.Caret(), box.SelStart(), box.SelEnd(), box.CompositionCaret(),
                  box.HasFocus() ? 1 : 0);
    state += tail;
    if (state == m_FieldDrawn) return;
    m_FieldDrawn = state;

    const ButtonDef& f = kDialog[kDlgComment];
    const ButtonDef& dlg = kDialog[kDlgBox];
    CBuffer::CopyRect32(m_BackupSurface, m_ScreenView, f.x, f.y, f.w, f.h, f.x, f.y);
    CBuffer::AlphaBlt32(m_ScreenView, f.x, f.y, f.w, f.h, m_YesNoSurface, f.x - dlg.x, f.y - dlg.y);

    ModeFont font(kFieldFontHeight, 700);
    const std::string& text = box.GetLine();
    const std::string& comp = box.Composition();
    const FieldText layout = LayoutField(box);
    const std::string& shown = layout.shown;
    const size_t caret = layout.caret;
    const int caretX = layout.caretX;
    const int x0 = layout.x0;
    const int h = CAntiFont::PixelSize() > 0 ? std::min(CAntiFont::PixelSize(), f.h) : f.h - 4;
    // With letters 36 high in a field of 40, the text starts at 336 + 2 = 338.
    const int y = f.y + (f.h - h) / 2;
    // A character is drawn only if it lies wholly between 388 and 892, so scrolled text does not
    // spill over the field's edge.
    auto visible = [&](int x, int w) { return x >= f.x + kFieldPad / 2 && x + w <= f.x + f.w - kFieldPad / 2; };

    // Selection behind the text (the selection is within the committed text).
    if (box.SelStart() != box.SelEnd() && comp.empty()) {
        int sx = x0 + TextWidth(std::string_view(text).substr(0, box.SelStart()));
        int ex = x0 + TextWidth(std::string_view(text).substr(0, box.SelEnd()));
        sx = std::max(sx, f.x + kFieldPad / 2);
        ex = std::min(ex, f.x + f.w - kFieldPad / 2);
        if (ex > sx) CBuffer::FillRect(ex - sx, m_ScreenView, kSelectionColour, sx, y, h);
    }
    std::span<uint8_t> px(m_ScreenView.Pixels(), static_cast<size_t>(kW) * kH * 4);
    int x = x0;
    for (size_t i = 0; i < shown.size();) {
        const size_t n = CharBytes(shown, i);
        const int adv = Advance(n);
        if (visible(x, adv)) CAntiFont::DrawString(px, x, y, kWhite, std::string_view(shown).substr(i, n));
        // The composition is underlined while it is under way.
        if (i >= caret && i < caret + comp.size()) {
            // The underline stops one pixel short of the advance, which leaves a gap between
            // characters, and it is clipped to the field.
            const int ux = std::max(x, f.x + kFieldPad / 2), ue = std::min(x + adv - 1, f.x + f.w - kFieldPad / 2);
            if (ue > ux) CBuffer::FillRect(ue - ux, m_ScreenView, kWhite, ux, y + h - 2, 2);
        }
        x += adv;
        i += n;
    }
    if (box.HasFocus()) {
        const int cx = x0 + caretX;
        if (visible(cx, 2)) CBuffer::FillRect(2, m_ScreenView, kWhite, cx, y, h);
    }
    // Presents only the field, so that typing does not refresh the whole screen.
    Present(f.x, f.y, f.w, f.h, f.x, f.y);
}

void CSaveMode::DialogDecide() {
    if (CommentHasFocus()) {
        WaitKeyRelease(KEY_DECIDE);
        // The decide press came from the Enter that leaves the field. Unless the cursor is on yes,
        // it goes no further and DialogFrame finishes the leaving.
        if (m_bLeaveComment) {
            if (m_nDlgHover != kDlgYes) return;
            m_bLeaveComment = 0;
        }
    }
    if (m_nDlgHover == kDlgComment) {
        // A click on the field gives it the focus.
        ActiveEditWindow().SetFocus(true);
        WaitKeyRelease(KEY_DECIDE);
        return;
    }
    DrawDialogButton(m_nDlgHover, true);
    PresentAll();
    WaitKeyRelease(KEY_DECIDE);
    // The question comes before DoSaveLoad, because nothing may be written until the player
    // agrees.
    if (m_nDlgHover == kDlgYes && !MayOverwrite()) {
        // Declined: the damaged file stays as it is, and so does the dialog.
        DrawDialogButton(m_nDlgHover, false);
        PresentAll();
    } else if (m_nDlgHover == kDlgYes) {
        if (DoSaveLoad() == 1) {
            // The mark moves without reading the file times again; the quick slot never takes it.
            m_nNewest = m_nDlgSlot == kQuickSaveSlot ? m_nNewest : m_nDlgSlot;
            m_nDlgOutcome = 1;
        } else {
            // The failed attempt may have left the new picture in m_CaptureSurface. The slot's
            // stored thumbnail is read back, so that Confirm shows that one when the dialog
            // closes.
            ShowThumbnail(m_nDlgSlot, false);
            DrawDialogButton(m_nDlgHover, false);
            PresentAll();
        }
    } else if (m_nDlgHover == kDlgNo) {
        m_nDlgOutcome = 2;
    }
    WaitKeyRelease(KEY_DECIDE);
}

bool CSaveMode::MayOverwrite() {
    // What is left of a damaged save is the player's to give up: the save asks first.
    if (m_nKind != kSave || ListSlot(m_nDlgSlot).state != SlotState::kDamaged) return true;
    const std::string text = LabelPrefix(m_nDlgSlot) + Utf8ToCp932(kOverwriteDamagedText);
    return MessageBox().Show(Utf8ToCp932("確認"), text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void CSaveMode::DialogCancel() {
    // While the field has the focus, cancel and the arrows do not act on the dialog.
    if (CommentHasFocus()) return;
    WaitKeyRelease(KEY_CANCEL);
    m_nDlgOutcome = 2;
    WaitKeyRelease(KEY_CANCEL);
}

void CSaveMode::DialogArrow(uint32_t key, int fromYes, int fromNo, int fromOther) {
    if (CommentHasFocus()) return;
    WaitKeyRelease(key);
    const int target = m_nDlgHover == kDlgYes ? fromYes : m_nDlgHover == kDlgNo ? fromNo : fromOther;
    if (target == kDlgYes || target == kDlgNo) SetCursorVirtualPos(ButtonCentre(kDialog[static_cast<size_t>(target)]));
    WaitKeyRelease(key);
}

int CSaveMode::DoSaveLoad() {
    const int slot = m_nDlgSlot;
    if (m_nKind == kSave) {
        PlaySE(1);
        const std::string& line = ActiveEditWindow().GetLine();
        // One byte is kept back for the closing zero, which the memset has already put in place.
        const size_t n = FitCp932(line, kSaveCommentSize - 1);
        std::memset(g_szSaveComment, 0, sizeof g_szSaveComment);
        std::memcpy(g_szSaveComment, line.data(), n);
        // Scaled from the copy Exec made of the game's picture, as the screen itself shows the
        // dialog.
        ScaleToThumbnail(m_ModeView, m_CaptureSurface.Pixels());
        const int r = SaveSlot(slot, m_CaptureSurface.Pixels(), kThumbnailWidth, kThumbnailHeight);
        // Emptied whether or not the save worked, so the comment does not linger for a later save.
        g_szSaveComment[0] = '\0';
        if (r == 1) m_nResult = slot + 1;
        return r;
    }
    // The load's fade starts from the screen with its dialog.
    if (m_PrevView.Pixels()) CBuffer::CopyRect32(m_ScreenView, m_PrevView, 0, 0, kW, kH, 0, 0);
    const int r = LoadSlot(slot, 0);
    // Results count from 1, so slot 0 gives 1 and 0 stays free for no choice; the quick slot has
    // the fixed number 101.
    if (r == 1) m_nResult = slot == kQuickSaveSlot ? 101 : slot + 1;
    return r;
}

void CSaveMode::FieldMouse(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (m_nKind != kSave || !m_bCommentShown) return;
    CChildEditWnd& box = ActiveEditWindow();
    Point p{XFromLParam(lParam), YFromLParam(lParam)};
    // The dialog's rectangles are in picture coordinates, so the window's point is converted
    // before any test.
    if (m_context.display) p = m_context.display->ClientToVirtual(p);
    if (msg == WM_LBUTTONDOWN) {
        // A press on the field takes the focus there and places the caret under the pointer.
        if (HitTestButtons(std::span(kDialog).first(kDlgComment + 1), p, kDlgComment) != kDlgComment) return;
        box.SetFocus(true);
        box.PressAt(FieldCaretAt(box, p.x));
    } else if (msg == WM_MOUSEMOVE) {
        // Moves matter only after a press that began in the field.
        if (!box.Dragging()) return;
        // A release the window never saw (outside it) ends the drag with the next move.
        if (!(LoWord(wParam) & MK_LBUTTON)) box.Release();
        else box.DragTo(FieldCaretAt(box, p.x));
    } else {
        box.Release();
    }
    // The selection follows the drag while the dialog waits for the button's release.
    DrawCommentField();
}

int CSaveMode::WinHookProc(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    CChildEditWnd& box = ActiveEditWindow();
    if (msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP) FieldMouse(msg, wParam, lParam);
    if (msg == WM_KEYDOWN && wParam == VK_TAB) {
        // Tab switches the focus on and off when saving; when loading it can only take it away.
        if (!box.IsComposing()) box.SetFocus(m_nKind == kSave && !box.HasFocus());
    } else if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
        // Enter in the field leaves it (the next dialog frame brings the cursor to yes); the
        // Enter that commits a composition belongs to the input method.
        if (box.HasFocus() && !box.IsComposing()) m_bLeaveComment = 1;
    } else {
        box.WindowProc(msg, wParam, lParam);
    }
    // The base class gets every message, including those the field has used, so the dialog's
    // handlers must check the focus themselves.
    IProgMode::WinHookProc(window, msg, wParam, lParam);
    return 0;
}
