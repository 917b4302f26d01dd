// Running the rulecheck tool from its tests and reading its stream dump.
#pragma once

#include <string>

#include "test_support/tool_run.h"

namespace rulecheck_test {

// rulecheck run with `args`, its standard output and error together.
inline tooltest::Result run(const std::string& args)
{
    return tooltest::runCommand(std::string(RULECHECK_BIN) + " " + args + " 2>&1");
}

// The line of the dump that starts with `prefix`, "" when there is none.
inline std::string line(const std::string& out, const std::string& prefix)
{
    const std::size_t at = out.find("\n" + prefix);
    if (at == std::string::npos) return "";
    const std::size_t end = out.find('\n', at + 1);
    return out.substr(at + 1, end - at - 1);
}

}  // namespace rulecheck_test
