// Dialog states (their vocabularies and entry commands) and vocabulary descriptors; the application
// supplies both as static tables.
#pragma once

#include <cstdint>

class CDialogState {
public:
    // Parses the blank-separated decimal vocabulary ids of `vocabText` (none: no vocabularies); a token that
    // is not a number ends the list.
    CDialogState(std::int32_t id = 0, const char* vocabText = nullptr, std::int32_t entryCmdsId = -1);
    virtual ~CDialogState();
    CDialogState(const CDialogState&) = delete;
    CDialogState& operator=(const CDialogState&) = delete;

    std::int32_t GetID() const { return m_id; }
    const char* GetVocabString() const { return m_vocabText; }
    std::int32_t GetNumVocabs() const { return m_vocabCount; }
    // Stores the id array (owned by the state) into `*vocabs` when given; returns the count.
    std::int32_t GetVocabArray(const std::int32_t** vocabs) const;
    std::int32_t GetEntryCmdsID() const { return m_entryCmdsId; }
    const char16_t* GetEntryCmds() const { return m_entryCmds; }
    // 1 when the id is one of the state's vocabularies, else 0.
    std::int32_t ContainsVocab(std::int32_t vocabId) const;
    // Keeps a copy of the entry commands: names, each followed by "%", the first the canonical one.
    void SetEntryCmds(const char16_t* text);
    // 1 when the command in `buffer` is one of the entry-command names (a whole name); the buffer then holds
    // the first name, cut to `bufferBytes` - 2 bytes and terminated. 0 leaves the buffer untouched.
    std::int32_t IsEntryCmd(std::uint32_t bufferBytes, char16_t* buffer) const;

private:
    std::int32_t m_id;
    char* m_vocabText = nullptr;
    std::int32_t* m_vocabIds = nullptr;
    std::int32_t m_vocabCount = 0;
    std::int32_t m_entryCmdsId;
    char16_t* m_entryCmds = nullptr;
};

// A vocabulary: its name (also the base name of its translation grammar "<name>.fst"), the vocabulary ids
// it serves and whether it is filled from an external word list. Points into static data.
struct CTranslationInfo {
    CTranslationInfo(const char16_t* name, const std::int32_t* ids, std::int32_t count, std::int32_t external)
        : m_name(name), m_ids(ids), m_count(count), m_external(external)
    {}
    // 1 when `vocabId` is among the ids.
    bool Serves(std::int32_t vocabId) const;

    const char16_t* m_name;
    const std::int32_t* m_ids;
    std::int32_t m_count;
    std::int32_t m_external;
};
