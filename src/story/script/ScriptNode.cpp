#include "story/script/ScriptNode.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "story/script/ScriptSjis.h"

namespace {

// A value block of n bytes, zero-filled.
ScriptValueBlock Block(size_t n) { return ScriptValueBlock(new char[n]()); }

// Copies s into a string block of size bytes (at least s.size() + 1), zeros after it.
void FillString(char* block, size_t size, std::string_view s) {
    std::memcpy(block, s.data(), s.size());
    std::memset(block + s.size(), 0, size - s.size());
}

// A decimal line number with no sign and no leading zero, or 0.
int32_t CanonicalLineNumber(std::string_view name) {
    if (name.empty() || name.size() > 9 || name[0] == '0') return 0;
    int32_t n = 0;
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || p != name.data() + name.size()) return 0;
    return n;
}

}  // namespace

int32_t ScriptNode::GetInt() const {
    int32_t v = 0;
    if (m_cType == ST_INT && m_pValue) std::memcpy(&v, m_pValue.get(), 4);
    return v;
}

float ScriptNode::GetFloat() const {
    float v = 0;
    if (m_cType == ST_FLOAT && m_pValue) std::memcpy(&v, m_pValue.get(), 4);
    return v;
}

const char* ScriptNode::GetString() const {
    if (m_cType == ST_STRING && m_pValue) return m_pValue.get();
    return "";
}

void ScriptNode::SetInt(int32_t v) {
    if (!m_pValue || m_nValueSize < 4) {
        m_pValue = Block(4);
        m_nValueSize = 4;
    }
    std::memcpy(m_pValue.get(), &v, 4);
}

void ScriptNode::SetFloat(float v) {
    if (!m_pValue || m_nValueSize < 4) {
        m_pValue = Block(4);
        m_nValueSize = 4;
    }
    std::memcpy(m_pValue.get(), &v, 4);
}

void ScriptNode::SetString(std::string_view s) {
    // The block keeps two spare bytes after the terminator.
    size_t n = s.size() + 3;
    // A block of the text store is used while the text fits; it is not given back before the
    // store is, so shrinking it would gain nothing.
    const bool shrink = m_nValueSize > 2 * n + 64 && !m_pValue.get_deleter().m_bStored;
    if (!m_pValue || m_nValueSize < n || shrink) {
        m_pValue = Block(n);
        m_nValueSize = n;
    }
    FillString(m_pValue.get(), m_nValueSize, s);
}

const uint32_t* ScriptNode::RecordHeader() const {
    if (m_cType != ST_RECORD || !m_pValue) return nullptr;
    return reinterpret_cast<const uint32_t*>(m_pValue.get());
}

const char* ScriptNode::RecordText() const {
    if (m_cType != ST_RECORD || !m_pValue) return nullptr;
    return m_pValue.get() + kRecordWords * 4;
}

ScriptNode* ScriptList::AddString(std::string_view name, std::string_view s) {
    // The value block is made once, at its size (not an empty one first).
    ScriptNode* node = NewNode();
    CopyName(name, node->m_szName);
    node->m_cType = ST_STRING;
    if (m_index == ScriptIndex::ByLine) {
        node->m_nValueSize = s.size() + 3;
        node->m_pValue = ScriptValueBlock(m_texts.Take(node->m_nValueSize), ScriptValueDeleter{true});
        FillString(node->m_pValue.get(), node->m_nValueSize, s);
    } else {
        node->SetString(s);
    }
    return Append(node);
}

char* ScriptTextStore::Take(size_t n) {
    while (m_nChunk < m_chunks.size() && m_chunks[m_nChunk].size - m_nUsed < n) {
        ++m_nChunk;
        m_nUsed = 0;
    }
    if (m_nChunk == m_chunks.size()) {
        // Chunks double up to 16 MiB; a larger block gets a chunk of its own size.
        const size_t last = m_chunks.empty() ? 0 : m_chunks.back().size;
        const size_t size = std::max(n, std::clamp<size_t>(last * 2, 64 << 10, 16 << 20));
        m_chunks.push_back({std::make_unique_for_overwrite<char[]>(size), size});
        m_nUsed = 0;
    }
    char* p = m_chunks[m_nChunk].bytes.get() + m_nUsed;
    m_nUsed += n;
    return p;
}

void ScriptTextStore::Reset() {
    m_nChunk = 0;
    m_nUsed = 0;
}

namespace {

size_t HashName(std::string_view name) { return std::hash<std::string_view>{}(name); }

// Whether the node's name is name, without measuring the name field first.
bool HasName(const ScriptNode* node, std::string_view name) {
    return name.size() < ScriptNode::kNameSize && std::memcmp(node->m_szName, name.data(), name.size()) == 0 &&
           node->m_szName[name.size()] == '\0';
}

}  // namespace

