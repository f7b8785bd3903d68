/*
 * Converts a SlotData to the bytes of a save file and back, and prints one as text. EncodeSlot
 * writes a header and then tagged sections; DecodeSlot runs the Read functions in that same order
 * over one SlotReader, which holds the cursor and the first reason for a failure. Fields are known
 * by their order alone, so one added or moved in the writer must be changed alike in the reader.
 * ReadSlotHeaderText takes two texts straight from fixed offsets and depends on the header's
 * layout.
 */
#include "savedata/SlotFile.h"

#include "platform/Sjis.h"

#include <cstdio>
#include <cstring>

#include "platform/ByteReader.h"
#include "savedata/SaveWords.h"

namespace {

// The stack, variable, window, sprite and script-button lists are stored without a count, so these
// words both open a section and end the list before it.
constexpr uint32_t kTagSTK = SlotTag("STK");
constexpr uint32_t kTagVAR = SlotTag("VAR");
constexpr uint32_t kTagDEF = SlotTag("DEF");
constexpr uint32_t kTagSEL = SlotTag("SEL");
constexpr uint32_t kTagWND = SlotTag("WND");
constexpr uint32_t kTagFRM = SlotTag("FRM");
constexpr uint32_t kTagFP = SlotTag("FP");
constexpr uint32_t kTagPP = SlotTag("PP");
constexpr uint32_t kTagBTN = SlotTag("BTN");
constexpr uint32_t kTagSPR = SlotTag("SPR");
constexpr uint32_t kTagBUF = SlotTag("BUF");
constexpr uint32_t kTagANM = SlotTag("ANM");
constexpr uint32_t kTagGG = SlotTag("GG");

constexpr size_t kNameWords = kSlotNameSize / 4;
// A window's fixed part: a packed word, five numbers, four tint values, a packed word and seven
// numbers, 1+5+4+1+7.
constexpr size_t kWindowWords = 18;
constexpr size_t kWindowButtonWords = 28;
// A name of eight words, two coordinates and six more words; the empty-sprite case in EncodeSlot
// must fill the same size.
constexpr size_t kSpriteWords = 16;
constexpr size_t kGaugeWords = 10;
// The longest texts the tables hold: a choice (255 bytes), a window button's action (203).
constexpr size_t kMaxChoiceText = 255;

// The first byte goes to the top of the word, so {1,2,3,4} becomes 0x01020304, which PutWord
// stores as 04 03 02 01. UnpackBytes is the exact reverse, and the two must change together.
uint32_t PackBytes(const std::array<uint8_t, 4>& b) {
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
           b[3];
}
std::array<uint8_t, 4> UnpackBytes(uint32_t w) {
    return {static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
            static_cast<uint8_t>(w)};
}

// ---- Writing.

class SlotWriter {
public:
    void Word(uint32_t w) { m_w.PutWord(w); }
    void Int(int32_t v) { m_w.PutWord(static_cast<uint32_t>(v)); }
    void Tag(uint32_t tag) { m_w.PutWord(tag); }
    // A fixed field of size bytes: at most size - 1 bytes of text and zero bytes after them.
    void Fixed(std::string_view s, size_t size) {
        // One byte is held back so that a zero always ends the text: a 32-byte field keeps at most
        // 31. The cut counts bytes, not characters. size must be a multiple of four, as whole
        // words are written.
        s = s.substr(0, std::min(s.size(), size - 1));
        m_w.PutPadded({reinterpret_cast<const unsigned char*>(s.data()), s.size()}, size / 4);
    }
    void Name(std::string_view s) { Fixed(s, kSlotNameSize); }
    // Cut to the limit that the reader's String applies by default, so a long page or message is
    // shortened here instead of being refused when the slot is loaded.
    void String(std::string_view s) { m_w.PutString(s.substr(0, std::min(s.size(), kSlotMaxString))); }
    void Image(const SlotImage& im) {
        Name(im.name);
        Int(im.x);
        Int(im.y);
    }
    // An array ('*') stores no value of its own and no child count: its children follow as plain
    // records. They are written with withChildren false, so a '*' inside an array keeps its name
    // and type but not its own children.
    void Var(const SlotVar& v, bool withChildren) {
        String(v.name);
        Int(static_cast<signed char>(v.type));
        switch (v.type) {
            case '%': Int(v.intValue); break;
            case '!': {
                uint32_t bits = 0;
                std::memcpy(&bits, &v.floatValue, 4);
                Word(bits);
                break;
            }
            case '$': String(v.text); break;
            case '*':
                if (withChildren)
                    for (const SlotVar& c : v.children) Var(c, false);
                break;
            default: break;
        }
    }
    std::vector<std::byte> Take() { return m_w.Bytes(); }

private:
    SaveWordWriter m_w;
};

// ---- Reading.

class SlotReader {
public:
    explicit SlotReader(std::span<const std::byte> data) : m_data(data), m_r(data) {}

