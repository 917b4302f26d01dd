// The store's log and its text conversions.
#include <cstdio>
#include <deque>
#include <mutex>

#include "ce/pim_test.h"
#include "pim_record.h"
#include "ce/utf.h"

namespace ce::pim {

namespace {

// The lock also covers the write to stderr, so lines appear there in the order they are kept.
struct Log {
    std::mutex lock;
    std::deque<std::string> lines;
};

Log& logState()
{
    static Log l;
    return l;
}

}  // namespace

void pimLog(const std::string& line)
{
    Log& l = logState();
    std::lock_guard<std::mutex> guard(l.lock);
    std::fprintf(stderr, "pim: %s\n", line.c_str());
    l.lines.push_back(line);
    // Keeps the latest 1000 lines; the oldest goes first.
    if (l.lines.size() > 1000) l.lines.pop_front();
}

std::u16string utf16(std::string_view s) { return ce::utf8ToUtf16(s); }

std::string utf8(std::u16string_view s) { return ce::utf16ToUtf8(s); }

}  // namespace ce::pim

std::vector<std::string> cePimTestLog()
{
    auto& l = ce::pim::logState();
    std::lock_guard<std::mutex> guard(l.lock);
    // The copy is built before the guard is released, so the caller can read it without the lock.
    return {l.lines.begin(), l.lines.end()};
}

void cePimTestClearLog()
{
    auto& l = ce::pim::logState();
    std::lock_guard<std::mutex> guard(l.lock);
    l.lines.clear();
}
