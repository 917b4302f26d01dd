// UserWordDict: skip list operations and the dictionary file, read byte by byte with every length and link
// checked against the data.
#include "user_word_dict.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "rom_trace.h"

// Keeps words and their pronunciations in a skip list ordered by key bytes, and moves that list to
// and from a file. Insert, find and remove share one descent: from the header at level_ down to
// level 0, with findPredecessor moving right on each level. The header is a node without a word,
// yet count_ includes it, so a count of 1 means an empty dictionary. Saving turns links into
// positions in level-0 order; loading builds separate nodes, checks them, then swaps them in. The
// cursor iter_ is shared by first and next, and has to be cleared when its node goes away.
bool RomString::set(const char* bytes, std::int32_t n)
{
    // The old text is freed before the copy starts, so bytes must not point into this string's own
    // text; the assignment operator tests for self-assignment for that reason.
    text_.reset();
    length_ = 0;
    if (n < 1 || bytes == nullptr) return true;
    std::int32_t copied = 0;
    while (copied < n && bytes[copied] != 0) ++copied;
    // Four bytes a, b, NUL, c give a copied count of 2. With a NUL in front the count is 0, and
    // the text stays null to match the zero length.
    if (copied == 0) return true;
    text_.reset(new (std::nothrow) char[copied + 1]);
    if (!text_) return false;
    std::memcpy(text_.get(), bytes, copied);
    text_[copied] = 0;
    length_ = copied;
    return true;
}

// Orders by bytes over the shorter length, then puts the shorter string first, so "ab" comes
// before "abc". An empty string has null text, which is why strncmp is skipped when n is 0.
bool RomString::less(const RomString& o) const
{
    std::int32_t n = length_ < o.length_ ? length_ : o.length_;
    int c = n > 0 ? std::strncmp(text_.get(), o.text_.get(), n) : 0;
    if (c != 0) return c < 0;
    return length_ < o.length_;
}

bool RomString::equals(const RomString& o) const
{
    return length_ == o.length_ && (length_ < 1 || std::memcmp(text_.get(), o.text_.get(), length_) == 0);
}

