// Settings of the stand-in itself, read from CE_ environment variables on every use (tests change them).
#pragma once

#include <string>

namespace ce::sys {

// CE_ROOT: the host folder that stands for the device's file-system root. Default "$HOME/.quintara/root"
// ("./.quintara/root" without HOME). Never ends with a slash (the host root "/" gives "").
std::string rootFolder();
// CE_REGISTRY: the registry text file. Default "$HOME/.quintara/registry.txt".
std::string registryFile();

}  // namespace ce::sys