    // Records the first reason with the cursor's byte position and ignores later ones. The result
    // is always false, so a check can end with return Fail(...) and the && chains stop there.
    bool Fail(const char* why) {
        if (m_why.empty()) {
            char text[96];
            std::snprintf(text, sizeof text, "%s at byte %zu", why, m_r.Pos());
            m_why = text;
        }
        return false;
    }
    const std::string& Why() const { return m_why; }
    size_t Left() const { return m_r.Remaining(); }
    size_t Pos() const { return m_r.Pos(); }
    void SeekTo(size_t pos) { m_r.Seek(pos); }
    // Looks at the next word without moving or recording a failure; with fewer than four bytes
    // left it is simply false.
    bool AtTag(uint32_t tag) const {
        auto w = platform::ByteReader::U32At(m_data, m_r.Pos());
        return w && *w == tag;
    }
    bool Word(uint32_t* w) {
        if (!m_r.Has(4)) return Fail("file ends inside a word");
        *w = m_r.U32();
        return true;
    }
    bool Int(int32_t* v) {
        uint32_t w = 0;
        if (!Word(&w)) return false;
        *v = static_cast<int32_t>(w);
        return true;
    }
    // The word is read before it is judged, so after a mismatch the reported position lies four
    // bytes past the place where the tag was expected.
    bool Tag(uint32_t tag, const char* name) {
        uint32_t w = 0;
        if (!m_r.Has(4)) return Fail(name);
        w = m_r.U32();
        return w == tag || Fail(name);
    }
    // A fixed field: its text ends with a NUL inside the field (cut forces the last byte to NUL).
    bool Fixed(std::string* out, size_t size, bool cut = false) {
        if (!m_r.Has(size)) return Fail("file ends inside a name");
        const size_t at = m_r.Pos();
        auto field = m_r.Bytes(size);
        size_t n = 0;
        while (n < size && field[n] != std::byte{0}) ++n;
        // No zero in the field. With cut the last byte is dropped as if it were the NUL; without
        // it the cursor goes back first, so that the message gives the field's start.
        if (n == size) {
            if (!cut) {
                m_r.Seek(at);
                return Fail("name without its terminator");
            }
            n = size - 1;
        }
        out->assign(reinterpret_cast<const char*>(field.data()), n);
        return true;
    }
    bool Name(std::string* out) { return Fixed(out, kSlotNameSize); }
    // A NUL-terminated string in floor((length + 4) / 4) words, no longer than max.
    bool String(std::string* out, size_t max = kSlotMaxString) {
        // The end is searched before the cursor moves, so a failure reports where the string
        // starts. The size rule is PutString's: 0 to 3 bytes take one word, 4 to 7 take two. The
        // padding bytes are skipped unchecked.
        const size_t at = m_r.Pos();
        size_t end = at;
        while (end < m_data.size() && m_data[end] != std::byte{0}) ++end;
        if (end >= m_data.size()) return Fail("string without its terminator");
        const size_t length = end - at;
        if (length > max) return Fail("string longer than its field");
        if (!m_r.Has((length + 4) / 4 * 4)) return Fail("file ends inside a string");
        out->assign(reinterpret_cast<const char*>(m_data.data()) + at, length);
        m_r.Skip((length + 4) / 4 * 4);
        return true;
    }
    bool Image(SlotImage* im) { return Name(&im->name) && Int(&im->x) && Int(&im->y); }
    // Reads one record without its children: for '*' it stops after the type, and Vars gathers
    // what follows. Only the low byte of the type word is kept.
    bool Var(SlotVar* v) {
        int32_t type = 0;
        if (!String(&v->name, kSlotMaxVarName) || !Int(&type)) return false;
        v->type = static_cast<char>(type);
        switch (v->type) {
            case '%': return Int(&v->intValue);
            case '!': {
                uint32_t bits = 0;
                if (!Word(&bits)) return false;
                std::memcpy(&v->floatValue, &bits, 4);
                return true;
            }
            case '$': return String(&v->text);
            default: return true;
        }
    }
    // The records of a variable section up to the tag that ends it.
    bool Vars(std::vector<SlotVar>* out, uint32_t end, const char* endName) {
        // The end tag is left unread; DecodeSlot reads it with Tag right after.
        while (!AtTag(end)) {
            if (Left() == 0) return Fail(endName);
            SlotVar v;
            if (!Var(&v)) return false;
            if (v.type == '*') {
                // The children are the run of records named like the first one, each a value.
                std::string first;
                while (!AtTag(end) && Left() > 0) {
                    // Remembers where the record starts, because only reading it shows whether it
                    // belongs. With value records named n, n, m after an array, the two n become
                    // children; m is read, the cursor goes back and the outer loop reads m again
                    // as a variable of its own.
                    const size_t at = m_r.Pos();
                    SlotVar c;
                    if (!Var(&c)) return false;
                    const bool value = c.type == '%' || c.type == '!' || c.type == '$';
                    if (v.children.empty()) first = c.name;
                    if (!value || c.name != first) {
                        SeekTo(at);
                        break;
                    }
                    v.children.push_back(std::move(c));
                }
            }
            out->push_back(std::move(v));
        }
        return true;
    }
    // A window button's fixed image name, or the start of the next window's record: a name
    // holds no control byte before its terminator and only zero bytes after it.
    bool AtButtonRecord() const {
        // Buttons have no count and the next window may follow with no tag between, so the bytes
        // must decide. A window record begins with numbers: with aux, x and y 0 and width 640, the
        // field starts with twelve zero bytes and then holds 0x80, which breaks the rule of zeros
        // after the terminator. With under 112 bytes left no button fits.
        if (!m_r.Has(kWindowButtonWords * 4)) return false;
        const auto name = m_data.subspan(m_r.Pos(), kSlotNameSize);
        size_t n = 0;
        while (n < kSlotNameSize && name[n] != std::byte{0}) {
            if (std::to_integer<unsigned>(name[n]) < 0x20) return false;
            ++n;
        }
        if (n == kSlotNameSize) return false;
        for (size_t i = n; i < kSlotNameSize; ++i)
            if (name[i] != std::byte{0}) return false;
        return true;
    }
private:
    std::span<const std::byte> m_data;
    platform::ByteReader m_r;
    std::string m_why;
};

bool ReadHeader(SlotReader& r, SlotData* s) {
    uint32_t valid = 0, zero = 0;
    if (!r.Word(&valid)) return false;
    if (valid != 1) return r.Fail("not a saved slot");
    // Three words read past without a check; with the first word they put the memo at byte 16,
    // which ReadSlotHeaderText counts on.
    for (int i = 0; i < 3; ++i)
        if (!r.Word(&zero)) return false;
    if (!r.Fixed(&s->memo, kSlotMemoSize) || !r.Fixed(&s->comment, kSlotNameSize, true) ||
        !r.Name(&s->backlogVoice) || !r.Name(&s->file) || !r.Name(&s->label) || !r.Name(&s->subPos) ||
        !r.Int(&s->line) || !r.Int(&s->readOffset))
        return false;
    // Only the range 0 to kSlotMaxString is required, as the message itself is read later. The
    // sign is tested before the cast, which would turn -1 into a huge number.
    if (s->readOffset < 0 || static_cast<size_t>(s->readOffset) > kSlotMaxString)
        return r.Fail("read position outside the message buffer");
    if (!r.String(&s->page) || !r.String(&s->message)) return false;
    uint32_t wait = 0;
    // wait goes through a local and is stored in a comma expression that ends in true; without
    // that, a wait state of 0 would make the chain false and the slot would be refused.
    return r.Int(&s->bgmState) && r.Int(&s->bgmHold) && r.Name(&s->bgmName) && r.Int(&s->seState) &&
           r.Name(&s->seName) && r.Int(&s->envState) && r.Name(&s->envName) && r.Int(&s->colorFilterMode) &&
           r.Int(&s->currentWindow) && r.Int(&s->textMode) && r.Word(&wait) && r.Int(&s->resetWord) &&
           r.Int(&s->textContinues) && ((s->waitState = wait), true);
}

bool ReadStack(SlotReader& r, SlotData* s) {
    if (!r.Tag(kTagSTK, "no STK section")) return false;
    while (!r.AtTag(kTagVAR)) {
        if (r.Left() == 0) return r.Fail("no VAR section");
        SlotStackRecord rec;
        if (!r.String(&rec.name, kSlotMaxVarName)) return false;
        bool ok = true;
        // The name decides which fields follow; a name other than jsb, gsb and wh has none.
        // EncodeSlot makes the same choice, and if the two differ, everything after the record is
        // read from the wrong place.
        if (rec.name == "jsb") ok = r.String(&rec.label, kSlotNameSize - 1) && r.Int(&rec.line);
        else if (rec.name == "gsb")
            ok = r.String(&rec.file, kSlotNameSize - 1) && r.String(&rec.label, kSlotNameSize - 1) &&
                 r.Int(&rec.line) && r.String(&rec.subPos, kSlotNameSize - 1);
        else if (rec.name == "wh") ok = r.Int(&rec.line);
        if (!ok) return false;
        s->stack.push_back(std::move(rec));
    }
    return r.Tag(kTagVAR, "no VAR section");
}

bool ReadChoices(SlotReader& r, SlotData* s) {
    // The one list here with a stored count. At 20 bytes or more a choice, 100 bytes left allow 5,
    // so a count of 6 is refused before the loop starts.
    int32_t count = 0;
    if (!r.Int(&count)) return false;
    // Each choice takes five words at least.
    if (count < 0 || static_cast<size_t>(count) > r.Left() / 20) return r.Fail("choice count beyond the file");
    for (int32_t i = 0; i < count; ++i) {
        SlotChoice c;
        if (!r.Int(&c.x) || !r.Int(&c.y) || !r.Int(&c.width) || !r.Int(&c.height) || !r.String(&c.text, kMaxChoiceText))
            return false;
        s->choices.push_back(std::move(c));
    }
    return true;
}

// Reads the fixed part, then up to four optional parts in the order FRM, FP, PP, BTN. An absent
// part shows only by its missing tag, so the order must match EncodeSlot: a part out of turn would
// be taken for the start of the next window.
bool ReadWindow(SlotReader& r, SlotWindow* w) {
    uint32_t aux = 0, color = 0;
    if (!r.Word(&aux) || !r.Int(&w->x) || !r.Int(&w->y) || !r.Int(&w->width) || !r.Int(&w->height) ||
        !r.Int(&w->tintLevel))
        return false;
    for (int32_t& t : w->tint)
        if (!r.Int(&t)) return false;
    if (!r.Word(&color) || !r.Int(&w->opacity) || !r.Int(&w->originX) || !r.Int(&w->originY) || !r.Int(&w->lineGap) ||
        !r.Int(&w->columnGap) || !r.Int(&w->lines) || !r.Int(&w->columns))
        return false;
    w->aux = UnpackBytes(aux);
    w->color = UnpackBytes(color);
    if (r.AtTag(kTagFRM)) {
        // AtTag has just matched, so this only moves past the tag, and the empty reason is never
        // used.
        r.Tag(kTagFRM, "");
        w->hasFrame = true;
        if (!r.Image(&w->frame)) return false;
    }
    if (r.AtTag(kTagFP)) {
        r.Tag(kTagFP, "");
        w->hasFP = true;
        if (!r.Image(&w->fp) || !r.Int(&w->fp.cellRowsMinus1) || !r.Int(&w->fpFollow)) return false;
    }
    if (r.AtTag(kTagPP)) {
        r.Tag(kTagPP, "");
        w->hasPP = true;
        if (!r.Image(&w->pp) || !r.Int(&w->pp.cellRowsMinus1)) return false;
    }
    if (r.AtTag(kTagBTN)) {
        r.Tag(kTagBTN, "");
        w->hasButtons = true;
        // Two things end the list: the SPR tag after the last window, or bytes that do not pass as
        // a button and are left for the next window. AtButtonRecord knows no tags, so SPR is
        // tested first.
        while (!r.AtTag(kTagSPR) && r.AtButtonRecord()) {
            SlotWindowButton b;
            if (!r.Name(&b.image) || !r.Name(&b.action) || !r.Int(&b.x) || !r.Int(&b.y) || !r.Name(&b.hint) ||
                !r.Int(&b.hintX) || !r.Int(&b.hintY))
                return false;
            w->buttons.push_back(std::move(b));
        }
    }
    return true;
}

bool ReadWindows(SlotReader& r, SlotData* s) {
    if (!r.Tag(kTagWND, "no WND section")) return false;
    while (!r.AtTag(kTagSPR)) {
        if (r.Left() < kWindowWords * 4) return r.Fail("no SPR section");
        SlotWindow w;
        if (!ReadWindow(r, &w)) return false;
        s->windows.push_back(std::move(w));
    }
    return r.Tag(kTagSPR, "no SPR section");
}

bool ReadSprites(SlotReader& r, SlotData* s) {
    while (!r.AtTag(kTagBUF)) {
        if (r.Left() < kSpriteWords * 4) return r.Fail("no BUF section");
        SlotSprite sp;
        uint32_t seq = 0;
        if (!r.Image(&sp.image) || !r.Int(&sp.image.cellRowsMinus1) || !r.Int(&sp.cell) || !r.Int(&sp.layer) ||
            !r.Int(&sp.blendMode) || !r.Int(&sp.anchor) || !r.Word(&seq))
            return false;
        sp.sequence = static_cast<uint16_t>(seq);
        s->sprites.push_back(std::move(sp));
    }
    return r.Tag(kTagBUF, "no BUF section");
}

bool ReadLayers(SlotReader& r, SlotLayers* l) {
    return r.Int(&l->passState) && r.Int(&l->passKind) && r.Word(&l->backFill) && r.Int(&l->readTextColour) &&
           r.Int(&l->rightClickValue) && r.Int(&l->particleState) && r.Int(&l->particleKind) &&
           r.Int(&l->overlayState) && r.Name(&l->overlayName) && r.Int(&l->overlaySpeedX) && r.Int(&l->overlaySpeedY);
}

bool ReadButtons(SlotReader& r, SlotData* s) {
    // The same tag opens a window's own buttons. Here it is expected only after SPR and BUF, so
    // the place in the file tells the two apart.
    if (!r.Tag(kTagBTN, "no BTN section")) return false;
    while (!r.AtTag(kTagANM)) {
        if (r.Left() == 0) return r.Fail("no ANM section");
        SlotScriptButton b;
        if (!r.Image(&b.image) || !r.String(&b.caption) || !r.Int(&b.captionX) || !r.Int(&b.captionY)) return false;
        s->buttons.push_back(std::move(b));
    }
    // ANM holds no records: EncodeSlot writes GG right behind it, and ReadGauges expects to find
    // it there.
    return r.Tag(kTagANM, "no ANM section");
}

bool ReadGauges(SlotReader& r, SlotData* s) {
    if (!r.Tag(kTagGG, "no GG section")) return false;
    // The last list has no end tag; the end of the file closes it. The rest must be a whole number
    // of 40-byte gauges: 80 bytes are two, 85 are refused, 0 is an empty list.
    if (r.Left() % (kGaugeWords * 4) != 0) return r.Fail("file ends inside a gauge");
    while (r.Left() > 0) {
        SlotGauge g;
        uint32_t color = 0;
        if (!r.Word(&color) || !r.Int(&g.x) || !r.Int(&g.y) || !r.Int(&g.width) || !r.Int(&g.height) ||
            !r.Int(&g.level) || !r.Int(&g.shown) || !r.Int(&g.direction) || !r.Int(&g.maximum) || !r.Int(&g.value))
            return false;
        g.color = UnpackBytes(color);
        s->gauges.push_back(g);
    }
    return true;
}

// Keeps each text on one line: a quote or backslash gets a backslash before it, and a line feed
// becomes \x0A. Bytes from 0x80 up pass unchanged, so the text keeps its own encoding.
std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string DescribeVar(const SlotVar& v) {
    std::string line = Quoted(v.name) + " " + v.type;
    char num[32];
    switch (v.type) {
        case '%':
            std::snprintf(num, sizeof num, " %d", v.intValue);
            line += num;
            break;
        case '!':
            std::snprintf(num, sizeof num, " %g", static_cast<double>(v.floatValue));
            line += num;
            break;
        case '$': line += " " + Quoted(v.text); break;
        case '*':
            for (const SlotVar& c : v.children) line += " {" + DescribeVar(c) + "}";
            break;
        default: break;
    }
    return line;
}

}  // namespace

