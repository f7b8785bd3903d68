/*
 * Turns the running story into a SlotData record and back, and keeps such records as slot files
 * with a thumbnail beside them. Saving runs CaptureSlot, CheckSlotWritable and EncodeSlot before a
 * file is written. Loading decodes and checks the record in LoadSlot, and ApplySlot then writes it
 * over the story's globals, so a refused slot leaves the running story as it was. ApplySlot
 * depends on its order: names and tables first, then pictures and script text, then the read
 * position, and last a fade that is handed the saved wait state.
 */
#include "story/savegame/SaveSlot.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "archive/ArcGlobals.h"
#include "central/AppSeams.h"
#include "central/CentralFlags.h"
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/EngineBlitViews.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/LoadGraphic.h"
#include "graphics/engine/ScriptButtons.h"
#include "graphics/engine/SpriteSlots.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "story/script/GlobalVars.h"
#include "story/script/ReadMarks.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundOpener.h"
#include "story/present/backlog/BacklogEntries.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/button/ButtonCommands.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/sprite/SpriteOps.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/SystemCommands.h"
#include "story/script/WaitState.h"

// CaptureSlot copies this into the record and ApplySlot fills it from a loaded one, so it has to
// be set before SaveSlot is called.
char g_szSaveComment[kSaveCommentSize] = {};
int32_t g_nSlotResetWord = 0;