namespace {

// The trailing parentheses on the array zero the links, so a new node ends every chain it is on
// until it is linked. A node whose top level is 2 needs levels = 3.
UserWordNode* newNode(int levels)
{
    auto* n = new (std::nothrow) UserWordNode();
    if (n == nullptr) return nullptr;
    n->links.reset(new (std::nothrow) UserWordNode*[levels]());
    if (!n->links) {
        delete n;
        return nullptr;
    }
    n->levelCount = levels;
    return n;
}

// Little-endian writer and checked reader of the file's fields.
void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putString(std::string& out, const RomString& s)
{
    putU32(out, static_cast<std::uint32_t>(s.length()));
    if (s.length() > 0) out.append(s.text(), static_cast<std::size_t>(s.length()));
}

// pos never passes the end of data, so data.size() - pos cannot wrap. Once ok is false it stays
// false, which lets a caller read several fields and test it once.
struct Reader {
    const std::string& data;
    std::size_t pos = 0;
    bool ok = true;
    std::uint32_t u32()
    {
        if (data.size() - pos < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        // The cast to unsigned char stops bytes from 0x80 up from being sign-extended over the
        // higher bits. Bytes 2C 01 00 00 give 300.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[pos + i])) << (8 * i);
        pos += 4;
        return v;
    }
    bool string(RomString* s)
    {
        auto n = static_cast<std::int32_t>(u32());
        if (!ok) return false;
        // A length below 1 stands for an empty string and has no bytes after it, so just the four
        // length bytes are consumed.
        if (n < 1) return s->set(nullptr, 0);
        if (data.size() - pos < static_cast<std::size_t>(n)) return ok = false;
        // A stored text holds no NUL; one that does is no file of ours.
        if (std::memchr(data.data() + pos, 0, static_cast<std::size_t>(n)) != nullptr) return ok = false;
        if (!s->set(data.data() + pos, n)) return ok = false;
        pos += static_cast<std::size_t>(n);
        return true;
    }
};

}  // namespace

UserWordDict::UserWordDict() : random_(static_cast<std::uint32_t>(std::time(nullptr)))
{
    // Thirty random bits hold fifteen draws of two bits each, which is what drawsLeft_ counts.
    bits_ = static_cast<std::int32_t>(random_() & 0x3FFFFFFF);
    drawsLeft_ = 15;
    // The header gets a link for every possible level, so a descent can start from it at whatever
    // level_ is. If the allocation fails, header_ is null and the other methods test for that.
    header_ = newNode(kMaxLevel + 1);
}

UserWordDict::~UserWordDict() { destroyNodes(); }

// Level 0 links every node, so following it frees the whole list. The next pointer is read before
// the delete because the links go with the node. The count, level and cursor are left for the
// caller to reset.
void UserWordDict::destroyNodes()
{
    UserWordNode* n = header_;
    while (n != nullptr) {
        UserWordNode* next = n->links ? n->links[0] : nullptr;
        delete n;
        n = next;
    }
    header_ = nullptr;
}

// Each two-bit draw is zero one time in four, and each zero raises the level by one. With bits_ at
// 16 the draws are 0, 0 and 1, so the level is 2.
int UserWordDict::randomLevel()
{
    int level = 0;
    for (;;) {
        int b = bits_ & 3;
        bits_ >>= 2;
        // The refill comes as soon as the fifteenth draw is taken; b already holds that draw.
        // Without it the used-up bits would read as zeros and the loop would go on raising the
        // level.
        if (--drawsLeft_ == 0) {
            bits_ = static_cast<std::int32_t>(random_() & 0x3FFFFFFF);
            drawsLeft_ = 15;
        }
        if (b != 0) break;
        ++level;
    }
    return level > kMaxLevel ? kMaxLevel : level;
}

UserWordNode* UserWordDict::findPredecessor(UserWordNode* from, int level, const RomString& key) const
{
    while (from->links[level] != nullptr && from->links[level]->key.less(key)) from = from->links[level];
    return from;
}

int UserWordDict::insert(const RomString& key, const RomTriple& value)
{
    if (!header_) return -1;
    UserWordNode* update[kMaxLevel + 1];
    UserWordNode* x = header_;
    // Each level starts from the node reached on the level above, and update[i] keeps the last
    // node before the key on level i. The node after update[0] is then the first whose key is not
    // less than the key sought.
    for (int i = level_; i >= 0; --i) update[i] = x = findPredecessor(x, i, key);
    UserWordNode* at = x->links[0];
    if (at != nullptr && at->key.equals(key)) {
        at->value = value;
        return 0;
    }
    int level = randomLevel();
    if (level > level_) {
        // The list grows by at most one level per insert: with level_ at 2, a draw of 5 becomes 3.
        // The header is the predecessor on the added level, since no node reaches it yet.
        level = level_ + 1;
        if (level > kMaxLevel) level = kMaxLevel;
        for (int i = level_ + 1; i <= level; ++i) update[i] = header_;
        level_ = level;
    }
    UserWordNode* n = newNode(level + 1);
    if (n == nullptr) return -1;
    n->key = key;
    n->value = value;
    for (int i = level; i >= 0; --i) {
        // The new node takes over the old successor before the predecessor is pointed at it; the
        // other order would link the node to itself.
        n->links[i] = update[i]->links[i];
        update[i]->links[i] = n;
    }
    ++count_;
    return 0;
}

// Tests for a match on every level, so a tall node is found before level 0 is reached. The result
// points into the node and is valid until that node is removed or the list is replaced.
const RomTriple* UserWordDict::find(const RomString& key)
{
    if (!header_) return nullptr;
    UserWordNode* x = header_;
    for (int i = level_; i >= 0; --i) {
        x = findPredecessor(x, i, key);
        if (x->links[i] != nullptr && x->links[i]->key.equals(key)) return &x->links[i]->value;
    }
    return nullptr;
}

int UserWordDict::remove(const RomString& key)
{
    if (!header_) return 0;
    UserWordNode* update[kMaxLevel + 1];
    UserWordNode* x = header_;
    for (int i = level_; i >= 0; --i) update[i] = x = findPredecessor(x, i, key);
    UserWordNode* n = x->links[0];
    if (n == nullptr || !n->key.equals(key)) return 0;
    // Both bounds matter: update was filled up to level_ only, and n->links ends at n->levelCount.
    for (int i = 0; i <= level_ && i < n->levelCount; ++i) {
        if (update[i]->links[i] == n) update[i]->links[i] = n->links[i];
    }
    // A walk standing on the removed node ends here, because next would otherwise read links from
    // freed memory.
    if (iter_ == n) iter_ = nullptr;
    delete n;
    --count_;
    while (level_ > 0 && header_->links[level_] == nullptr) --level_;
    return -1;
}

int UserWordDict::first(const RomString** key, const RomTriple** value)
{
    // The cursor is parked on the header, whose level-0 link is the first word, so next needs no
    // special case for the start.
    iter_ = header_;
    return next(key, value);
}

int UserWordDict::next(const RomString** key, const RomTriple** value)
{
    if (iter_ == nullptr || iter_->links[0] == nullptr) {
        // Clearing the cursor makes further calls return 0 until first is called again. The
        // caller's key and value pointers are left untouched.
        iter_ = nullptr;
        return 0;
    }
    iter_ = iter_->links[0];
    *key = &iter_->key;
    *value = &iter_->value;
    return -1;
}

int UserWordDict::save(const char* path)
{
    if (!header_ || path == nullptr) return -2;
    std::string out;
    int result = count_ <= 1 ? 0 : count_;
    try {
        putU32(out, static_cast<std::uint32_t>(count_));
        putU32(out, static_cast<std::uint32_t>(level_));
        if (count_ > 1) {
            // Position of every node in level-0 order, the header being 0.
            std::vector<const UserWordNode*> order;
            for (const UserWordNode* n = header_; n != nullptr; n = n->links[0]) order.push_back(n);
            auto position = [&](const UserWordNode* target) -> std::uint32_t {
                // No link leads back to the header, so position 0 is free to mean the end of a
                // chain.
                if (target == nullptr) return 0;
                std::size_t lo = 0, hi = order.size();
                // Nodes are in key order after the header: bisect by key, then confirm.
                while (lo + 1 < hi) {
                    std::size_t mid = (lo + hi) / 2;
                    if (order[mid] == target) return static_cast<std::uint32_t>(mid);
                    if (target->key.less(order[mid]->key)) {
                        hi = mid;
                    } else {
                        lo = mid + 1;
                    }
                }
                // The bisection can stop with one candidate left untested. Among 4 nodes with the
                // target at 3, mid is 2, lo becomes 3 and the loop ends; this scan then finds it.
                for (std::size_t i = 0; i < order.size(); ++i) {
                    if (order[i] == target) return static_cast<std::uint32_t>(i);
                }
                return 0;
            };
            for (const UserWordNode* n : order) {
                putString(out, n->key);
                putString(out, n->value.first);
                putString(out, n->value.second);
                putString(out, n->value.third);
                putU32(out, n->value.value);
                putU32(out, static_cast<std::uint32_t>(n->levelCount));
                for (int i = 0; i < n->levelCount; ++i) putU32(out, position(n->links[i]));
            }
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::string temp = std::string(path) + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "w+b");
    if (f == nullptr) return -2;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose writes out what is still buffered, so its result counts as part of the write. It
    // stands first in the condition so the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path) != 0) {
        std::remove(temp.c_str());
        return -1;
    }
    tts::romanizer::romTrace("UserWordDict::save, nodes = %d", count_);
    return result;
}

int UserWordDict::load(const char* path)
{
    if (!header_ || path == nullptr) return -2;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return -2;
    std::string data;
    try {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        return -1;
    }
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) return -1;
    Reader in{data};
    auto count = static_cast<std::int32_t>(in.u32());
    if (!in.ok) return -1;
    if (count <= 1) {
        count_ = 1;  // a file of the header alone: only the stored count is taken
        return 0;
    }
    auto level = static_cast<std::int32_t>(in.u32());
    if (!in.ok || level < 0 || level > kMaxLevel) return -1;
    // Each record takes at least 24 bytes: a count beyond that is no file of ours.
    if (static_cast<std::size_t>(count) > (data.size() - in.pos) / 24) return -1;
    std::vector<UserWordNode*> nodes;
    std::vector<std::vector<std::uint32_t>> links;
    // Until the swap at the end, the new nodes belong to this vector alone, so every failed check
    // has to leave through here to free them.
    auto fail = [&]() {
        for (UserWordNode* n : nodes) delete n;
        return -1;
    };
    try {
        // Reserving up front means the push_back of a new node cannot throw, which would lose the
        // node before the vector owned it.
        nodes.reserve(static_cast<std::size_t>(count));
        links.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            RomString key;
            RomTriple value;
            if (!in.string(&key) || !in.string(&value.first) || !in.string(&value.second) || !in.string(&value.third))
                return fail();
            value.value = in.u32();
            auto levels = static_cast<std::int32_t>(in.u32());
            if (!in.ok || levels < 1 || levels > kMaxLevel + 1) return fail();
            if (i == 0 && (levels != kMaxLevel + 1 || key.length() > 0)) return fail();
            // The first word has just the header before it and is not compared. From the second
            // word on, a key equal to or below its predecessor is refused, since searches depend
            // on the order.
            if (i > 0 && !nodes.back()->key.less(key) && i > 1) return fail();  // keys strictly ascending
            std::vector<std::uint32_t> l(static_cast<std::size_t>(levels));
            for (auto& p : l) {
                p = in.u32();
                if (!in.ok || p >= static_cast<std::uint32_t>(count)) return fail();
            }
            UserWordNode* n = newNode(levels);
            if (n == nullptr) return fail();
            n->key = key;
            n->value = value;
            nodes.push_back(n);
            links.push_back(std::move(l));
        }
    } catch (const std::bad_alloc&) {
        return fail();
    }
    // The list level covers every node's top level; every link names the next node of that level in key
    // order, as a saved list does.
    for (std::int32_t p = 1; p < count; ++p) {
        if (nodes[p]->levelCount - 1 > level) return fail();
    }
    // (links checked below)
    for (std::int32_t p = 0; p < count; ++p) {
        for (std::int32_t lv = 0; lv < nodes[p]->levelCount; ++lv) {
            // The expected link is the next node tall enough for this level, or 0 if there is
            // none. With level counts 17, 1 and 2, the header must link to 1 on level 0 and to 2
            // on level 1, and to 0 above that.
            std::uint32_t want = 0;
            for (std::int32_t q = p + 1; q < count; ++q) {
                if (nodes[q]->levelCount > lv) {
                    want = static_cast<std::uint32_t>(q);
                    break;
                }
            }
            if (links[p][lv] != want) return fail();
            nodes[p]->links[lv] = want ? nodes[want] : nullptr;
        }
    }
    // Nothing from here on can fail, so the old list can go. Pointers obtained earlier from find,
    // first or next end with it.
    destroyNodes();
    header_ = nodes[0];
    count_ = count;
    level_ = level;
    iter_ = nullptr;
    return count;
}
