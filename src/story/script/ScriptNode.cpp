#include "story/script/ScriptNode.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "story/script/ScriptSjis.h"

namespace {

// A value block of n bytes, zero-filled.
std::unique_ptr<char[]> Block(size_t n) { return std::make_unique<char[]>(n); }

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
    if (!m_pValue || m_nValueSize < n || m_nValueSize > 2 * n + 64) {
        m_pValue = Block(n);
        m_nValueSize = n;
    }
    std::memcpy(m_pValue.get(), s.data(), s.size());
    std::memset(m_pValue.get() + s.size(), 0, m_nValueSize - s.size());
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
    node->SetString(s);
    return Append(node);
}

ScriptNode* ScriptList::NewNode() {
    if (!m_pFree) {
        // Blocks grow with the list, up to 4096 nodes (about 1.2 MB) each.
        const size_t n = std::min<size_t>(4096, std::max<size_t>(16, m_nCount / 2));
        m_blocks.push_back(std::make_unique<ScriptNode[]>(n));
        ScriptNode* block = m_blocks.back().get();
        for (size_t i = 0; i < n; ++i) {
            block[i].m_pNext = m_pFree;
            m_pFree = &block[i];
        }
    }
    ScriptNode* node = m_pFree;
    m_pFree = node->m_pNext;
    node->m_pNext = nullptr;
    return node;
}

void ScriptList::FreeNode(ScriptNode* node) {
    // Back to the state of a new node; the child list frees itself.
    node->m_pValue.reset();
    node->m_nValueSize = 0;
    node->m_pChild.reset();
    node->m_cType = 0;
    // The field stays all zeros behind the name, as in a new node.
    std::memset(node->m_szName, 0, std::strlen(node->m_szName));
    node->m_pPrev = nullptr;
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
        m_byName.try_emplace(std::string(node->Name()), node);  // the oldest stays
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
    case ScriptIndex::ByName: {
        auto it = m_byName.find(std::string(node->Name()));
        if (it != m_byName.end() && it->second == node) {
            if (ScriptNode* next = nextOfName())
                it->second = next;
            else
                m_byName.erase(it);
        }
        break;
    }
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

ScriptList::ScriptList(ScriptList&& other) noexcept
    : m_index(other.m_index),
      m_pHead(std::exchange(other.m_pHead, nullptr)),
      m_pTail(std::exchange(other.m_pTail, nullptr)),
      m_nCount(std::exchange(other.m_nCount, 0)),
      m_byName(std::move(other.m_byName)),
      m_byLine(std::move(other.m_byLine)),
      m_blocks(std::move(other.m_blocks)),
      m_pFree(std::exchange(other.m_pFree, nullptr)) {
    other.m_byName.clear();
    other.m_byLine.clear();
    other.m_blocks.clear();
}

ScriptList& ScriptList::operator=(ScriptList&& other) noexcept {
    if (this == &other) return *this;
    FreeAll();
    m_index = other.m_index;
    m_pHead = std::exchange(other.m_pHead, nullptr);
    m_pTail = std::exchange(other.m_pTail, nullptr);
    m_nCount = std::exchange(other.m_nCount, 0);
    m_byName = std::move(other.m_byName);
    m_byLine = std::move(other.m_byLine);
    m_blocks = std::move(other.m_blocks);
    m_pFree = std::exchange(other.m_pFree, nullptr);
    other.m_byName.clear();
    other.m_byLine.clear();
    other.m_blocks.clear();
    return *this;
}

void ScriptList::FreeAll() {
    ScriptNode* p = m_pHead;
    while (p) {
        ScriptNode* next = p->m_pNext;
        FreeNode(p);
        p = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
    m_byName.clear();
    m_byLine.clear();
}

ScriptNode* ScriptList::Find(std::string_view name) const {
    switch (m_index) {
    case ScriptIndex::ByName: {
        // Names are stored cut to the field; look the cut form up.
        std::string key(name.substr(0, CharBoundaryLength(name, ScriptNode::kNameSize - 1)));
        auto it = m_byName.find(key);
        return it == m_byName.end() ? nullptr : it->second;
    }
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