namespace {

constexpr int kLoadFadeMs = 500;
constexpr int kYesNoQuickLoad = 0;

// The two strings come in different encodings: the caption is UTF-8 and converted here, the text
// has to be in code page 932 already.
void Message(const char* captionUtf8, const std::string& textSjis, unsigned flags = platform::MB_OK) {
    platform::MessageBox().Show(platform::Utf8ToCp932(captionUtf8), textSjis, flags);
}
void SaveFailed() { Message("確認", platform::Utf8ToCp932("セーブに失敗しました。")); }
void LoadFailed() { Message("エラー", platform::Utf8ToCp932("ロードに失敗しました。")); }
void LoadImpossible() { Message("ロード", platform::Utf8ToCp932("ロードできませんでした。")); }

// Cuts the text to N - 1 bytes and fills the rest with zeros, so the field is terminated and keeps
// no tail of an older, longer value: "abcdef" into four bytes gives "abc" and a zero.
template <size_t N>
void CopyField(char (&dst)[N], std::string_view s) {
    const size_t n = std::min(s.size(), N - 1);
    std::memcpy(dst, s.data(), n);
    std::memset(dst + n, 0, N - n);
}

// Stops at the first zero or at size, so a field filled to its last byte is not read past its end.
std::string FieldText(const char* s, size_t size) { return {s, strnlen(s, size)}; }

// ---- The running story as a record.

SlotVar VarOf(const ScriptNode& n, bool withChildren) {
    SlotVar v;
    v.name = std::string(n.Name());
    v.type = n.m_cType;
    switch (n.m_cType) {
        case ST_INT: v.intValue = n.GetInt(); break;
        case ST_FLOAT: v.floatValue = n.GetFloat(); break;
        case ST_STRING: v.text = n.GetString(); break;
        // Lists go one level deep: the members are taken without their own children, so a list
        // inside a list keeps its name and type but no members.
        case ST_LIST:
            if (withChildren && n.Children())
                for (const ScriptNode* c = n.Children()->Head(); c; c = c->m_pNext) v.children.push_back(VarOf(*c, false));
            break;
        default: break;
    }
    return v;
}

std::vector<SlotVar> VarsOf(const ScriptList& list) {
    std::vector<SlotVar> out;
    for (const ScriptNode* n = list.Head(); n; n = n->m_pNext) out.push_back(VarOf(*n, true));
    return out;
}

// Counts from 0 and gives null when the frame has no children or too few. The two helpers below
// turn that into an empty string or 0.
const ScriptNode* Child(const ScriptNode& frame, int i) {
    const ScriptNode* c = frame.Children() ? frame.Children()->Head() : nullptr;
    while (c && i-- > 0) c = c->m_pNext;
    return c;
}
std::string ChildString(const ScriptNode& frame, int i) {
    const ScriptNode* c = Child(frame, i);
    return c ? c->GetString() : "";
}
int32_t ChildInt(const ScriptNode& frame, int i) {
    const ScriptNode* c = Child(frame, i);
    return c ? c->GetInt() : 0;
}

// Pictures are recorded by name and place, not by their pixels; a load reads them from the image
// archive again.
SlotImage ImageOf(const GrpImage& im) {
    return {std::string(im.Name()), im.x, im.y, im.cellRowsMinus1};
}

SlotWindow WindowOf(const MessageWindow& w) {
    SlotWindow s;
    std::copy(std::begin(w.m_crAux), std::end(w.m_crAux), s.aux.begin());
    s.x = w.m_nX;
    s.y = w.m_nY;
    s.width = w.m_nWidth;
    s.height = w.m_nHeight;
    s.tintLevel = w.m_nTintLevel;
    for (int i = 0; i < 4; ++i) s.tint[static_cast<size_t>(i)] = w.m_rcTint[i];
    std::copy(std::begin(w.m_crColor), std::end(w.m_crColor), s.color.begin());
    s.opacity = w.m_nOpacity;
    s.originX = w.m_nOriginX;
    s.originY = w.m_nOriginY;
    s.lineGap = w.m_nLineGap;
    s.columnGap = w.m_nColumnGap;
    s.lines = w.m_nLines;
    s.columns = w.m_nColumns;
    // The has flags come from the names: a picture without a name could not be loaded again, so it
    // counts as absent.
    s.hasFrame = !w.m_Frame.Name().empty();
    s.frame = ImageOf(w.m_Frame);
    s.hasFP = !w.m_FPIcon.Name().empty();
    s.fp = ImageOf(w.m_FPIcon);
    s.fpFollow = w.m_bFPFollow;
    s.hasPP = !w.m_PPIcon.Name().empty();
    s.pp = ImageOf(w.m_PPIcon);
    // Kept apart from the list itself, because RestoreWindow leaves the present buttons alone when
    // the record has none.
    s.hasButtons = w.m_pButtons != nullptr;
    for (const WindowButton* b = w.m_pButtons.get(); b; b = b->m_pNextButton.get()) {
        SlotWindowButton sb;
        sb.image = std::string(b->m_BtnImage.Name());
        sb.action = std::string(b->Action());
        sb.x = b->m_BtnImage.x;
        sb.y = b->m_BtnImage.y;
        if (b->m_pHint && !b->m_pHint->Name().empty()) {
            sb.hint = std::string(b->m_pHint->Name());
            sb.hintX = b->m_pHint->x;
            sb.hintY = b->m_pHint->y;
        }
        s.buttons.push_back(std::move(sb));
    }
    return s;
}

// Has to hold before an offset from g_pMessageBuffer is formed. The end is exclusive, so the
// offset runs from 0 to kMessageBufferSize - 1.
bool InMessageBuffer(const char* p) { return p && p >= g_pMessageBuffer && p < g_pMessageBuffer + kMessageBufferSize; }

// ---- The record into the running story (only after the whole record was checked).

void AddVar(ScriptList& list, const SlotVar& v) {
    // A type outside these four adds nothing to the list. Members of a list are added by the same
    // function, one call per member.
    switch (v.type) {
        case ST_INT: list.AddInt(v.name, v.intValue); break;
        case ST_FLOAT: list.AddFloat(v.name, v.floatValue); break;
        case ST_STRING: list.AddString(v.name, v.text); break;
        case ST_LIST: {
            ScriptList* children = list.AddList(v.name)->Children();
            for (const SlotVar& c : v.children) AddVar(*children, c);
            break;
        }
        default: break;
    }
}

void FillVars(ScriptList& list, const std::vector<SlotVar>& vars) {
    // Emptied first, so variables the slot does not name are gone after a load and none appears
    // twice.
    list.FreeAll();
    for (const SlotVar& v : vars) AddVar(list, v);
}

void FillStack(const std::vector<SlotStackRecord>& stack) {
    ScriptList& list = g_ScriptRoot.m_pStack;
    list.FreeAll();
    for (const SlotStackRecord& r : stack) {
        if (r.name == "jsb") {
            ScriptList* c = list.AddList("jsb")->Children();
            c->AddString("jsb", r.label);
            c->AddInt("jsb", r.line);
        } else if (r.name == "gsb") {
            ScriptList* c = list.AddList("gsb")->Children();
            c->AddString("gsb", r.file);
            c->AddString("gsb", r.label);
            c->AddInt("gsb", r.line);
            c->AddString("gsb", r.subPos);
        } else if (r.name == "wh") {
            list.AddInt("wh", r.line);
        } else if (r.name == "top") {
            list.AddInt("top", 0);
        }
    }
}

// An image of the image archive by name; an empty name empties the record.
void LoadNamed(CGraphicBatch& pictures, GrpImage& image, const std::string& name) {
    if (name.empty()) {
        image = GrpImage{};
        return;
    }
    pictures.Load(image, name, 0, g_pArcGrp, 0, 0);
}

void RestoreWindow(CGraphicBatch& pictures, MessageWindow& w, const SlotWindow& s) {
    std::copy(s.aux.begin(), s.aux.end(), w.m_crAux);
    w.m_nX = static_cast<int16_t>(s.x);
    w.m_nY = static_cast<int16_t>(s.y);
    w.m_nWidth = static_cast<int16_t>(s.width);
    w.m_nHeight = static_cast<int16_t>(s.height);
    w.m_nTintLevel = static_cast<int8_t>(s.tintLevel);
    for (int i = 0; i < 4; ++i) w.m_rcTint[i] = static_cast<int16_t>(s.tint[static_cast<size_t>(i)]);
    std::copy(s.color.begin(), s.color.end(), w.m_crColor);
    // The opacity is the player's setting, not the saved one.
    w.m_nOpacity = static_cast<int8_t>(g_nWindowOpacity);
    w.m_nOriginX = static_cast<int16_t>(s.originX);
    w.m_nOriginY = static_cast<int16_t>(s.originY);
    w.m_nLineGap = static_cast<int8_t>(s.lineGap);
    w.m_nColumnGap = static_cast<int8_t>(s.columnGap);
    w.m_nLines = static_cast<int8_t>(s.lines);
    w.m_nColumns = static_cast<int8_t>(s.columns);
    // A record without a frame empties the window's frame, while the two icons further down stay
    // as they are when the record has none.
    if (s.hasFrame) {
        LoadNamed(pictures, w.m_Frame, s.frame.name);
        w.m_Frame.x = static_cast<int16_t>(s.frame.x);
        w.m_Frame.y = static_cast<int16_t>(s.frame.y);
        w.m_Frame.cellRowsMinus1 = 0;
        w.m_Frame.currentCell = 0;
    } else {
        w.m_Frame = GrpImage{};
    }
    // Place and cell count are written after the load, so the saved values are the ones that
    // remain.
    auto icon = [&pictures](GrpImage& image, const SlotImage& from) {
        LoadNamed(pictures, image, from.name);
        image.x = static_cast<int16_t>(from.x);
        image.y = static_cast<int16_t>(from.y);
        image.cellRowsMinus1 = static_cast<int8_t>(from.cellRowsMinus1);
        image.currentCell = 0;
    };
    if (s.hasFP) {
        icon(w.m_FPIcon, s.fp);
        w.m_bFPFollow = s.fpFollow;
    }
    if (s.hasPP) icon(w.m_PPIcon, s.pp);
    if (!s.hasButtons) return;
    // The old list goes first; AppendButton would otherwise put the saved buttons behind the
    // present ones.
    w.FreeButtons();
    for (const SlotWindowButton& sb : s.buttons) {
        // A button without a picture is appended too, which keeps the number and order of the
        // buttons as saved.
        WindowButton& b = w.AppendButton();
        if (!sb.image.empty()) {
            LoadNamed(pictures, b.m_BtnImage, sb.image);
            CopyField(b.m_szAction, sb.action);
            b.m_BtnImage.x = static_cast<int16_t>(sb.x);
            b.m_BtnImage.y = static_cast<int16_t>(sb.y);
        }
        // Two more rows than one, so three cells: the window drawer divides the button's height by
        // 3.
        b.m_BtnImage.cellRowsMinus1 = 2;
        b.m_BtnImage.currentCell = 0;
        // The hint is a picture of its own, owned by the button, and is made only for a button
        // that has a picture.
        if (!sb.image.empty() && !sb.hint.empty()) {
            b.m_pHint = std::make_unique<GrpImage>();
            LoadNamed(pictures, *b.m_pHint, sb.hint);
            b.m_pHint->cellRowsMinus1 = 0;
            b.m_pHint->layer = 1;
            b.m_pHint->x = static_cast<int16_t>(sb.hintX);
            b.m_pHint->y = static_cast<int16_t>(sb.hintY);
        }
    }
}

// A named sprite is loaded from its file under the slot's colour filter even when it shows that
// picture already: what it shows may have been filtered since, or the file changed.
void RestoreSprite(CGraphicBatch& pictures, GrpImage& image, const SlotSprite& s) {
    // Clearing the first byte of the name is enough to mark the sprite as unnamed. The fields
    // below are still set, as they are saved for unnamed sprites too.
    if (s.image.name.empty()) image.name[0] = '\0';
    else pictures.Load(image, s.image.name, 0, g_pArcGrp, 1, 1);
    image.x = static_cast<int16_t>(s.image.x);
    image.y = static_cast<int16_t>(s.image.y);
    image.cellRowsMinus1 = static_cast<int8_t>(s.image.cellRowsMinus1);
    image.currentCell = static_cast<int8_t>(s.cell);
    image.layer = static_cast<int8_t>(s.layer);
    image.blendMode = static_cast<int8_t>(s.blendMode);
    image.anchor = static_cast<int8_t>(s.anchor);
    image.currentSequence = s.sequence;
}

void RestoreButton(CGraphicBatch& pictures, ScriptButton& b, const SlotScriptButton& s) {
    if (s.image.name.empty()) b.image.name[0] = '\0';
    else pictures.Load(b.image, s.image.name, 3, g_pArcGrp, 0, 0);
    b.image.x = static_cast<int16_t>(s.image.x);
    b.image.y = static_cast<int16_t>(s.image.y);
    b.image.cellRowsMinus1 = 2;
    // A hover or press at the time of saving is not brought back; the button starts in its normal
    // cell.
    b.image.currentCell = ScriptButton::kButtonNormal;
    CopyField(b.m_szCaption, s.caption);
    b.m_nCaptionX = static_cast<int16_t>(s.captionX);
    b.m_nCaptionY = static_cast<int16_t>(s.captionY);
}

void RestoreGauge(Gauge& g, const SlotGauge& s) {
    // Starts from a fresh gauge, so a field the slot does not carry has its default and not the
    // value of the old story.
    g = Gauge{};
    g.red = s.color[0];
    g.green = s.color[1];
    g.blue = s.color[2];
    g.x = static_cast<int16_t>(s.x);
    g.y = static_cast<int16_t>(s.y);
    g.width = static_cast<int16_t>(s.width);
    g.height = static_cast<int16_t>(s.height);
    g.level = static_cast<int8_t>(s.level);
    g.shown = static_cast<uint8_t>(s.shown);
    g.direction = static_cast<int16_t>(s.direction);
    g.maximum = static_cast<int16_t>(s.maximum);
    g.value = static_cast<int16_t>(s.value);
}

void RestoreButtonsAndGaugesOf(CGraphicBatch& pictures, const SlotData& s) {
    // Both loops stop at the shorter of record and table: extra saved entries are ignored, and
    // table entries beyond the record stay as they are.
    for (size_t k = 0; k < s.buttons.size() && k < g_apScriptButton.size(); ++k)
        RestoreButton(pictures, *g_apScriptButton[k], s.buttons[k]);
    for (size_t k = 0; k < s.gauges.size() && k < g_apGauge.size(); ++k) RestoreGauge(*g_apGauge[k], s.gauges[k]);
}

void RestoreLayers(const SlotLayers& l) {
    // These accessors are assigned to, so the values land in the central state itself; CaptureSlot
    // reads them through the same calls.
    CentralScreenPassState() = l.passState;
    CentralScreenPassKind() = l.passKind;
    g_crBackFill = l.backFill;
    CentralReadTextColour() = l.readTextColour;
    CentralRightClickValue() = l.rightClickValue;
    // State 1 starts the effect anew with its kind brought into 0 to 2: -1 becomes 2, 3 becomes 0,
    // and 1 stays 1. State 2 is taken over only when the present effect is not in state 0, since
    // nothing is started for it.
    if (CParticle* particle = SeamParticle()) {
        if (l.particleState == 0)
            particle->m_nState = 0;
        else if (l.particleState == 1)
            particle->Start(l.particleKind < 0 ? 2 : l.particleKind > 2 ? 0 : l.particleKind);
        else if (l.particleState == 2 && particle->m_nState != 0)
            particle->m_nState = 2;
    }
    // Follows the same pattern as the particles: 0 stops, 1 sets the overlay by name, and 2 needs
    // one that is not in state 0.
    if (CFilterOverlay* overlay = SeamFrameOverlay()) {
        if (l.overlayState == 0)
            overlay->m_nState = 0;
        else if (l.overlayState == 1)
            overlay->Set(l.overlayName);
        else if (l.overlayState == 2 && overlay->m_nState != 0)
            overlay->m_nState = 2;
        // The speeds follow Set, so the saved ones stand whatever Set chose.
        overlay->m_nSpeedX = l.overlaySpeedX;
        overlay->m_nSpeedY = l.overlaySpeedY;
    }
}

// Folds the letters A to Z and compares other bytes exactly, so the result does not depend on the
// locale.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The interpreter back on the saved line, its text expanded in the message buffer and the
// read position where it was.
void RestorePosition(const SlotData& s) {
    ScriptContext& root = g_ScriptRoot;
    root.m_nLine = s.line;
    // When the line is not found the node is null, and an empty text is expanded in its place.
    root.m_pNode = g_pLines.FindLine(s.line);
    root.m_pTextStart = g_pMessageBuffer;
    root.m_pTextPos = g_pMessageBuffer;
    ExpandTextLine(root.m_pNode ? root.m_pNode->GetString() : "");
    const std::string_view expanded(g_pMessageBuffer, strnlen(g_pMessageBuffer, kMessageBufferSize));
    // When the script line now expands to something other than the saved page, the saved page goes
    // into the buffer, so the player sees the text that was saved. A difference in ASCII case
    // alone does not count, and an empty expansion is left empty.
    if (!expanded.empty() && !SameIgnoringAsciiCase(expanded, s.page)) {
        const size_t n = std::min(s.page.size(), kMessageBufferSize - 1);
        std::memcpy(g_pMessageBuffer, s.page.data(), n);
        g_pMessageBuffer[n] = '\0';
    }
    // The read position never leaves the text now in the buffer.
    const size_t length = strnlen(g_pMessageBuffer, kMessageBufferSize);
    // With a saved offset of 40 and a text of 25 bytes the position is the terminator at 25. A
    // negative offset becomes a huge size_t and ends there as well.
    root.m_pTextPos = g_pMessageBuffer + std::min(static_cast<size_t>(s.readOffset), length);
}

void RestoreCaption() {
    if (!platform::g_hWnd) return;
    std::string caption = g_szTitle;
    // The separator is added together with the memo, so without one the caption is the bare title.
    if (g_szMemo[0]) caption += std::string(" \x81\x7C ") + g_szMemo;
    platform::g_hWnd->SetTitle(caption);
}

// Everything of a checked record into the running story, in the order the story needs it.
void ApplySlot(int slot, const SlotData& s) {
    // Comes before the fields are filled, so what it resets cannot wipe a loaded value.
    ResetAfterLoad();
    for (int ch = 0; ch < SOUND_CHANNEL_COUNT; ++ch) StopSoundChannel(ch);
    g_nSkipState = SKIP_NORMAL;

    CopyField(g_szMemo, s.memo);
    CopyField(g_szSaveComment, s.comment);
    // File and label have to be in place here, because LoadScript further down reads the script by
    // them.
    CopyField(g_ScriptRoot.m_szFile, s.file);
    CopyField(g_szLabel, s.label);
    PageClear();
    PageAppend(s.page);
    const size_t n = std::min(s.message.size(), kMessageBufferSize - 1);
    std::memcpy(g_pMessageBuffer, s.message.data(), n);
    g_pMessageBuffer[n] = '\0';
    g_nBgmState = s.bgmState;
    g_bBgmHold = s.bgmHold;
    CopyField(g_szBgmName, s.bgmName);
    g_nSeState = s.seState;
    CopyField(g_szSeName, s.seName);
    g_nEnvState = s.envState;
    CopyField(g_szEnvName, s.envName);
    g_nColorFilterMode = s.colorFilterMode;
    // LoadSlot has already checked that this is -1 or an index into the window table.
    g_nCurrentWindow = s.currentWindow;
    g_nTextMode = s.textMode;

    FillStack(s.stack);
    FillVars(g_ScriptRoot.m_pVars, s.vars);
    FillVars(g_pConsts, s.consts);

    // The count is cut to the table's size. The table is cleared as a whole before it is filled,
    // so entries past the count hold nothing of the old story.
    const size_t choices = std::min(s.choices.size(), g_aChoice.size());
    g_aChoice = {};
    for (size_t i = 0; i < choices; ++i) {
        Choice& c = g_aChoice[i];
        c.m_nX = static_cast<int16_t>(s.choices[i].x);
        c.m_nY = static_cast<int16_t>(s.choices[i].y);
        c.m_nWidth = static_cast<int16_t>(s.choices[i].width);
        c.m_nHeight = static_cast<int16_t>(s.choices[i].height);
        CopyField(c.m_szText, s.choices[i].text);
    }
    g_nChoiceCount = static_cast<int32_t>(choices);
    // No choice is highlighted after a load.
    g_nChoiceHighlight = -1;

    // Every picture the slot names is read and decoded once, however many records show it.
    CGraphicBatch pictures;
    for (size_t k = 0; k < s.windows.size() && k < g_apMsgWindow.size(); ++k)
        if (g_apMsgWindow[k]) RestoreWindow(pictures, *g_apMsgWindow[k], s.windows[k]);
    for (size_t k = 0; k < s.sprites.size() && k < g_apSprite.size(); ++k)
        if (g_apSprite[k]) RestoreSprite(pictures, *g_apSprite[k], s.sprites[k]);
    RestoreLayers(s.layers);
    RestoreButtonsAndGaugesOf(pictures, s);

    // The script text at the saved section; a macro call that ran is left.
    g_ScriptRoot.m_pChild.reset();
    LoadScript(g_ScriptRoot.m_szFile, g_szLabel);
    g_CentralFlags.m_bSceneChanged = 0;
    // Written after LoadScript, unlike the other names, so the saved value is the one that stays.
    CopyField(g_szSubPos, s.subPos);
    ForgetCachedReadMark();
    SaveReadMarks();

    ClearBacklog();
    // The voice name is set before the entry is added, so that the entry can take it. The backlog
    // then starts again with this one entry: the message in text mode 2, else the page.
    SetBacklogVoiceName(s.backlogVoice);
    AddBacklogEntry(s.textMode == 2 ? s.message : s.page);

    RestorePosition(s);
    const uint32_t now = platform::Clock().NowMs();
    // Two bytes are counted as one character, as in Shift-JIS text: a page of 40 bytes counts as
    // 20.
    const int64_t chars = static_cast<int64_t>(PageText().size() / 2);
    // The longer of the two times wins. With a minimum of 2 s, 100 ms per character, a base of 1 s
    // and 20 characters, it is max(2000, 2000 + 1000) = 3000 ms. The sums are done in 64 bits, so
    // large settings cannot overflow before the clamp.
    const int64_t wait = std::max<int64_t>(static_cast<int64_t>(g_nAutoMinSec) * 1000,
                                           static_cast<int64_t>(g_nAutoMsPerChar) * chars +
                                               static_cast<int64_t>(g_nAutoBaseSec) * 1000);
    g_dwAutoDeadline = now + static_cast<uint32_t>(std::clamp<int64_t>(wait, 0, INT32_MAX));

    // The picture: the scene rebuilt with its gauges, the next-scene layer left holding the
    // normal sprites; the fade runs towards the scene, from what was on the screen for the
    // quick load (the load screen prepares its own starting picture).
    ComposeScene();
    DrawShownGauges();
    if (slot == kQuickSaveSlot && g_pvsScreen && g_pvsPrev)
        VS_Copy(0, 0, VirtualScreen::kWidth - 1, VirtualScreen::kHeight - 1, 0, 0, g_pvsScreen, g_pvsPrev);
    // The saved wait state and the text-continues flag travel with the effect. g_WaitState itself
    // is set to PND_EFFECT below, so that the fade is what the story waits for first.
    EffectSet(EFF_LOAD_FADE, 0, 0, VirtualScreen::kWidth, VirtualScreen::kHeight, kLoadFadeMs,
              static_cast<int32_t>(now), static_cast<int32_t>(s.waitState), s.textContinues);
    g_WaitState = PND_EFFECT;
    CentralEnableSaveLoad();
    RestoreCaption();
    // From the next frame on the story's own tick runs, whichever screen the load was started
    // from.
    g_pfnFrameTick = &ScriptFrameTick;

    // Music as it was; a looping environment sound; effects are not restarted.
    if (g_szBgmName[0]) OpenSound("bgm", g_szBgmName, s.bgmState == 2 ? 0 : 1, 0);
    if (g_szEnvName[0] && s.envState == 2) OpenSound("env", g_szEnvName, 0, 0);
}

// On failure out keeps what it held; LoadSlot gives up in that case.
bool ReadFile(const std::string& path, std::vector<std::byte>* out) {
    auto bytes = platform::FileSystem().ReadAll(path);
    if (!bytes) return false;
    *out = std::move(*bytes);
    return true;
}

bool WriteFile(const std::string& path, std::span<const std::byte> bytes) {
    platform::IFileSystem& fs = platform::FileSystem();
    if (fs.WriteAll(path, bytes)) return true;
    // The save folder is made at start-up; make it here too when it went missing meanwhile.
    return fs.CreateDirectory("save") && fs.WriteAll(path, bytes);
}

}  // namespace