size_t ScriptNameIndex::SlotOf(std::string_view name, size_t hash) const {
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].node && (m_slots[i].hash != hash || !HasName(m_slots[i].node, name))) i = (i + 1) & mask;
    return i;
}

ScriptNode* ScriptNameIndex::Find(std::string_view name) const {
    if (m_count == 0 || m_slots.empty()) return nullptr;
    return m_slots[SlotOf(name, HashName(name))].node;
}

void ScriptNameIndex::Grow() {
    const size_t size = std::max<size_t>(16, m_slots.size() * 2);
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
    const size_t mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (!s.node) continue;
        size_t i = s.hash & mask;
        while (m_slots[i].node) i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void ScriptNameIndex::Insert(ScriptNode* node) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    const std::string_view name = node->Name();
    const size_t hash = HashName(name);
    Slot& slot = m_slots[SlotOf(name, hash)];
    if (slot.node) return;  // the oldest stays
    slot = {hash, node};
    ++m_count;
}

void ScriptNameIndex::Replace(const ScriptNode* node, ScriptNode* next) {
    if (m_count == 0 || m_slots.empty()) return;
    size_t i = SlotOf(node->Name(), HashName(node->Name()));
    if (m_slots[i].node != node) return;
    if (next) {
        m_slots[i].node = next;
        return;
    }
    // Linear probing deletes by moving later entries of the run back into the gap.
    const size_t mask = m_slots.size() - 1;
    for (size_t j = (i + 1) & mask; m_slots[j].node; j = (j + 1) & mask) {
        const size_t home = m_slots[j].hash & mask;
        // The entry at j may move to i unless its home lies cyclically in (i, j].
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!stays) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = Slot{};
    --m_count;
}

void ScriptNameIndex::Clear() {
    if (m_count != 0) std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_count = 0;
}

ScriptNode* ScriptList::NewNode() {
    ScriptNode* node = m_pFree;
    if (node) {
        m_pFree = node->m_pNext;
        node->m_pNext = nullptr;
        return node;
    }
    while (m_nSweepBlock < m_blocks.size()) {
        NodeBlock& b = m_blocks[m_nSweepBlock];
        if (m_nSweepNode < b.size) {
            node = &b.nodes[m_nSweepNode++];
            ClearNode(node);
            return node;
        }
        ++m_nSweepBlock;
        m_nSweepNode = 0;
    }
    // Blocks grow with the list, up to 4096 nodes (about 1.2 MB) each. The first ones are small:
    // most lists are short (a macro's body, a queue variable), and every node is about 300 bytes.
    const size_t n = std::min<size_t>(4096, std::max<size_t>(4, m_nCount / 2));
    m_blocks.push_back({std::make_unique<ScriptNode[]>(n), n});
    m_nSweepBlock = m_blocks.size() - 1;
    m_nSweepNode = 1;
    return &m_blocks.back().nodes[0];
}

void ScriptList::ClearNode(ScriptNode* node) {
    // The child list frees itself.
    node->m_pValue.reset();
    node->m_nValueSize = 0;
    node->m_pChild.reset();
    node->m_cType = 0;
    // The field stays all zeros behind the name, as in a new node.
    std::memset(node->m_szName, 0, std::strlen(node->m_szName));
    node->m_pPrev = nullptr;
    node->m_pNext = nullptr;
}

void ScriptList::FreeNode(ScriptNode* node) {
    ClearNode(node);
    node->m_pNext = m_pFree;
    m_pFree = node;
}

ScriptNode* ScriptList::Add(std::string_view name, char type, const void* value, const uint32_t* header) {
    ScriptNode* node = NewNode();
    CopyName(name, node->m_szName);
    node->m_cType = type;
    switch (type) {
    case ST_INT:
    case ST_FLOAT:
        node->m_pValue = Block(4);
        node->m_nValueSize = 4;
        if (value) std::memcpy(node->m_pValue.get(), value, 4);
        break;
    case ST_STRING:
        node->SetString(value ? static_cast<const char*>(value) : "");
        break;
    case ST_LIST:
        node->m_pChild = std::make_unique<ScriptList>();
        break;
    case ST_RECORD: {
        std::string_view text = value ? static_cast<const char*>(value) : "";
        node->m_nValueSize = ScriptNode::kRecordWords * 4 + text.size() + 3;
        node->m_pValue = Block(node->m_nValueSize);
        if (header) std::memcpy(node->m_pValue.get(), header, ScriptNode::kRecordWords * 4);
        std::memcpy(node->m_pValue.get() + ScriptNode::kRecordWords * 4, text.data(), text.size());
        break;
    }
    default:
        break;
    }
    return Append(node);
}

ScriptNode* ScriptList::Append(ScriptNode* node) {
    node->m_pPrev = m_pTail;
    if (m_pTail)
        m_pTail->m_pNext = node;
    else
        m_pHead = node;
    m_pTail = node;
    ++m_nCount;
    IndexInsert(node);
    return node;
}

