// Translation grammars under the data lock and the translation of a recognised phrase into its annotation.
#include <cstdlib>
#include <cstring>
#include <new>

#include "ce/codepage.h"
#include "grammar/kx.h"
#include "recognizer/esr_vmgr.h"
#include "services/services_internal.h"
#include "services/translation_grammar.h"
#include "speech/app_speech_services.h"

// Keeps a chain of named translation grammars and turns the words of a recognised phrase into its
// annotation. Each node owns its grammar handle and lists the vocabularies it serves; loading adds
// a node at the head, unloading removes one by name. GetTranslation picks the grammar for the
// phrase's vocabulary, labels each word with a grammar name and passes both arrays to the Kx
// library. The data lock guards the chain throughout.
CTranslationGrammar::CTranslationGrammar(const char16_t* name_, const std::int32_t* ids_, std::int32_t count,
                                         void* grammar_)
    : name(name_ ? name_ : u""), narrowName(speech::narrow(name_, 1024)), grammar(grammar_)
{
    if (ids_ && count > 0) ids.assign(ids_, ids_ + count);
}

CTranslationGrammar::~CTranslationGrammar()
{
    if (grammar) KxUnloadFSG(grammar);
}

bool CTranslationGrammar::Serves(std::uint32_t vocabId) const
{
    for (std::int32_t id : ids) {
        // Ids are stored signed and compared unsigned, so a stored -1 matches 0xFFFFFFFF. A node
        // without ids serves no vocabulary.
        if (static_cast<std::uint32_t>(id) == vocabId) return true;
    }
    return false;
}

namespace speech {

void releaseGrammars(CTranslationGrammar* chain)
{
    while (chain) {
        CTranslationGrammar* next = chain->next;
        delete chain;
        chain = next;
    }
}

}  // namespace speech

std::int32_t CAppSpeechServices::LoadTranslationGrammar(const char16_t* name, const char16_t* path,
                                                        const std::int32_t* ids, std::int32_t count)
{
    if (!lockData()) return kAssTimeout;
    const std::u16string wanted = name ? name : u"";
    std::int32_t rc = 0;
    void* grammar = nullptr;
    bool known = false;
    for (CTranslationGrammar* node = m_grammars; node; node = node->next) {
        // A name already in the chain makes the call succeed without loading anything; the new
        // path and ids are ignored. To replace a grammar, unload it first.
        if (node->name == wanted) known = true;
    }
    if (!known) {
        if (path && (KxLoadFSG(speech::hostPath(path).c_str(), &grammar) != 0 || !grammar)) {
            grammar = nullptr;
            rc = kAssGrammarLoad;
        }
        if (rc == 0) {
            auto* node = new (std::nothrow) CTranslationGrammar(name, ids, count, grammar);
            if (!node) {
                rc = kAssNoMemory;
            } else {
                grammar = nullptr;  // the node owns it now
                node->next = m_grammars;
                m_grammars = node;
            }
        }
    }
    unlockData();
    // Still set only when the node could not be allocated; otherwise the node owns the grammar or
    // none was loaded.
    if (grammar) KxUnloadFSG(grammar);
    return rc;
}

std::int32_t CAppSpeechServices::UnloadTranslationGrammar(const char16_t* name)
{
    if (!lockData()) return kAssTimeout;
    const std::u16string wanted = name ? name : u"";
    // Pointing at the link rather than the node lets the head be removed like any other node.
    CTranslationGrammar** link = &m_grammars;
    while (*link && (*link)->name != wanted) link = &(*link)->next;
    CTranslationGrammar* found = *link;
    if (found) *link = found->next;
    unlockData();
    if (!found) return kAssNoGrammar;
    // Can run outside the lock: the node is already out of the chain, and GetTranslation holds the
    // lock for as long as it uses one.
    delete found;
    return 0;
}

std::int32_t CAppSpeechServices::GetTranslation(std::uint32_t vocabId, const _ESRWordInfo* words, std::int32_t count,
                                                std::int32_t stringType, char16_t** text)
{
    if (text) *text = nullptr;
    if (!lockData()) return kAssTimeout;
    std::int32_t rc = 0;
    CTranslationGrammar* found = nullptr;
    // The search starts at the head, so among several grammars serving the vocabulary the one
    // loaded last is used.
    for (CTranslationGrammar* node = m_grammars; node && !found; node = node->next) {
        if (node->Serves(vocabId)) found = node;
    }
    if (!found) {
        unlockData();
        return kAssNoTranslationGrammar;
    }
    if (count < 0 || (count > 0 && !words)) count = 0;
    const auto n = static_cast<std::size_t>(count);
    std::vector<std::string> copies(n);
    // One element more than the words, left null, marks the end, since the library call is given
    // no count.
    std::vector<const char*> texts(n + 1, nullptr);
    std::vector<const char*> externs(n + 1, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        const void* wordText = words[i].pText;
        if (stringType == kEStringUtf16) {
            const auto* wide = static_cast<const char16_t*>(wordText);
            copies[i] = speech::narrow(wide ? wide : u"", speech::length16(wide ? wide : u"") * 4 + 1);
            // Points into `copies`, which has its full size from the start; growing it here could
            // move the strings and leave earlier pointers dangling.
            texts[i] = copies[i].c_str();
        } else {
            texts[i] = wordText ? static_cast<const char*>(wordText) : "";
        }
        const CTranslationGrammar* tag = found;
        // A word from another vocabulary is labelled with the grammar serving that one. With
        // phrase vocabulary 5 and a word carrying 9, the first node serving 9 gives the name; if
        // there is none, the phrase's own grammar does.
        if (words[i].ulValue != vocabId) {
            for (CTranslationGrammar* node = m_grammars; node; node = node->next) {
                if (node->Serves(words[i].ulValue)) {
                    tag = node;
                    break;
                }
            }
        }
        externs[i] = tag->narrowName.c_str();
    }
    char* result = nullptr;
    if (KxGetTranslation2(found->grammar, texts.data(), externs.data(), &result) == 0 && result) {
        int units = MultiByteToWideChar(CP_ACP, 0, result, -1, nullptr, 0);
        auto* wide = units > 0 ? static_cast<char16_t*>(std::calloc(static_cast<std::size_t>(units), 2)) : nullptr;
        if (!wide) {
            rc = kAssNoMemory;
        } else {
            MultiByteToWideChar(CP_ACP, 0, result, -1, wide, units);
            if (text) {
                *text = wide;
            } else {
                std::free(wide);
            }
        }
        KxDelete(result);
    } else {
        if (result) KxDelete(result);
        rc = kAssNoTranslation;
    }
    // Held until here because `externs` points at names inside the nodes, which an unload on
    // another thread would free.
    unlockData();
    return rc;
}
