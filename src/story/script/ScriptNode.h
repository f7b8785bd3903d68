#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The value kinds of a script node, by their type characters.
enum ScriptType : char {
    ST_INT = '%',
    ST_FLOAT = '!',
    ST_STRING = '$',
    ST_LIST = '*',
    ST_RECORD = '@',
};

class ScriptList;

// Frees a value block unless it lies in its list's text store, which frees its blocks as a
// whole. A plain heap block (std::make_unique<char[]>) converts into one.
struct ScriptValueDeleter {
    bool m_bStored = false;
    ScriptValueDeleter() = default;
    explicit ScriptValueDeleter(bool stored) : m_bStored(stored) {}
    ScriptValueDeleter(std::default_delete<char[]>) {}
    void operator()(char* p) const {
        if (!m_bStored) delete[] p;
    }
};
using ScriptValueBlock = std::unique_ptr<char[], ScriptValueDeleter>;

// The record behind every script table: a name, a type character and the value it owns.
// Nodes are created and freed only by their ScriptList.
struct ScriptNode {
    static constexpr size_t kNameSize = 243;      // the name field, terminator included
    static constexpr size_t kRecordWords = 13;    // header words of an '@' record

    char m_szName[kNameSize] = {};
    char m_cType = 0;
    // The value block: 4 bytes for '%' and '!', the string and two spare bytes for '$',
    // thirteen words and the string for '@'; null for other types.
    ScriptValueBlock m_pValue;
    size_t m_nValueSize = 0;
    // The child list of a '*' node (empty at creation); null for other types.
    std::unique_ptr<ScriptList> m_pChild;
    ScriptNode* m_pPrev = nullptr;
    ScriptNode* m_pNext = nullptr;

    std::string_view Name() const { return m_szName; }

    // Typed views of the value. The getters return 0 / "" when the node holds another type.
    int32_t GetInt() const;
    float GetFloat() const;
    const char* GetString() const;
    // Replace the value, keeping the type character as it is.
    void SetInt(int32_t v);
    void SetFloat(float v);
    void SetString(std::string_view s);
    // The child list of a '*' node; null for other types.
    ScriptList* Children() const { return m_pChild.get(); }
    // The thirteen header words and the text of an '@' record (null for other types).
    const uint32_t* RecordHeader() const;
    const char* RecordText() const;
};

// How a list finds nodes by name besides walking it. The observable order and the
// "oldest of a name" rule are the same either way.
enum class ScriptIndex {
    None,    // walked (call stack, container bodies)
    ByName,  // hashed name -> oldest node of that name
    ByLine,  // names are line numbers "1", "2", ...: a table by number; the texts of its '$'
             // nodes lie in the list's text store, since such a list is filled and freed whole
};

// Name -> oldest node of that name: open addressing over the names the nodes hold, so an
// entry is a hash and a pointer (no copy of the name, no allocation per entry).
class ScriptNameIndex {
public:
    ScriptNode* Find(std::string_view name) const;
    // Indexes node unless a node of its name is indexed already.
    void Insert(ScriptNode* node);
    // The entry of node goes over to next (a later node of the same name), or away when next is null.
    void Replace(const ScriptNode* node, ScriptNode* next);
    void Clear();

private:
    struct Slot {
        size_t hash = 0;
        ScriptNode* node = nullptr;  // null: free
    };
    size_t SlotOf(std::string_view name, size_t hash) const;  // the slot of name, or the free one where it would go
    void Grow();

    std::vector<Slot> m_slots;  // a power of two in size, at most half full
    size_t m_count = 0;
};

// Value blocks handed out from a few large chunks and taken back all at once; the chunks
// stay for the next fill (the next script is loaded into the memory of the last one).
class ScriptTextStore {
public:
    char* Take(size_t n);  // n bytes, not zero-filled
    void Reset();          // every block is free again

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    };
    std::vector<Chunk> m_chunks;
    size_t m_nChunk = 0;  // the chunk blocks are taken from
    size_t m_nUsed = 0;   // bytes taken from it
};

