// Recording doubles of the rule-module procedures: each logs its name and returns the result set for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace frametest {

// Names of the procedures called since the last reset, in call order.
std::vector<std::string>& ruleCalls();
// Result of a procedure's double (0 unless set); cleared with the log.
void setRuleResult(const std::string& name, int result);
// Runs `action` inside the double of `name`, before it returns (for doubles that change the state).
void setRuleAction(const std::string& name, std::function<void()> action);
void resetRuleDoubles();

}  // namespace frametest