// For callers that need just these two tables. ApplySlot uses the inner function with its own
// batch, so the buttons share pictures already decoded for windows and sprites.
void RestoreButtonsAndGauges(const SlotData& s) {
    CGraphicBatch pictures;
    RestoreButtonsAndGaugesOf(pictures, s);
}

// Reads the globals and changes none of them, so a save that is refused later has no effect on the
// story. The lists are stored in table order, because a load puts them back by index.
SlotData CaptureSlot() {
    SlotData s;
    const ScriptContext& root = g_ScriptRoot;
    s.memo = FieldText(g_szMemo, sizeof g_szMemo);
    s.comment = FieldText(g_szSaveComment, sizeof g_szSaveComment - 1);
    // The voice of the newest backlog entry goes along, because ApplySlot rebuilds the backlog
    // from one entry and needs its voice.
    if (const ScriptNode* newest = g_pBacklog.Tail()) s.backlogVoice = std::string(BacklogRecordOf(newest).Voice());
    s.file = FieldText(root.m_szFile, sizeof root.m_szFile);
    s.label = FieldText(g_szLabel, sizeof g_szLabel);
    s.subPos = FieldText(g_szSubPos, sizeof g_szSubPos);
    s.line = root.m_nLine;
    // Stored as an offset, since an address means nothing in a later run. A position outside the
    // buffer is saved as 0, the start of the text.
    s.readOffset = InMessageBuffer(root.m_pTextPos) ? static_cast<int32_t>(root.m_pTextPos - g_pMessageBuffer) : 0;
    s.page = std::string(PageText());
    // The length is limited by what is left of the buffer after the start: with the start at byte
    // 100 at most kMessageBufferSize - 100 bytes are read.
    if (InMessageBuffer(root.m_pTextStart))
        s.message.assign(root.m_pTextStart,
                         strnlen(root.m_pTextStart, kMessageBufferSize - static_cast<size_t>(root.m_pTextStart - g_pMessageBuffer)));
    s.bgmState = g_nBgmState;
    s.bgmHold = g_bBgmHold;
    s.bgmName = FieldText(g_szBgmName, sizeof g_szBgmName);
    s.seState = g_nSeState;
    s.seName = FieldText(g_szSeName, sizeof g_szSeName);
    s.envState = g_nEnvState;
    s.envName = FieldText(g_szEnvName, sizeof g_szEnvName);
    s.colorFilterMode = g_nColorFilterMode;
    s.currentWindow = g_nCurrentWindow;
    s.textMode = g_nTextMode;
    s.waitState = g_WaitState;
    s.resetWord = g_nSlotResetWord;
    s.textContinues = g_bTextContinues;

    for (const ScriptNode* n = root.m_pStack.Head(); n; n = n->m_pNext) {
        SlotStackRecord r;
        r.name = std::string(n->Name());
        // The child indexes mirror the order in which FillStack adds them; changing one side alone
        // would swap file, label and line. A record of another name is stored with its name alone.
        if (r.name == "jsb") {
            r.label = ChildString(*n, 0);
            r.line = ChildInt(*n, 1);
        } else if (r.name == "gsb") {
            r.file = ChildString(*n, 0);
            r.label = ChildString(*n, 1);
            r.line = ChildInt(*n, 2);
            r.subPos = ChildString(*n, 3);
        } else if (r.name == "wh") {
            r.line = n->GetInt();
        }
        s.stack.push_back(std::move(r));
    }
    s.vars = VarsOf(root.m_pVars);
    s.consts = VarsOf(g_pConsts);
    // Bounded by the table as well as by the count, so a count that is too large does not read
    // past the array.
    for (int32_t i = 0; i < g_nChoiceCount && i < static_cast<int32_t>(g_aChoice.size()); ++i) {
        const Choice& c = g_aChoice[static_cast<size_t>(i)];
        s.choices.push_back({c.m_nX, c.m_nY, c.m_nWidth, c.m_nHeight, std::string(c.Text())});
    }
    for (const auto& w : g_apMsgWindow)
        if (w) s.windows.push_back(WindowOf(*w));
    // An empty place in the table still gets a record. RestoreSprite works by index, and leaving
    // one out would move the later sprites down by one.
    for (const auto& sp : g_apSprite) {
        SlotSprite r;
        if (sp) {
            // An unnamed sprite keeps layer, blend mode, anchor and sequence, but no picture,
            // place or cell.
            if (!sp->Name().empty()) {
                r.image = ImageOf(*sp);
                r.cell = sp->currentCell;
            }
            r.layer = sp->layer;
            r.blendMode = sp->blendMode;
            r.anchor = sp->anchor;
            r.sequence = sp->currentSequence;
        }
        s.sprites.push_back(std::move(r));
    }
    SlotLayers& l = s.layers;
    l.passState = CentralScreenPassState();
    l.passKind = CentralScreenPassKind();
    l.backFill = g_crBackFill;
    l.readTextColour = CentralReadTextColour();
    l.rightClickValue = CentralRightClickValue();
    if (const CParticle* particle = SeamParticle()) {
        l.particleState = particle->m_nState;
        l.particleKind = particle->m_nKind;
    }
    if (const CFilterOverlay* overlay = SeamFrameOverlay()) {
        l.overlayState = overlay->m_nState;
        l.overlayName = overlay->m_szName;
        l.overlaySpeedX = overlay->m_nSpeedX;
        l.overlaySpeedY = overlay->m_nSpeedY;
    }
    for (const auto& b : g_apScriptButton) {
        SlotScriptButton r;
        // The cell count is stored as 0, because RestoreButton sets three cells by itself.
        if (b->Named()) r.image = {std::string(b->image.Name()), b->image.x, b->image.y, 0};
        r.caption = std::string(b->Caption());
        r.captionX = b->m_nCaptionX;
        r.captionY = b->m_nCaptionY;
        s.buttons.push_back(std::move(r));
    }
    for (const auto& g : g_apGauge)
        s.gauges.push_back({{g->red, g->green, g->blue, 0}, g->x, g->y, g->width, g->height, g->level, g->shown,
                            g->direction, g->maximum, g->value});
    return s;
}

