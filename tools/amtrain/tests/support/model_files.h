// Model files in the trainer's tests: whole files read and written as bytes, and a data folder in which the
// recogniser's baseform service runs with a shipped model.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "am_model.h"
#include "tone_model.h"

namespace amtrain_test {

inline amtrain::Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return amtrain::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const amtrain::Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A new folder holding the model's engine collection and the tone model's vocabulary set renamed to the
// model's name (same length): the baseform service needs a registered set, and the set's labels 0 to 4 exist
// in every model. `folder` stays empty when the model cannot be read; the folder is removed with the object.
struct BaseformDataFolder {
    std::string folder;
    BaseformDataFolder(const std::string& engineFile, const std::string& modelName)
    {
        const amtrain::Bytes engine = readBytes(engineFile);
        if (engine.size() < 1000) return;
        char dir[] = "/tmp/amtrain-test-XXXXXX";
        if (mkdtemp(dir) == nullptr) return;
        folder = dir;
        amtrain::Bytes vocabs = tonemodel::vocabularyCollection();
        const std::string from = tonemodel::kModelName;
        for (std::size_t i = 0; i + from.size() <= vocabs.size(); ++i) {
            if (std::equal(from.begin(), from.end(), vocabs.begin() + static_cast<std::ptrdiff_t>(i))) {
                std::copy(modelName.begin(), modelName.end(), vocabs.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        writeBytes(folder + "/engdata.bin", engine);
        writeBytes(folder + "/vocabs.bin", vocabs);
        writeBytes(folder + "/audprmts.bin", tonemodel::promptCollection());
    }
    BaseformDataFolder(const BaseformDataFolder&) = delete;
    BaseformDataFolder& operator=(const BaseformDataFolder&) = delete;
    ~BaseformDataFolder()
    {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

}  // namespace amtrain_test
