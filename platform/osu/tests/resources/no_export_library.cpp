// A library for the tests that has exports but no "LoadString".
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint32_t GetVersionNumber() { return 3; }
