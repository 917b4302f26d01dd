// Character counting and the index marks of character-count mode.
#include "worker/index_counting.h"

std::uint32_t engineCharacterCount(const char* piece, std::size_t length)
{
    if (!piece || length == 0) return 0;
    std::uint32_t count = static_cast<std::uint32_t>(length);
    // "ab" and "ab " both count 3: the first gets one added for its missing final blank.
    if (piece[length - 1] != ' ') ++count;
    for (std::size_t i = 0; i < length; ++i) {
        if (piece[i] == '\\') {
            --count;  // starts an escape; the escaped character (a backslash too) counts
            ++i;
        }
    }
    return count;
}

void CharacterIndexCounter::textGiven(const char* piece, std::size_t length)
{
    charsInEngine_ += engineCharacterCount(piece, length);
}

int CharacterIndexCounter::queueIndex(std::uint32_t handle, const GiveMarkFn& give)
{
    int result = 0;
    if (charsInEngine_ == 0) {
        result = give ? give(handle) : 0;
    } else if (!marks_.add(handle, charsInEngine_ - static_cast<std::uint32_t>(charsAtLastIndex_))) {
        result = -2;
    }
    charsAtLastIndex_ = static_cast<std::int32_t>(charsInEngine_);
    return result;
}

int CharacterIndexCounter::consumed(std::uint32_t n, const GiveMarkFn& give)
{
    if (n > charsInEngine_) n = charsInEngine_;
    charsInEngine_ -= n;
    charsAtLastIndex_ -= static_cast<std::int32_t>(n);
    // Consumption that passes the last mark would make this negative.
    if (charsAtLastIndex_ < 0) charsAtLastIndex_ = 0;
    int refusals = 0;
    while (!marks_.isEmpty()) {
        n -= marks_.consume(n);
        // Asked before n is tested, so marks with nothing left to wait for are given even when n
        // has reached 0. With marks of 3 and 4 and n = 5, the first is given and the second keeps
        // 2.
        if (marks_.headDue()) {
            const std::uint32_t handle = marks_.pop();
            if (give && give(handle) != 0) ++refusals;
            continue;
        }
        if (n == 0) break;
    }
    return refusals;
}

void CharacterIndexCounter::clear()
{
    marks_.clear();
    charsInEngine_ = 0;
    charsAtLastIndex_ = 0;
}
