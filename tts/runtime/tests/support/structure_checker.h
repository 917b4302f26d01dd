// Test-only structure checker: every invariant of the multi-stream structure, checked from scratch.
#pragma once

#include <string>

#include "tts/runtime/runtime.h"

namespace testprog {

// Empty when the structure is sound, else the first problem found:
//  - every stream runs begin mark, [token], mark, ..., end mark, each mark passed by the stream;
//  - links are symmetric (a node's backward link names the node before it);
//  - a stream that does not pass a mark has no links there; scratch words are clear between operations;
//  - while the mark order is kept: it runs begin to end with symmetric links and holds every live mark
//    exactly once.
std::string checkStructure(RuleState* state);

// Empty when the marks not flagged unordered appear in mark order along every stream. Edits that only put,
// split and delete tokens and make marks between neighbours keep this; linking an arbitrary mark into another
// stream can tie two marks whose order was free, and the order is then only as exact as its flags say.
std::string checkOrderedMarks(RuleState* state);

}  // namespace testprog
