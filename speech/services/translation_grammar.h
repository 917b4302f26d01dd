// One loaded translation grammar, a node of the speech services' chain.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Names are unique in the chain; new nodes go to the head. Releasing a node unloads its grammar.
class CTranslationGrammar {
public:
    CTranslationGrammar(const char16_t* name, const std::int32_t* ids, std::int32_t count, void* grammar);
    ~CTranslationGrammar();
    CTranslationGrammar(const CTranslationGrammar&) = delete;
    CTranslationGrammar& operator=(const CTranslationGrammar&) = delete;

    bool Serves(std::uint32_t vocabId) const;

    std::u16string name;
    std::string narrowName;
    std::vector<std::int32_t> ids;
    void* grammar;  // from KxLoadFSG, or null for a node made without a file
    CTranslationGrammar* next = nullptr;
};

namespace speech {
// Releases every node of a chain.
void releaseGrammars(CTranslationGrammar* chain);
}  // namespace speech
