// UserWordDict: the host's words with their pronunciations, a skip list ordered by key, saved to and loaded
// from a file in which every link is the position of the node it points to.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

// A counted string: text is null exactly when length is below 1; otherwise it holds length bytes and a NUL.
class RomString {
public:
    RomString() = default;
    RomString(const char* bytes, std::int32_t n) { set(bytes, n); }
    RomString(const RomString& o) { set(o.text_.get(), o.length_); }
    RomString& operator=(const RomString& o)
    {
        if (this != &o) set(o.text_.get(), o.length_);
        return *this;
    }
    virtual ~RomString() = default;

    // Copies n bytes, stopping at a NUL among them (the length records what was copied); false when the copy
    // cannot be allocated (the string is then empty).
    bool set(const char* bytes, std::int32_t n);
    bool less(const RomString& o) const;
    bool equals(const RomString& o) const;
    const char* text() const { return text_.get(); }
    std::int32_t length() const { return length_; }

private:
    std::unique_ptr<char[]> text_;
    std::int32_t length_ = 0;
};

// The value of an entry: three texts and a 32-bit attribute.
struct RomTriple {
    RomString first, second, third;
    std::uint32_t value = 1;
    std::int32_t valid = 1;
    void clear() { first = second = third = RomString(); }
};

struct UserWordNode {
    RomString key;
    RomTriple value;
    std::int32_t levelCount = 0;
    std::unique_ptr<UserWordNode*[]> links;
};

class UserWordDict {
public:
    static constexpr int kMaxLevel = 16;

    UserWordDict();
    virtual ~UserWordDict();
    UserWordDict(const UserWordDict&) = delete;
    UserWordDict& operator=(const UserWordDict&) = delete;

    bool usable() const { return header_ != nullptr; }
    // 0, or -1 when a node cannot be allocated. An equal key gets the new value.
    int insert(const RomString& key, const RomTriple& value);
    const RomTriple* find(const RomString& key);
    // -1 removed, 0 not there.
    int remove(const RomString& key);
    // -1 with the node's key and value, 0 after the last.
    int first(const RomString** key, const RomTriple** value);
    int next(const RomString** key, const RomTriple** value);
    // The node count (2 or more), 0 for a dictionary without words, -1 out of memory or a write failure, -2 when
    // the file cannot be opened. The file is written beside the old one and renamed over it, so a failure
    // leaves the old file as it was.
    int save(const char* path);
    // The node count, 0 for a file without words, -1 for a file that is not a well-formed dictionary or
    // cannot be read into memory (the dictionary is then unchanged), -2 when it cannot be opened.
    int load(const char* path);

    std::int32_t nodeCount() const { return count_; }
    std::int32_t level() const { return level_; }

private:
    int randomLevel();
    UserWordNode* findPredecessor(UserWordNode* from, int level, const RomString& key) const;
    void destroyNodes();

    std::int32_t count_ = 1;
    UserWordNode* header_ = nullptr;
    UserWordNode* iter_ = nullptr;
    std::int32_t level_ = 0;
    std::int32_t drawsLeft_ = 0;
    std::int32_t bits_ = 0;
    std::minstd_rand random_;
};