// Gives an empty string when the record can be written, else the message to show. Each section is
// compared with its own end tag, the one that would cut it short.
std::string CheckSlotWritable(const SlotData& s) {
    // A record whose name reads as the tag that ends its section would end it early.
    auto refuse = [](const char* kindUtf8, const std::string& name) {
        return platform::Utf8ToCp932("セーブできません。\n") + platform::Utf8ToCp932(kindUtf8) + name +
               platform::Utf8ToCp932(" はセーブデータの区切りと同じ名前です。");
    };
    // Looks at the names and one level of members, which is as deep as VarOf stores them. The
    // pointer leads into the record, so it is valid while the record lives.
    auto listEnds = [](const std::vector<SlotVar>& list, std::string_view tag) -> const std::string* {
        for (const SlotVar& v : list) {
            if (v.name == tag) return &v.name;
            for (const SlotVar& c : v.children)
                if (c.name == tag) return &c.name;
        }
        return nullptr;
    };
    if (const std::string* name = listEnds(s.vars, kSlotVarsEnd)) return refuse("変数 ", *name);
    if (const std::string* name = listEnds(s.consts, kSlotConstsEnd)) return refuse("定数 ", *name);
    for (const SlotSprite& sp : s.sprites)
        if (sp.image.name == kSlotSpritesEnd) return refuse("画像 ", sp.image.name);
    for (const SlotWindow& w : s.windows)
        for (const SlotWindowButton& b : w.buttons)
            if (b.image == kSlotWindowsEnd) return refuse("画像 ", b.image);
    for (const SlotScriptButton& b : s.buttons)
        if (b.image.name == kSlotButtonsEnd) return refuse("画像 ", b.image.name);
    return {};
}

