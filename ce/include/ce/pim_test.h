// Test-only controls of the personal-information store: the store's log. The system never calls these.
#pragma once

#include <string>
#include <vector>

// The store's log lines, oldest first (the last 1000): "skipped <folder>/<file>: <reason>" for a file that
// could not be read, "display <kind> <oid> <title>" when an item is shown and "closed <kind> <oid>" when its
// window goes.
std::vector<std::string> cePimTestLog();
void cePimTestClearLog();
