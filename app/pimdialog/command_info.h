// The parsed annotation of a recognised phrase: "key:value" tokens separated by blanks, read into fixed
// fields that the command handlers dispatch on. Parsing never fails; what is missing keeps its default.
#pragma once

#include <cstdint>

#include "ce/clock.h"

class CCommandInfo {
public:
    // Output bits.
    static constexpr std::int32_t kOutputShow = 1;
    static constexpr std::int32_t kOutputRead = 2;

    explicit CCommandInfo(const char16_t* annotation);
    ~CCommandInfo();
    CCommandInfo(const CCommandInfo&) = delete;
    CCommandInfo& operator=(const CCommandInfo&) = delete;

    // Owned copy of the annotation; the text fields point into it and live as long as the object.
    char16_t* m_text = nullptr;
    const char16_t* m_command = nullptr;
    const char16_t* m_itemText = nullptr;
    const char16_t* m_name = nullptr;
    const char16_t* m_options = nullptr;
    std::int32_t m_item = 0;
    std::int32_t m_output = 0;
    std::int32_t m_value = 0;
    std::int32_t m_direction = 0;  // 0 up, 1 down, 2 left, 3 right
    std::int32_t m_count = 1;
    DATE m_date = 0.0;
};