// Gives 1 when the files were written, else 0. Pixels has to hold width x height x 4 bytes:
// 560x315 makes 705600. With null pixels or an empty size no thumbnail is written, but the slot
// still is.
int SaveSlot(int slot, const uint8_t* pixels, int width, int height) {
    const std::string path = SlotFilePath(slot);
    if (path.empty()) {
        SaveFailed();
        return 0;
    }
    const SlotData data = CaptureSlot();
    // Checked before any file is opened, so a refused save leaves the older slot and its thumbnail
    // in place.
    if (std::string why = CheckSlotWritable(data); !why.empty()) {
        Message("確認", why);
        return 0;
    }
    const std::vector<std::byte> bytes = EncodeSlot(data);
    // The thumbnail first, then the slot: each is written whole and renamed over the old file.
    bool ok = true;
    if (pixels && width > 0 && height > 0) {
        const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        ok = WriteFile(SlotThumbnailPath(slot), std::as_bytes(std::span(pixels, size)));
    }
    // A thumbnail that could not be written stops the slot too, so a new slot does not end up
    // beside an old picture.
    ok = ok && WriteFile(path, bytes);
    if (!ok) SaveFailed();
    // Global variables and read marks do not belong to one slot, so they are saved even when the
    // slot file failed. The early returns above skip them.
    SaveGlobalVars();
    SaveReadMarks();
    return ok ? 1 : 0;
}

