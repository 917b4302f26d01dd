// Invariant checks. QX_INVARIANT(condition, "what must hold") ends the process with the file, line and text
// when the condition is false, in builds configured with QX_CHECK_INVARIANTS (the sanitizer presets). In every
// other build it compiles to nothing and the condition is not evaluated, so no result depends on it: a check
// may walk a whole structure.
#pragma once

#ifndef QX_CHECK_INVARIANTS
#define QX_CHECK_INVARIANTS 0
#endif

#if QX_CHECK_INVARIANTS

#include <cstdio>
#include <cstdlib>

namespace ce::detail {

[[noreturn]] inline void invariantFailed(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "%s:%d: invariant does not hold: %s\n", file, line, what);
    std::abort();
}

}  // namespace ce::detail

#define QX_INVARIANT(condition, what) ((condition) ? (void)0 : ::ce::detail::invariantFailed(__FILE__, __LINE__, what))

#else

#define QX_INVARIANT(condition, what) ((void)sizeof(!(condition)), (void)(what))

#endif
