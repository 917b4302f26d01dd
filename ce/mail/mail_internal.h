// Private model of the mail store: Maildir folders, parsed and composed messages, entry ids, property
// buffers and the send command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/mapi.h"

namespace ce::mail {

// ---- Maildir -------------------------------------------------------------------------------------------

inline constexpr const char* kFolders[] = {"Inbox", "Outbox", "Drafts"};

// One message file: its folder's path and the unique part of its name (before ":2,").
struct MessageRef {
    std::string store;
    std::string folder;  // Inbox, Outbox or Drafts
    std::string unique;
};

std::string mailRoot();  // $CE_DATA/Mail
std::string folderPath(const std::string& store, const std::string& folder);
bool validStoreName(std::string_view name);
bool validFolder(std::string_view name);
// The stores: every folder of Mail/ and the current service's store, sorted; the default store's name.
std::vector<std::string> storeNames();
std::string defaultStore();  // "" when there is none
std::string currentService();

struct MessageFile {
    std::string path;
    std::string unique;
    std::string flags;  // the letters after ":2," (sorted)
    bool inNew = false;
    long long mtime = 0;  // seconds since 1970
    // When the message was delivered: the seconds a Maildir name starts with ("1015977600.M1P1Q1.host"), which
    // a copy of the folder keeps; the file's time for a name that does not start so.
    long long delivered = 0;
};
// The folder's messages in name order, without those flagged trashed (T).
std::vector<MessageFile> listFolder(const std::string& store, const std::string& folder);
std::optional<MessageFile> findMessage(const MessageRef& ref);
std::string newUnique();
// Writes `bytes` as the message `unique` of the folder with `flags` (into cur/, or new/ without flags),
// atomically through a new file of tmp/ (mode 0600, on disk before the rename, the folder after it); removes
// an older file of the same message. Nothing is written through a symbolic link in the mail folders. False
// when a file cannot be written.
bool writeMessage(const std::string& store, const std::string& folder, const std::string& unique,
                  const std::string& bytes, const std::string& flags, bool intoNew);
// Renames the file to carry `flags` in cur/ (from new/ or cur/), not through a symbolic link.
bool setFlags(const MessageFile& file, const std::string& store, const std::string& folder, const std::string& flags);
bool readFile(const std::string& path, std::string& bytes);

// Messages are read in pieces and never beyond a cap: the header section alone (for the folder's tables) up to
// kMaxHeaderBytes, the whole message up to kMaxMessageReadBytes. A message beyond the cap is read in part:
// its text and the attachments before the cap are there, the file itself is never changed through the part.
inline constexpr std::size_t kMaxHeaderBytes = std::size_t(1) << 20;
inline constexpr std::size_t kMaxMessageReadBytes = std::size_t(16) << 20;
// A draft is the store's own (a reply with the user's recording, which may be long): it is read whole up to
// this size, since changing or sending it writes it again.
inline constexpr std::size_t kMaxDraftReadBytes = std::size_t(256) << 20;
enum class MessageRead { whole, part, failed };
// Reads the message file up to `limit` bytes, or its header section only (through its empty line, up to
// kMaxHeaderBytes) when `headerOnly`.
MessageRead readMessageFile(const std::string& path, bool headerOnly, std::string& bytes,
                            std::size_t limit = kMaxMessageReadBytes);
// Bytes read from message files by readMessageFile since the program started (work counted by the tests).
std::uint64_t messageBytesRead();

// ---- Entry ids -----------------------------------------------------------------------------------------

enum class EntryKind : char { Store = 'S', Folder = 'F', Message = 'M' };
std::string makeEntryId(EntryKind kind, const MessageRef& ref);
// False for bytes that are not an id of this store, or name a folder or store that cannot be one.
bool parseEntryId(const BYTE* bytes, ULONG size, EntryKind& kind, MessageRef& ref);

// ---- Messages ------------------------------------------------------------------------------------------

struct MailAddress {
    ULONG type = MAPI_TO;
    std::string name;
    std::string address;
};

struct MailAttachment {
    std::string filename;
    std::string data;  // decoded
};

struct ParsedMessage {
    std::string subject;
    std::string senderName;
    std::string senderAddress;
    std::vector<MailAddress> recipients;
    std::vector<MailAttachment> attachments;
    // UTF-8 text of the first plain-text part that is not an attachment, at any depth of the structure; without
    // one, the first HTML part's text. A part with a file name is an attachment.
    std::string body;
    bool mime = false;  // the message has a Content-Type header
    std::string messageId;  // without angle brackets; "" when the message has none
    std::string inReplyTo;  // the id it answers, without angle brackets
    std::string references;  // ids without angle brackets, separated by blanks
    std::optional<long long> date;
};

// The text an HTML body shows: tags, scripts and styles dropped, blocks and line breaks as line ends, runs of
// blanks as one blank, character references decoded (UTF-8 in and out).
std::string htmlToText(std::string_view html);
// False with `error` for bytes GMime reads as no message.
bool parseMessage(const std::string& bytes, ParsedMessage& message, std::string& error);
// The message as RFC 5322 text with CR LF line ends. `messageId` may be empty.
std::string composeMessage(const ParsedMessage& message, long long date, const std::string& messageId);
// CR LF line ends for every bare LF or CR.
std::string withCrLf(std::string_view bytes);

// ---- Sending -------------------------------------------------------------------------------------------

// The registry value `name` of the store's key, "" when missing.
std::u16string storeSetting(const std::string& store, const char16_t* name);
// Splits the command at blanks (double quotes group) and runs it with `input` on its standard input.
// Returns its exit status, or -1 when it could not be started (with `error` set).
int runCommand(const std::string& command, const std::string& input, std::string& error);

void mailLog(const std::string& line);
std::u16string utf16(std::string_view text);
std::string utf8(std::u16string_view text);

// ---- Property buffers ----------------------------------------------------------------------------------

// Builds arrays of property values in one block that MAPIFreeBuffer frees.
class PropBuilder {
public:
    void addLong(ULONG tag, LONG value);
    void addText(ULONG tag, const std::u16string& value);
    void addBinary(ULONG tag, const std::string& bytes);
    void addTime(ULONG tag, FILETIME value);
    void addMissing(ULONG tag);
    ULONG count() const { return static_cast<ULONG>(items_.size()); }
    bool anyMissing() const;
    SPropValue* build() const;  // null when out of memory

private:
    struct Item {
        ULONG tag = 0;
        LONG l = 0;
        std::u16string text;
        std::string bytes;
        FILETIME ft{};
    };
    std::vector<Item> items_;
};

FILETIME fileTimeFromUnix(long long seconds);

}  // namespace ce::mail
