// Spoken replies as a person says them: a reply text with its inserts in place and the joins made clean.
#pragma once

#include <string>
#include <string_view>

// The reply `text` with "%1" to "%6" replaced by `inserts` (a missing or null insert is empty), then tidied
// with PimTidyReply. "%" before any other character stays.
std::u16string PimFormatReply(std::u16string_view text, const char16_t* const* inserts, int count);

// Mends what empty or comma-ended inserts leave in a reply: runs of blanks become one, no blank stands before
// a mark (, . ; : ? !) or at the start, a comma right before another mark goes (", ." reads "."), a doubled
// full stop becomes one ("pm.." but not "..."), and in Mandarin text "，。" and "。。" become "。" and no blank
// follows a full-width mark. Line breaks
// stay; one blank at the end stays, so that the next reply can follow.
std::u16string PimTidyReply(std::u16string_view text);
