// Dialog states: the vocabulary id list and the entry-command test.
#include "speech/dialog_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

std::size_t length16(const char16_t* text)
{
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Number of tokens between single blanks, as strtok counts them (runs of blanks separate once).
std::int32_t countTokens(const char* text)
{
    std::int32_t count = 0;
    bool inToken = false;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            inToken = false;
        } else if (!inToken) {
            inToken = true;
            ++count;
        }
    }
    return count;
}

}  // namespace

CDialogState::CDialogState(std::int32_t id, const char* vocabText, std::int32_t entryCmdsId)
    : m_id(id), m_entryCmdsId(entryCmdsId)
{
    if (!vocabText) return;
    std::size_t length = std::strlen(vocabText);
    m_vocabText = new (std::nothrow) char[length + 1];
    if (!m_vocabText) return;
    std::memcpy(m_vocabText, vocabText, length + 1);
    std::int32_t tokens = countTokens(m_vocabText);
    if (tokens == 0) return;
    m_vocabIds = new (std::nothrow) std::int32_t[static_cast<std::size_t>(tokens)];
    if (!m_vocabIds) return;
    const char* p = m_vocabText;
    while (m_vocabCount < tokens) {
        char* end = nullptr;
        long value = std::strtol(p, &end, 10);
        if (end == p) break;
        m_vocabIds[m_vocabCount++] = static_cast<std::int32_t>(value);
        p = end;
    }
}

CDialogState::~CDialogState()
{
    delete[] m_vocabText;
    delete[] m_vocabIds;
    delete[] m_entryCmds;
}

std::int32_t CDialogState::GetVocabArray(const std::int32_t** vocabs) const
{
    if (vocabs) *vocabs = m_vocabIds;
    return m_vocabCount;
}

std::int32_t CDialogState::ContainsVocab(std::int32_t vocabId) const
{
    for (std::int32_t i = 0; i < m_vocabCount; ++i) {
        if (m_vocabIds[i] == vocabId) return 1;
    }
    return 0;
}

void CDialogState::SetEntryCmds(const char16_t* text)
{
    delete[] m_entryCmds;
    m_entryCmds = nullptr;
    if (!text) return;
    std::size_t length = length16(text);
    m_entryCmds = new (std::nothrow) char16_t[length + 1];
    if (m_entryCmds) std::memcpy(m_entryCmds, text, (length + 1) * sizeof(char16_t));
}

std::int32_t CDialogState::IsEntryCmd(std::uint32_t bufferBytes, char16_t* buffer) const
{
    if (!m_entryCmds || !buffer) return 0;
    constexpr std::size_t kMaxCommand = 255;
    std::u16string command(buffer, std::min(length16(buffer), kMaxCommand));
    // A name never holds the separator: such a command would span two names.
    if (command.empty() || command.find(u'%') != std::u16string::npos) return 0;
    command += u'%';
    // A name matches only as a whole: at the start of the list or right after the "%" that ends the
    // name before it.
    const std::u16string names(m_entryCmds);
    bool found = false;
    for (std::size_t at = names.find(command); at != std::u16string::npos; at = names.find(command, at + 1)) {
        if (at == 0 || names[at - 1] == u'%') {
            found = true;
            break;
        }
    }
    if (!found) return 0;
    if (bufferBytes < sizeof(char16_t)) return 1;
    std::memset(buffer, 0, bufferBytes & ~std::uint32_t{1});
    std::size_t room = bufferBytes >= 2 ? (bufferBytes - 2) / sizeof(char16_t) : 0;
    std::size_t first = names.find(u'%');
    std::size_t n = std::min(first == std::u16string::npos ? names.size() : first, room);
    std::memcpy(buffer, names.data(), n * sizeof(char16_t));
    return 1;
}

bool CTranslationInfo::Serves(std::int32_t vocabId) const
{
    for (std::int32_t i = 0; i < m_count; ++i) {
        if (m_ids && m_ids[i] == vocabId) return true;
    }
    return false;
}