// File numbers start at 1: slot 0 is file01.dat, slot 98 is file99.dat, and slot 99 becomes
// file00.dat, which keeps the number at two digits. A slot out of range gives an empty path, which
// the caller must test for.
std::string SlotFilePath(int slot) {
    if (slot < 0 || slot >= kSlotCount) return {};
    char path[32];
    std::snprintf(path, sizeof path, "save\\file%02d.dat", slot == 99 ? 0 : slot + 1);
    return path;
}

// Numbered by the same rule as SlotFilePath, so slot 0 pairs file01c.dat with file01.dat; change
// both together.
std::string SlotThumbnailPath(int slot) {
    if (slot < 0 || slot >= kSlotCount) return {};
    char path[32];
    std::snprintf(path, sizeof path, "save\\file%02dc.dat", slot == 99 ? 0 : slot + 1);
    return path;
}

std::vector<std::byte> EncodeSlot(const SlotData& s) {
    SlotWriter w;
    w.Word(1);
    for (int i = 0; i < 3; ++i) w.Word(0);
    w.Fixed(s.memo, kSlotMemoSize);
    w.Name(s.comment);
    w.Name(s.backlogVoice);
    w.Name(s.file);
    w.Name(s.label);
    w.Name(s.subPos);
    w.Int(s.line);
    w.Int(s.readOffset);
    w.String(s.page);
    w.String(s.message);
    w.Int(s.bgmState);
    w.Int(s.bgmHold);
    w.Name(s.bgmName);
    w.Int(s.seState);
    w.Name(s.seName);
    w.Int(s.envState);
    w.Name(s.envName);
    w.Int(s.colorFilterMode);
    w.Int(s.currentWindow);
    w.Int(s.textMode);
    w.Word(s.waitState);
    w.Int(s.resetWord);
    w.Int(s.textContinues);

    w.Tag(kTagSTK);
    for (const SlotStackRecord& r : s.stack) {
        w.String(r.name);
        if (r.name == "jsb") {
            w.String(r.label);
            w.Int(r.line);
        } else if (r.name == "gsb") {
            w.String(r.file);
            w.String(r.label);
            w.Int(r.line);
            w.String(r.subPos);
        } else if (r.name == "wh") {
            w.Int(r.line);
        }
    }
    w.Tag(kTagVAR);
    for (const SlotVar& v : s.vars) w.Var(v, true);
    w.Tag(kTagDEF);
    for (const SlotVar& v : s.consts) w.Var(v, true);
    w.Tag(kTagSEL);
    w.Int(static_cast<int32_t>(s.choices.size()));
    for (const SlotChoice& c : s.choices) {
        w.Int(c.x);
        w.Int(c.y);
        w.Int(c.width);
        w.Int(c.height);
        w.String(c.text);
    }
    w.Tag(kTagWND);
    for (const SlotWindow& win : s.windows) {
        w.Word(PackBytes(win.aux));
        for (int32_t v : {win.x, win.y, win.width, win.height, win.tintLevel}) w.Int(v);
        for (int32_t v : win.tint) w.Int(v);
        w.Word(PackBytes(win.color));
        for (int32_t v : {win.opacity, win.originX, win.originY, win.lineGap, win.columnGap, win.lines, win.columns})
            w.Int(v);
        if (win.hasFrame) {
            w.Tag(kTagFRM);
            w.Image(win.frame);
        }
        if (win.hasFP) {
            w.Tag(kTagFP);
            w.Image(win.fp);
            w.Int(win.fp.cellRowsMinus1);
            w.Int(win.fpFollow);
        }
        if (win.hasPP) {
            w.Tag(kTagPP);
            w.Image(win.pp);
            w.Int(win.pp.cellRowsMinus1);
        }
        // Written even when the list is empty, so hasButtons survives without any button.
        if (win.hasButtons) {
            w.Tag(kTagBTN);
            for (const SlotWindowButton& b : win.buttons) {
                w.Name(b.image);
                w.Name(b.action);
                w.Int(b.x);
                w.Int(b.y);
                w.Name(b.hint);
                // Without a hint text its position is stored as 0, so a loaded button may differ
                // from the saved one in hintX and hintY.
                w.Int(b.hint.empty() ? 0 : b.hintX);
                w.Int(b.hint.empty() ? 0 : b.hintY);
            }
        }
    }
    w.Tag(kTagSPR);
    for (const SlotSprite& sp : s.sprites) {
        // An empty sprite still takes its place in the list, so later ones keep their index. Name,
        // x, y, cellRowsMinus1 and cell become 8+4 zero words; layer, blendMode, anchor and
        // sequence follow as usual, which gives the 16 words of kSpriteWords.
        if (sp.image.name.empty()) {
            for (size_t i = 0; i < kNameWords + 4; ++i) w.Word(0);
        } else {
            w.Image(sp.image);
            w.Int(sp.image.cellRowsMinus1);
            w.Int(sp.cell);
        }
        w.Int(sp.layer);
        w.Int(sp.blendMode);
        w.Int(sp.anchor);
        w.Word(sp.sequence);
    }
    w.Tag(kTagBUF);
    const SlotLayers& l = s.layers;
    for (int32_t v : {l.passState, l.passKind}) w.Int(v);
    w.Word(l.backFill);
    for (int32_t v : {l.readTextColour, l.rightClickValue, l.particleState, l.particleKind, l.overlayState}) w.Int(v);
    w.Name(l.overlayName);
    w.Int(l.overlaySpeedX);
    w.Int(l.overlaySpeedY);
    w.Tag(kTagBTN);
    for (const SlotScriptButton& b : s.buttons) {
        if (b.image.name.empty()) {
            for (size_t i = 0; i < kNameWords + 2; ++i) w.Word(0);
        } else {
            w.Image(b.image);
        }
        w.String(b.caption);
        w.Int(b.captionX);
        w.Int(b.captionY);
    }
    w.Tag(kTagANM);
    w.Tag(kTagGG);
    for (const SlotGauge& g : s.gauges) {
        w.Word(PackBytes(g.color));
        for (int32_t v : {g.x, g.y, g.width, g.height, g.level, g.shown, g.direction, g.maximum, g.value}) w.Int(v);
    }
    return w.Take();
}

