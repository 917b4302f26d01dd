// Fuzz target: registry files through the registry stand-in: open a key, read values, write one.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "ce/registry.h"
#include "fuzz_files.h"

// Writes the input to a scratch registry file named by CE_REGISTRY, then for the keys that open
// reads values and writes a text and a binary one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) return 0;
    const std::string path = qxfuzz::writeScratch("registry.txt", data, size);
    // Set in the first run only; the path stays valid because the scratch folder is made once per
    // process.
    static const bool set = ::setenv("CE_REGISTRY", path.c_str(), 1) == 0;
    (void)set;
    for (const char16_t* keyName : {u"Software\\Demo", u"Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6", u""}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, 0, &key) != ERROR_SUCCESS) continue;
        for (const char16_t* name : {u"Mode", u"N", u"B", u""}) {
            BYTE buf[64];
            DWORD bytes = sizeof buf, type = 0;
            RegQueryValueExW(key, name, nullptr, &type, buf, &bytes);
            // Asks again with a null buffer and size 0, so no room for data.
            bytes = 0;
            RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
        }
        // Holds a backslash, a quote and a line feed; sizeof counts the terminating zero too.
        const char16_t text[] = u"fuzz\\\"\n";
        RegSetValueExW(key, u"Mode", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
        const BYTE bin[] = {0, 1, 0xFF};
        RegSetValueExW(key, u"B", 0, REG_BINARY, bin, sizeof bin);
        RegCloseKey(key);
    }
    return 0;
}
