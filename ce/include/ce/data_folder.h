// The data folder of the stand-in's stores: the personal-information folders (Contacts/, Calendar/,
// Tasks/) and the mail stores (Mail/<store name>/).
#pragma once

#include <cstdlib>
#include <string>

// CE_DATA, or "$HOME/.quintara/data" ("./.quintara/data" without HOME) when it is not set; never ends
// with a slash.
inline std::string ceDataFolder()
{
    const char* v = std::getenv("CE_DATA");
    std::string folder;
    if (v && *v) {
        folder = v;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string((home && *home) ? home : ".") + "/.quintara/data";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