// A doubly linked list of nodes in insertion order, the newest at the tail. The list owns
// its nodes; a node owns its value and child list. Appending is constant time; lookups by
// name use the list's index.
class ScriptList {
public:
    explicit ScriptList(ScriptIndex index = ScriptIndex::None) : m_index(index) {}
    ~ScriptList() { FreeAll(); }
    ScriptList(const ScriptList&) = delete;
    ScriptList& operator=(const ScriptList&) = delete;
    // A moved list keeps its nodes (pointers into it stay valid); the source is left empty.
    ScriptList(ScriptList&& other) noexcept;
    ScriptList& operator=(ScriptList&& other) noexcept;

    // Appends a node. value points to an int32_t ('%'), a float ('!'), a NUL-terminated
    // string ('$', '@') or nothing; header points to the thirteen words of an '@' record.
    // Names never collide: a list may hold several nodes of one name. An over-long name is
    // cut at a character boundary with a message.
    ScriptNode* Add(std::string_view name, char type, const void* value = nullptr,
                    const uint32_t* header = nullptr);
    ScriptNode* AddInt(std::string_view name, int32_t v) { return Add(name, ST_INT, &v); }
    ScriptNode* AddFloat(std::string_view name, float v) { return Add(name, ST_FLOAT, &v); }
    ScriptNode* AddString(std::string_view name, std::string_view s);
    ScriptNode* AddList(std::string_view name) { return Add(name, ST_LIST); }

    // Unlinks and frees the node (with its value and child list); null does nothing.
    void Remove(ScriptNode* node);
    // From the tail: frees every node until one named name, which stays as the new tail and
    // is returned. Without a match the list ends empty and the result is null.
    ScriptNode* UnwindTo(std::string_view name);
    // Frees every node.
    void FreeAll();
    // The oldest node of that name, or null.
    ScriptNode* Find(std::string_view name) const;
    // The node of line number n (ByLine lists; others look for the decimal name).
    ScriptNode* FindLine(int32_t n) const;

    ScriptNode* Head() const { return m_pHead; }
    ScriptNode* Tail() const { return m_pTail; }
    bool Empty() const { return m_pHead == nullptr; }
    size_t Size() const { return m_nCount; }
    ScriptIndex IndexKind() const { return m_index; }

    // The last node reachable from node through m_pNext (node itself when it is the last).
    static ScriptNode* Tail(ScriptNode* node);

private:
    void IndexInsert(ScriptNode* node);
    void IndexErase(ScriptNode* node);
    // Nodes come from blocks the list keeps, so loading a script over another reuses the memory
    // instead of a malloc and free per line. A removed node goes back to the free nodes at once;
    // FreeAll leaves the nodes where they lie and they are cleared one by one, in the order of
    // the blocks, as they are taken again (or with their blocks), so a teardown touches no node.
    ScriptNode* NewNode();
    void FreeNode(ScriptNode* node);
    static void ClearNode(ScriptNode* node);  // back to the state of a new node
    void TakeFrom(ScriptList& other);
    // Links a filled node at the tail and indexes it.
    ScriptNode* Append(ScriptNode* node);

    ScriptIndex m_index;
    ScriptNode* m_pHead = nullptr;
    ScriptNode* m_pTail = nullptr;
    size_t m_nCount = 0;
    ScriptNameIndex m_byName;
    std::vector<ScriptNode*> m_byLine;  // [n] = node of line n, null when none
    struct NodeBlock {
        std::unique_ptr<ScriptNode[]> nodes;
        size_t size = 0;
    };
    std::vector<NodeBlock> m_blocks;
    size_t m_nSweepBlock = 0;  // the nodes from here on are not in the list (left by FreeAll)
    size_t m_nSweepNode = 0;
    ScriptNode* m_pFree = nullptr;  // removed nodes, cleared, linked through m_pNext
    ScriptTextStore m_texts;        // ByLine lists: the blocks of their '$' nodes
};

// The index of the first entry equal to name in a table ended by an empty string, or -1.
// An empty name never matches.
int FindStringIndex(std::string_view name, const char* const* table);