// Gives 1 once the slot is applied and 0 in the other cases. An empty path, a missing file or a
// refused question returns without a message; a file that cannot be used shows one.
int LoadSlot(int slot, int confirm) {
    const std::string path = SlotFilePath(slot);
    if (path.empty() || !platform::FileSystem().IsFile(path)) return 0;
    if (confirm == 1) {
        // The yes/no box of the screens; the plain box when it cannot run.
        int answer = SeamModes().RunMsgMode(kYesNoQuickLoad);
        // -1 means the yes/no screen gave no answer, and the plain box asks in its place. Its OK
        // is mapped to 1, so one test below serves both.
        if (answer == -1) {
            const int box = platform::MessageBox().Show(platform::Utf8ToCp932("確認"), platform::Utf8ToCp932("ロードします。よろしいですか？"),
                                                        platform::MB_OKCANCEL);
            answer = box == platform::IDOK ? 1 : 0;
        }
        if (answer != 1) return 0;
    }
    std::vector<std::byte> bytes;
    if (!ReadFile(path, &bytes)) {
        LoadFailed();
        return 0;
    }
    // A used slot starts with the bytes 1, 0, 0, 0, a little-endian 32-bit 1. The size is tested
    // first, so the four reads stay inside the data.
    if (bytes.size() < 4 || static_cast<uint8_t>(bytes[0]) != 1 || bytes[1] != std::byte{0} ||
        bytes[2] != std::byte{0} || bytes[3] != std::byte{0}) {
        Message("警告", platform::Utf8ToCp932("データがセーブされていません。"));
        return 0;
    }
    // The whole slot into the staging record, and the script position it names checked,
    // before anything of the running story changes.
    SlotData data;
    if (!DecodeSlot(bytes, &data)) {
        LoadFailed();
        return 0;
    }
    // -1 stands for no current window and is accepted. With five windows the values -1 to 4 pass,
    // and 5 is refused before it can index the table.
    if (data.currentWindow < -1 || data.currentWindow >= static_cast<int32_t>(g_apMsgWindow.size())) {
        LoadFailed();
        return 0;
    }
    if (!FindScriptLine(data.file.c_str(), data.label.c_str(), data.line, nullptr)) {
        LoadImpossible();
        return 0;
    }
    ApplySlot(slot, data);
    return 1;
}