void ScriptList::IndexInsert(ScriptNode* node) {
    switch (m_index) {
    case ScriptIndex::None:
        break;
    case ScriptIndex::ByName:
        m_byName.Insert(node);  // the oldest stays
        break;
    case ScriptIndex::ByLine:
        if (int32_t n = CanonicalLineNumber(node->Name())) {
            if (static_cast<size_t>(n) >= m_byLine.size()) m_byLine.resize(static_cast<size_t>(n) * 2 + 16, nullptr);
            if (!m_byLine[static_cast<size_t>(n)]) m_byLine[static_cast<size_t>(n)] = node;
        }
        break;
    }
}

void ScriptList::IndexErase(ScriptNode* node) {
    // When the indexed node of a name goes, the next node of that name (if any) takes its place.
    auto nextOfName = [node]() -> ScriptNode* {
        for (ScriptNode* p = node->m_pNext; p; p = p->m_pNext)
            if (std::strcmp(p->m_szName, node->m_szName) == 0) return p;
        return nullptr;
    };
    switch (m_index) {
    case ScriptIndex::None:
        break;
    case ScriptIndex::ByName:
        if (m_byName.Find(node->Name()) == node) m_byName.Replace(node, nextOfName());
        break;
    case ScriptIndex::ByLine:
        if (int32_t n = CanonicalLineNumber(node->Name())) {
            auto i = static_cast<size_t>(n);
            if (i < m_byLine.size() && m_byLine[i] == node) m_byLine[i] = nextOfName();
        }
        break;
    }
}

void ScriptList::Remove(ScriptNode* node) {
    if (!node) return;
    IndexErase(node);
    if (node->m_pPrev)
        node->m_pPrev->m_pNext = node->m_pNext;
    else
        m_pHead = node->m_pNext;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node->m_pPrev;
    else
        m_pTail = node->m_pPrev;
    --m_nCount;
    FreeNode(node);
}

ScriptNode* ScriptList::UnwindTo(std::string_view name) {
    while (m_pTail) {
        if (m_pTail->Name() == name) return m_pTail;
        Remove(m_pTail);
    }
    return nullptr;
}

void ScriptList::TakeFrom(ScriptList& other) {
    m_index = other.m_index;
    m_pHead = std::exchange(other.m_pHead, nullptr);
    m_pTail = std::exchange(other.m_pTail, nullptr);
    m_nCount = std::exchange(other.m_nCount, 0);
    m_byName = std::exchange(other.m_byName, {});
    m_byLine = std::exchange(other.m_byLine, {});
    m_blocks = std::exchange(other.m_blocks, {});
    m_nSweepBlock = std::exchange(other.m_nSweepBlock, 0);
    m_nSweepNode = std::exchange(other.m_nSweepNode, 0);
    m_pFree = std::exchange(other.m_pFree, nullptr);
    m_texts = std::exchange(other.m_texts, {});
}

ScriptList::ScriptList(ScriptList&& other) noexcept : m_index(other.m_index) { TakeFrom(other); }

ScriptList& ScriptList::operator=(ScriptList&& other) noexcept {
    if (this == &other) return *this;
    FreeAll();
    TakeFrom(other);
    return *this;
}

void ScriptList::FreeAll() {
    // Every node from the first block on is taken again through the sweep (see NewNode);
    // the values they still hold go when they are cleared or with their blocks.
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
    m_nSweepBlock = 0;
    m_nSweepNode = 0;
    m_pFree = nullptr;
    m_byName.Clear();
    m_byLine.clear();
    m_texts.Reset();
}

ScriptNode* ScriptList::Find(std::string_view name) const {
    switch (m_index) {
    case ScriptIndex::ByName:
        // Names are stored cut to the field; look the cut form up.
        if (name.size() >= ScriptNode::kNameSize) name = name.substr(0, CharBoundaryLength(name, ScriptNode::kNameSize - 1));
        return m_byName.Find(name);
    case ScriptIndex::ByLine:
        if (int32_t n = CanonicalLineNumber(name)) return FindLine(n);
        break;
    case ScriptIndex::None:
        break;
    }
    for (ScriptNode* p = m_pHead; p; p = p->m_pNext)
        if (p->Name() == name) return p;
    return nullptr;
}

ScriptNode* ScriptList::FindLine(int32_t n) const {
    if (m_index == ScriptIndex::ByLine) {
        if (n <= 0 || static_cast<size_t>(n) >= m_byLine.size()) return nullptr;
        return m_byLine[static_cast<size_t>(n)];
    }
    if (n <= 0) return nullptr;
    return Find(std::to_string(n));
}

ScriptNode* ScriptList::Tail(ScriptNode* node) {
    while (node->m_pNext) node = node->m_pNext;
    return node;
}

int FindStringIndex(std::string_view name, const char* const* table) {
    if (name.empty()) return -1;
    for (int i = 0; table[i][0] != '\0'; ++i)
        if (name == table[i]) return i;
    return -1;
}
