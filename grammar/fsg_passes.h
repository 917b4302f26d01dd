// Transformation passes over grammars and the annotation composition they share with construction.
#pragma once

#include <string>

#include "fsg.h"

namespace grammar {

void PassEnter(SubFsg* g, const char* pass);
void PassExit(SubFsg* g, const char* pass);

void EliminateNullArcs(SubFsg* g);
void EliminateDuplicateArcs(SubFsg* g);
void Optimize(SubFsg* g);
void Compress(SubFsg* g);
bool PropagateAnnotations(SubFsg* g);
int DeleteAmbiguousArcs(SubFsg* g);
void EngineBug(SubFsg* g);
void AddDuplicateWords(SubFsg* g);
void EqualizeArcProbabilities(SubFsg* g);
void EqualizeSentenceProbabilities(SubFsg* g);

// Appends to d a copy of every arc of s (probability times factor), each with PrependAnnotation(text).
void CopyArcsInto(FsgState* d, FsgState* s, double factor, const char* text);
void NormalizeStateProbabilities(FsgState* s);

// Annotation composition. Texts are built in a bounded work buffer: a result of 2000 bytes or more is an
// error.
constexpr size_t kAnnotationWorkSize = 2000;
std::string MergeTags(const char* a, const char* b);
void SetArcAnnotation(Fsg* main, FsgArc* arc, const char* a, const char* b);
// The arc's annotation text, or for a marked arc without annotation and repetition, the text of its word
// when that is an ordinary word.
const char* CurrentArcValue(const FsgArc* arc);
void PrependAnnotation(Fsg* main, FsgArc* arc, const char* text);
void AppendAnnotation(Fsg* main, FsgArc* arc, const char* text);

}  // namespace grammar
