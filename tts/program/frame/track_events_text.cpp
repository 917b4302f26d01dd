// Timed parameter-track events as text: lines of NAME TIME_MS VALUE, checked word by word.
#include "tts/program/track_events_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tts/program/rule_procedures.h"
#include "ce/number_text.h"

namespace tts::program {

namespace {

// The channel named `name` in any case, or -2.
int channelOf(const std::string& name)
{
    // Only the input's letters are raised to upper case, so the entries of parameterTrackNames
    // must be upper case to match; the length test keeps std::equal inside the entry.
    for (int k = 0; k < 28; ++k) {
        const char* n = parameterTrackNames[k];
        if (name.size() == std::strlen(n) && std::equal(name.begin(), name.end(), n, [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            }))
            return k;
    }
    // Not -1, which parseTrackEvents stores as the channel of a mark.
    return -2;
}

}  // namespace

// Events are appended without clearing the vector, and those from lines before a bad one stay in
// it when this returns false.
bool parseTrackEvents(std::string_view text, const std::string& source, std::vector<TrackEvent>* events,
                      std::string* error)
{
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t hash = line.find('#');
        // Cutting before the split keeps a trailing remark from counting as a fourth word; a line
        // left blank is skipped but still numbered.
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string name, time, value, extra;
        if (!(words >> name)) continue;
        long t = 0, v = 0;
        const std::string where = source + ":" + std::to_string(number) + ": ";
        if (!(words >> time >> value) || (words >> extra)) {
            *error = where + "expected NAME TIME_MS VALUE";
            return false;
        }
        if (!ce::parseLong(time, 0, kTrackEventMaxMs, &t)) {
            *error = where + "time '" + time + "' is not 0 to " + std::to_string(kTrackEventMaxMs) + " ms";
            return false;
        }
        const bool mark = name == "mark" || name == "MARK";
        // A mark's value may fill 32 unsigned bits, a track's only 16 signed ones: 40000 passes
        // for a mark and fails for a track.
        if (!ce::parseLong(value, mark ? 0 : -32768, mark ? 0xFFFFFFFFl : 32767, &v)) {
            *error = where + "bad value '" + value + "'";
            return false;
        }
        const int channel = mark ? -1 : channelOf(name);
        if (channel == -2) {
            *error = where + "unknown track '" + name + "'";
            return false;
        }
        // Events keep the order of their lines; times are not compared with one another.
        events->push_back({channel, t, v});
    }
    return true;
}

}  // namespace tts::program