void ScanSaveSlots() {
    platform::IFileSystem& fs = platform::FileSystem();
    for (int slot = 0; slot < kQuickSaveSlot; ++slot) {
        auto file = fs.OpenRead(SlotFilePath(slot));
        if (!file) continue;
        std::byte head[64];
        file->ReadAt(0, head);
    }
    LoadGlobalVars();
}

// Out has to hold kThumbnailWidth x kThumbnailHeight x 4 bytes. The buffer is a view aimed at it,
// so the stretch writes straight into the caller's memory.
void ScaleToThumbnail(const CBuffer& picture, uint8_t* out) {
    CBuffer thumb;
    engineblit::AimView(thumb, kThumbnailWidth, kThumbnailHeight, out);
    // The stretch dispatcher: 1280x720 to 560x315 is no exact halving, so nearest neighbour.
    CBuffer::StretchBltAuto(thumb, 0, 0, kThumbnailWidth, kThumbnailHeight, picture, 0, 0, VirtualScreen::kWidth,
                            VirtualScreen::kHeight, 1);
}

std::vector<uint8_t> ScreenThumbnail() {
    // Filled with zeros at full size, so without a screen the caller still gets a picture of the
    // expected length.
    std::vector<uint8_t> pixels(static_cast<size_t>(kThumbnailWidth) * kThumbnailHeight * 4, 0);
    if (!g_pvsScreen || !g_pvsScreen->pixels) return pixels;
    CBuffer screen;
    engineblit::AimScreenView(screen, g_pvsScreen->pixels);
    ScaleToThumbnail(screen, pixels.data());
    return pixels;
}

int QuickSaveSlot() {
    // Emptied before SaveSlot, because CaptureSlot reads it there and a quick save would otherwise
    // carry the comment of an earlier save or load.
    g_szSaveComment[0] = '\0';
    const std::vector<uint8_t> pixels = ScreenThumbnail();
    return SaveSlot(kQuickSaveSlot, pixels.data(), kThumbnailWidth, kThumbnailHeight);
}
