// Reading the data folder: one item per file, bad files skipped with their reason, object ids from UIDs.
#include "item_store.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "ce/data_folder.h"
#include "ical_reader.h"
#include "vcard_reader.h"

namespace ce::pim {

namespace {

// 4194304 bytes. A file of exactly this size is still read.
constexpr long long kMaxFileBytes = 4 * 1024 * 1024;

struct FolderKind {
    const char* folder;
    const char* extension;
    PimKind kind;
};
// This is also the order of the scan, and so of giving out ids: if a calendar item and a contact
// hash alike, the calendar item keeps the hash and the contact gets the next free id.
const FolderKind kFolders[] = {
    {"Calendar", ".ics", PimKind::Appointment},
    {"Tasks", ".ics", PimKind::Task},
    {"Contacts", ".vcf", PimKind::Contact},
};

// What one file gave when last read, with the size and time it had then. A file that could not be
// read is kept with an empty list, so it is not tried again until it changes.
struct CachedFile {
    long long size = -1;
    long long mtimeNs = -1;
    std::vector<std::shared_ptr<ItemRecord>> items;  // every item the file holds; none when it could not be read
};

// The store's single cache. Everything in it is read and written under `lock`, which storeSnapshot
// holds from start to end.
struct StoreState {
    std::mutex lock;
    std::string folder;
    std::map<std::string, CachedFile> files;  // by host path
    std::shared_ptr<const Snapshot> last;
    std::vector<std::pair<std::string, long long>> lastKey;  // what `last` was built from
};

StoreState& state()
{
    static StoreState s;
    return s;
}

// `ext` must be lower case, as only the file's side is folded: "Trip.ICS" matches ".ics". Hidden
// files, and names that are nothing but the extension, do not match.
bool hasExtension(const std::string& name, const char* ext)
{
    std::size_t n = std::char_traits<char>::length(ext);
    if (name.size() <= n || name[0] == '.') return false;
    std::string tail = name.substr(name.size() - n);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ext;
}

// A folder that is missing or cannot be opened counts as empty.
std::vector<std::string> listFolder(const std::string& path, const char* ext)
{
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (hasExtension(name, ext)) names.push_back(name);
    }
    closedir(d);
    // readdir promises no order. Sorting makes the order of items, and which of two equal UIDs
    // wins, the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// The items of one file: every card of a vCard file (address books are often exported as one file), the
// calendar item of an iCalendar file. Bad files and bad cards are logged and passed over.
std::vector<std::shared_ptr<ItemRecord>> readItems(const std::string& path, const std::string& shown, PimKind kind,
                                                   long long size)
{
    std::vector<std::shared_ptr<ItemRecord>> items;
    if (size > kMaxFileBytes) {
        pimLog("skipped " + shown + ": larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return items;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        pimLog("skipped " + shown + ": cannot be opened");
        return items;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // vdir names a file after its item's UID; further cards of a file without a UID get the file name and
    // their place in it.
    std::size_t slash = shown.rfind('/');
    // "Calendar/trip.ics" gives the name "trip.ics" and the stem "trip".
    std::string name = shown.substr(slash + 1);
    const std::string stem = name.substr(0, name.rfind('.'));
    auto finish = [&](std::shared_ptr<ItemRecord> item, std::size_t index) {
        item->file = shown;
        // The first card takes the bare stem; the third one of "friends.vcf" becomes "friends#3".
        // Without a UID of its own an item's id thus depends on the file name and its place there.
        if (item->uid.empty()) item->uid = index == 0 ? stem : stem + "#" + std::to_string(index + 1);
        items.push_back(std::move(item));
    };
    std::string error;
    if (kind == PimKind::Contact) {
        std::vector<std::string> errors;
        std::vector<VcardCard> cards = vcardParseAll(text.str(), errors);
        for (const std::string& e : errors) pimLog("skipped " + shown + ": " + e);
        // The index counts cards that fail to convert as well, so a bad card does not shift the
        // names of those behind it.
        for (std::size_t i = 0; i < cards.size(); ++i) {
            auto item = std::make_shared<ItemRecord>();
            if (!vcardToContact(cards[i], *item, error)) {
                pimLog("skipped " + shown + (cards.size() > 1 ? " card " + std::to_string(i + 1) : "") + ": " + error);
                continue;
            }
            finish(std::move(item), i);
        }
        return items;
    }
    auto item = std::make_shared<ItemRecord>();
    if (!icalParse(text.str(), kind, *item, error)) {
        pimLog("skipped " + shown + ": " + error);
        return items;
    }
    finish(std::move(item), 0);
    return items;
}

}  // namespace

// A linear search over all three kinds; null when no item has the id. Occurrences made from a
// series are not in a snapshot, so their id leads to the series' item.
ItemPtr Snapshot::find(CEOID oid) const
{
    for (const auto& list : items) {
        for (const auto& item : list) {
            if (item->oid == oid) return item;
        }
    }
    return nullptr;
}

// Each byte is XORed in and the result multiplied, wrapping at 32 bits: "a" gives 0xE40C292C. The
// same UID gives the same value in every run, so an id lasts as long as no collision moves it.
CEOID oidOfUid(const std::string& uid)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : uid) {
        h ^= c;
        h *= 16777619u;
    }
    return h == 0 ? 1 : h;
}

// Scans the folders, returns the previous snapshot if nothing changed, and otherwise reads the new
// or changed files and builds a fresh one. Callers may keep an old snapshot as long as they like;
// it is replaced, not altered in its lists.
std::shared_ptr<const Snapshot> storeSnapshot()
{
    StoreState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::string folder = ceDataFolder();
    // Paths of another folder say nothing about this one, so the whole cache goes.
    if (folder != s.folder) {
        s.files.clear();
        s.last.reset();
        s.folder = folder;
    }
    // What the folders hold now: every file with its size and time.
    struct Found {
        std::string path, shown;
        PimKind kind;
        long long size, mtimeNs;
    };
    std::vector<Found> found;
    std::vector<std::pair<std::string, long long>> key;
    for (const auto& f : kFolders) {
        std::string dir = folder + "/" + f.folder;
        for (const auto& name : listFolder(dir, f.extension)) {
            std::string path = dir + "/" + name;
            struct stat st;
            // A file that vanished since the listing, or a directory named like an item, is passed
            // over without a log line.
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            long long ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
            found.push_back({path, std::string(f.folder) + "/" + name, f.kind, static_cast<long long>(st.st_size), ns});
            key.emplace_back(path, ns ^ (static_cast<long long>(st.st_size) << 20));
        }
    }
    // Additions, removals and renames change the list of paths, and edits change the value beside
    // a path.
    if (s.last && key == s.lastKey) return s.last;

    // Built anew from what was found, so entries of deleted files drop out.
    std::map<std::string, CachedFile> files;
    for (const auto& f : found) {
        auto old = s.files.find(f.path);
        if (old != s.files.end() && old->second.size == f.size && old->second.mtimeNs == f.mtimeNs) {
            files[f.path] = old->second;
        } else {
            files[f.path] = CachedFile{f.size, f.mtimeNs, readItems(f.path, f.shown, f.kind, f.size)};
        }
    }
    s.files = std::move(files);

    auto snap = std::make_shared<Snapshot>();
    std::set<CEOID> used;
    // UIDs must be unique within one kind only; an event and a contact may share one and then get
    // different ids.
    std::set<std::string> uids[3];
    for (const auto& f : found) {
        const auto& cached = s.files[f.path];
        // PimKind counts from 1, the arrays from 0.
        int k = static_cast<int>(f.kind) - 1;
        for (const auto& read : cached.items) {
            // The first file in scan order keeps the UID. This check runs on every rebuild, so the
            // line is logged again whenever any file changes.
            if (!uids[k].insert(read->uid).second) {
                pimLog("skipped " + f.shown + ": another item has the UID " + read->uid);
                continue;
            }
            // On a collision the id moves up to the next free one, stepping over 0 if it wraps.
            // With the hash 500 taken, the item gets 501.
            CEOID oid = oidOfUid(read->uid);
            while (used.count(oid) || oid == 0) ++oid;
            used.insert(oid);
            // The id goes on a copy. The cached record stays without one, and records in earlier
            // snapshots keep theirs even if a new file shifts the numbering.
            auto item = std::make_shared<ItemRecord>(*read);
            item->oid = oid;
            if (item->series) item->series->setIdentity(oid, item->file);
            snap->items[k].push_back(std::move(item));
        }
    }
    s.last = snap;
    s.lastKey = std::move(key);
    return snap;
}

}  // namespace ce::pim
