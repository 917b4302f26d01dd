// Private parts of the file area shared by the file and the file-mapping code.
#pragma once

#include <string>

#include "system_objects.h"

namespace ce::sys {

// An open host file. `fd` is open for the object's whole life.
struct FileObject : ce::kernel::Object {
    FileObject() : Object(kFileKind) {}
    ~FileObject() override;
    int fd = -1;
    bool readable = false;
    bool writable = false;
};

// The last-error number for a failed host call on `hostPathName`.
DWORD errnoToError(int err, const std::string& hostPathName);

}  // namespace ce::sys
