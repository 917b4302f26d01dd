// A dialog manager for the command tests that records the replies it is asked to speak instead of speaking.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "pimdialog/pim_dialog_manager.h"

// One reply: its id and the inserts given (the null ones left out).
struct Reply {
    std::int32_t id;
    std::vector<std::u16string> inserts;
    bool operator==(const Reply&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Reply& r)
{
    os << r.id;
    for (const auto& s : r.inserts) os << " [" << std::string(s.begin(), s.end()) << "]";
    return os;
}

// Records spoken and appended replies alike, with their ids, in the US English tables; a clear of the built
// text is recorded as id 0 when `recordClears`.
class ReplyRecorder : public CPIMDialogManager {
public:
    // The service thread runs this class's overrides: it ends before any destructor runs.
    ~ReplyRecorder() override { Stop(); }
    explicit ReplyRecorder(bool recordClears) : recordClears_(recordClears) { InstallTables(u"en_us", 0); }
    std::int32_t Speak(std::int32_t id, const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d,
                       const char16_t* e, const char16_t* f) override
    {
        return record(id, {a, b, c, d, e, f});
    }
    std::int32_t AppendTtsString(std::int32_t id, const char16_t* a, const char16_t* b, const char16_t* c,
                                 const char16_t* d, const char16_t* e, const char16_t* f) override
    {
        return record(id, {a, b, c, d, e, f});
    }
    void ClearTtsString() override
    {
        if (recordClears_) replies.push_back({0, {}});
    }

    std::vector<Reply> replies;

private:
    std::int32_t record(std::int32_t id, std::initializer_list<const char16_t*> inserts)
    {
        Reply r{id, {}};
        for (const char16_t* s : inserts)
            if (s) r.inserts.emplace_back(s);
        replies.push_back(r);
        return 0;
    }
    bool recordClears_;
};