// Clears out first and fills it while reading, so after a false result it may hold part of a slot
// and must not be used as one. why may be null and is written only on failure.
bool DecodeSlot(std::span<const std::byte> data, SlotData* out, std::string* why) {
    *out = SlotData{};
    SlotReader r(data);
    // Each part must start at the byte where the last one ended, and && stops at the first
    // failure. ReadStack and ReadWindows pass the next section's tag themselves, while Vars leaves
    // its end tag, hence the Tag calls in between.
    const bool ok = ReadHeader(r, out) && ReadStack(r, out) && r.Vars(&out->vars, kTagDEF, "no DEF section") &&
                    r.Tag(kTagDEF, "no DEF section") && r.Vars(&out->consts, kTagSEL, "no SEL section") &&
                    r.Tag(kTagSEL, "no SEL section") && ReadChoices(r, out) && ReadWindows(r, out) &&
                    ReadSprites(r, out) && ReadLayers(r, &out->layers) && ReadButtons(r, out) && ReadGauges(r, out);
    if (!ok && why) *why = r.Why().empty() ? "malformed slot" : r.Why();
    return ok;
}

// Gives the slot as text in file order. The buffer line is used again for each piece of
// formatting, so its content must go into add or a string before the next snprintf.
std::string DescribeSlot(const SlotData& s) {
    std::string t;
    char line[160];
    auto add = [&](const std::string& text) { t += text + "\n"; };
    add("memo " + Quoted(s.memo));
    add("comment " + Quoted(s.comment));
    add("backlog-voice " + Quoted(s.backlogVoice));
    std::snprintf(line, sizeof line, " line %d read-offset %d", s.line, s.readOffset);
    add("position " + Quoted(s.file) + " " + Quoted(s.label) + " " + Quoted(s.subPos) + line);
    add("page " + Quoted(s.page));
    add("message " + Quoted(s.message));
    std::snprintf(line, sizeof line, "bgm %d hold %d ", s.bgmState, s.bgmHold);
    add(line + Quoted(s.bgmName));
    std::snprintf(line, sizeof line, "se %d ", s.seState);
    add(line + Quoted(s.seName));
    std::snprintf(line, sizeof line, "env %d ", s.envState);
    add(line + Quoted(s.envName));
    std::snprintf(line, sizeof line,
                  "colour-filter %d current-window %d text-mode %d wait 0x%X reset %d text-continues %d",
                  s.colorFilterMode, s.currentWindow, s.textMode, s.waitState, s.resetWord, s.textContinues);
    add(line);
    add("STK");
    for (const SlotStackRecord& r : s.stack) {
        std::snprintf(line, sizeof line, " %d ", r.line);
        if (r.name == "jsb") add("  jsb " + Quoted(r.label) + line);
        else if (r.name == "gsb") add("  gsb " + Quoted(r.file) + " " + Quoted(r.label) + line + Quoted(r.subPos));
        else if (r.name == "wh") add("  wh" + std::string(line));
        else add("  " + Quoted(r.name));
    }
    add("VAR");
    for (const SlotVar& v : s.vars) add("  " + DescribeVar(v));
    add("DEF");
    for (const SlotVar& v : s.consts) add("  " + DescribeVar(v));
    std::snprintf(line, sizeof line, "SEL %zu", s.choices.size());
    add(line);
    for (const SlotChoice& c : s.choices) {
        std::snprintf(line, sizeof line, "  %d %d %d %d ", c.x, c.y, c.width, c.height);
        add(line + Quoted(c.text));
    }
    add("WND");
    for (const SlotWindow& w : s.windows) {
        std::snprintf(line, sizeof line,
                      "  aux %u,%u,%u,%u pos %d,%d size %d,%d tint %d (%d,%d,%d,%d) colour %u,%u,%u,%u opacity %d "
                      "origin %d,%d gaps %d,%d grid %dx%d",
                      w.aux[0], w.aux[1], w.aux[2], w.aux[3], w.x, w.y, w.width, w.height, w.tintLevel, w.tint[0],
                      w.tint[1], w.tint[2], w.tint[3], w.color[0], w.color[1], w.color[2], w.color[3], w.opacity,
                      w.originX, w.originY, w.lineGap, w.columnGap, w.columns, w.lines);
        add(line);
        if (w.hasFrame) {
            std::snprintf(line, sizeof line, " %d,%d", w.frame.x, w.frame.y);
            add("    FRM " + Quoted(w.frame.name) + line);
        }
        if (w.hasFP) {
            std::snprintf(line, sizeof line, " %d,%d rows-1 %d follow %d", w.fp.x, w.fp.y, w.fp.cellRowsMinus1,
                          w.fpFollow);
            add("    FP " + Quoted(w.fp.name) + line);
        }
        if (w.hasPP) {
            std::snprintf(line, sizeof line, " %d,%d rows-1 %d", w.pp.x, w.pp.y, w.pp.cellRowsMinus1);
            add("    PP " + Quoted(w.pp.name) + line);
        }
        if (w.hasButtons) add("    BTN");
        for (const SlotWindowButton& b : w.buttons) {
            std::snprintf(line, sizeof line, " %d,%d hint ", b.x, b.y);
            char hint[32];
            std::snprintf(hint, sizeof hint, " %d,%d", b.hintX, b.hintY);
            add("      " + Quoted(b.image) + " " + Quoted(b.action) + line + Quoted(b.hint) + hint);
        }
    }
    add("SPR");
    for (size_t i = 0; i < s.sprites.size(); ++i) {
        const SlotSprite& sp = s.sprites[i];
        std::snprintf(line, sizeof line, "  %zu ", i);
        std::string text = line + Quoted(sp.image.name);
        std::snprintf(line, sizeof line, " %d,%d rows-1 %d cell %d layer %d blend %d anchor %d sequence %u",
                      sp.image.x, sp.image.y, sp.image.cellRowsMinus1, sp.cell, sp.layer, sp.blendMode, sp.anchor,
                      sp.sequence);
        add(text + line);
    }
    const SlotLayers& l = s.layers;
    std::snprintf(line, sizeof line,
                  "BUF pass %d kind %d fill 0x%06X read-colour %d right-click %d particles %d kind %d overlay %d ",
                  l.passState, l.passKind, l.backFill, l.readTextColour, l.rightClickValue, l.particleState,
                  l.particleKind, l.overlayState);
    std::string buf = line + Quoted(l.overlayName);
    std::snprintf(line, sizeof line, " speed %d,%d", l.overlaySpeedX, l.overlaySpeedY);
    add(buf + line);
    add("BTN");
    for (const SlotScriptButton& b : s.buttons) {
        std::snprintf(line, sizeof line, " %d,%d caption ", b.image.x, b.image.y);
        char off[32];
        std::snprintf(off, sizeof off, " %d,%d", b.captionX, b.captionY);
        add("  " + Quoted(b.image.name) + line + Quoted(b.caption) + off);
    }
    add("ANM");
    add("GG");
    for (const SlotGauge& g : s.gauges) {
        std::snprintf(line, sizeof line,
                      "  colour %u,%u,%u,%u pos %d,%d size %d,%d level %d shown %d direction %d max %d value %d",
                      g.color[0], g.color[1], g.color[2], g.color[3], g.x, g.y, g.width, g.height, g.level, g.shown,
                      g.direction, g.maximum, g.value);
        add(line);
    }
    return t;
}

