// The items of the data folder's three folders, read with a cache per file, with their object ids.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pim_record.h"

namespace ce::pim {

// Every readable item of the data folder at one moment. items[k - 1] holds the items of PimKind k in
// order of file name; object ids are unique across all three.
struct Snapshot {
    std::vector<ItemPtr> items[3];
    const std::vector<ItemPtr>& of(PimKind kind) const { return items[static_cast<int>(kind) - 1]; }
    ItemPtr find(CEOID oid) const;
};

// The data folder as it is now. Files unchanged since the last call (same size and modification time) are
// not read again, so a bad file is logged once per version. Thread-safe.
std::shared_ptr<const Snapshot> storeSnapshot();

// The object id of a UID: a 32-bit FNV-1a hash, never 0.
CEOID oidOfUid(const std::string& uid);

}  // namespace ce::pim
