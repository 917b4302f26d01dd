// The layout of one recognised word as the recogniser reports it (six words; the text and baseform
// pointers pointer-sized), read by the speech services and the dialog manager. The recogniser's public
// headers do not carry the record yet; this mirror goes once they do.
#pragma once

#include <cstdint>

struct _ESRWordInfo;

namespace speech {

struct WordInfo {
    const void* text;  // terminated, in the set's string type
    std::uint32_t kind;  // 0 annotated, 1 plain, 2 external-list word
    std::uint32_t annotation;  // integer annotation of kind 0
    const void* baseform;  // baseform record inside the same buffer
    std::uint32_t baseformSize;
    std::uint32_t vocabId;  // 0 when the recogniser did not set it; the list id of a list word
};

inline WordInfo* wordInfos(_ESRWordInfo* words) { return reinterpret_cast<WordInfo*>(words); }
inline const WordInfo* wordInfos(const _ESRWordInfo* words) { return reinterpret_cast<const WordInfo*>(words); }

}  // namespace speech