// Works from the head of the file alone, without decoding the sections. The offsets follow from
// what EncodeSlot writes: four words are 16 bytes, and the memo field fills the 64 bytes from 16
// to 80. A change to the header must be carried over here.
std::optional<SlotHeaderText> ReadSlotHeaderText(std::span<const std::byte> head) {
    constexpr size_t kMemoAt = 16, kCommentAt = 80;
    if (head.size() < kSlotHeaderTextBytes) return std::nullopt;
    if (head[0] != std::byte{1} || head[1] != std::byte{} || head[2] != std::byte{} || head[3] != std::byte{})
        return std::nullopt;
    const char* memo = reinterpret_cast<const char*>(head.data() + kMemoAt);
    const void* memoEnd = std::memchr(memo, 0, kSlotMemoSize);
    if (!memoEnd) return std::nullopt;
    const char* comment = reinterpret_cast<const char*>(head.data() + kCommentAt);
    std::string_view text(comment, strnlen(comment, kSlotNameSize - 1));
    SlotHeaderText out;
    out.memo.assign(memo, static_cast<const char*>(memoEnd));
    // Fixed cuts the comment by bytes, which can leave half of a two-byte character at its end;
    // FitCp932 gives the length to keep.
    out.comment.assign(text.substr(0, platform::FitCp932(text, text.size())));
    return out;
}

// Decodes the whole file first and drops the result, so a slot damaged far behind its header is
// not listed. The texts then come from ReadSlotHeaderText, so a listing shows the same words as a
// read of the head alone.
std::optional<SlotHeaderText> ReadSlotListing(std::span<const std::byte> file) {
    SlotData slot;
    if (!DecodeSlot(file, &slot)) return std::nullopt;
    return ReadSlotHeaderText(file);
}
