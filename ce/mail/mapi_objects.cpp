// The mail store's objects: session, message stores, folders, messages, attachments, tables and streams
// over the Maildir folders.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "ce/clock.h"
#include "mail_internal.h"
#include "ce/byte_order.h"

namespace ce::mail {

namespace {

// Presents the mail folders as reference-counted MAPI objects. After MAPIInitialize, MAPILogonEx
// gives a session; from there entry ids lead to stores, folders and messages, with openObject
// creating the object that fits the id. A message object works on a parsed copy of its file:
// changes to a draft rewrite the file, while other messages take only a change of the read flag.
// Tables and streams hold copies, and a writable stream hands its bytes back on its last release.
// Methods that touch message files share one lock.
std::atomic<int> initialized{0};

// Every file operation of the store runs under one lock.
std::recursive_mutex& storeLock()
{
    // Built at first use, which the language makes thread-safe. Being recursive, it can be taken
    // again by a thread that already holds it.
    static std::recursive_mutex m;
    return m;
}

// The count starts at 1, so the reference of a fresh object belongs to whoever receives it and no
// AddRef follows a new. The destructors are protected, which leaves Release as the way to destroy
// an object.
template<class Interface> class RefCounted : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Only IUnknown can be asked for; the typed interfaces come straight from the methods that
        // create the objects.
        if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override
    {
        // The count is kept in a local because the object may be gone when it is returned.
        std::uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<std::uint32_t> refs_{1};
};

// One property value of a row or an object.
struct Value {
    // Tells which one of the fields below holds the value; the others keep their defaults.
    ULONG type = PT_ERROR;
    LONG l = 0;
    std::u16string text;
    std::string bytes;
    FILETIME ft{};
};
using Props = std::map<ULONG, Value>;  // by property id

Value longValue(LONG l)
{
    Value v;
    v.type = PT_LONG;
    v.l = l;
    return v;
}
Value textValue(const std::u16string& t)
{
    Value v;
    v.type = PT_UNICODE;
    v.text = t;
    return v;
}
Value binaryValue(const std::string& b)
{
    Value v;
    v.type = PT_BINARY;
    v.bytes = b;
    return v;
}
Value timeValue(long long unixSeconds)
{
    Value v;
    v.type = PT_SYSTIME;
    v.ft = fileTimeFromUnix(unixSeconds);
    return v;
}

// A property is found by its id, but its type must match the tag as well. Asking for a text
// property under another type therefore counts as missing instead of being converted.
void put(PropBuilder& b, const Props& props, ULONG tag)
{
    auto it = props.find(PROP_ID(tag));
    if (it == props.end() || it->second.type != PROP_TYPE(tag)) {
        b.addMissing(tag);
        return;
    }
    const Value& v = it->second;
    switch (v.type) {
    case PT_LONG: b.addLong(tag, v.l); break;
    case PT_UNICODE: b.addText(tag, v.text); break;
    case PT_BINARY: b.addBinary(tag, v.bytes); break;
    case PT_SYSTIME: b.addTime(tag, v.ft); break;
    default: b.addMissing(tag);
    }
}

// With null tags it gives all properties in order of id; otherwise it goes through the tags in the
// caller's order. A missing property does not fail the call: the values are still handed out, with
// MAPI_W_ERRORS_RETURNED as a warning.
HRESULT answerProps(const Props& props, const SPropTagArray* tags, ULONG* count, SPropValue** values)
{
    if (!count || !values) return E_POINTER;
    *count = 0;
    *values = nullptr;
    PropBuilder b;
    if (tags) {
        for (ULONG i = 0; i < tags->cValues; ++i) put(b, props, tags->aulPropTag[i]);
    } else {
        for (const auto& [id, v] : props) put(b, props, PROP_TAG(v.type, id));
    }
    SPropValue* built = b.build();
    // The outputs were cleared above, so a failed build leaves the caller with a count of zero and
    // a null pointer.
    if (!built) return MAPI_E_NOT_ENOUGH_MEMORY;
    *count = b.count();
    *values = built;
    return b.anyMissing() ? MAPI_W_ERRORS_RETURNED : S_OK;
}

// The id is copied into malloc memory that belongs to the caller. The size is set only once the
// copy exists.
HRESULT giveEntryId(const std::string& id, ULONG* size, BYTE** out)
{
    if (!size || !out) return E_POINTER;
    *out = static_cast<BYTE*>(std::malloc(id.size()));
    if (!*out) return MAPI_E_NOT_ENOUGH_MEMORY;
    std::memcpy(*out, id.data(), id.size());
    *size = static_cast<ULONG>(id.size());
    return S_OK;
}

// ---- Streams and tables --------------------------------------------------------------------------------

class StreamImpl : public RefCounted<IStream> {
public:
    // A writable stream starts empty and hands its bytes to `commit` when released after a write.
    StreamImpl(std::string bytes, std::function<void(const std::string&)> commit)
        : bytes_(std::move(bytes)), commit_(std::move(commit))
    {}
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (!buffer && size) return E_POINTER;
        // at_ never passes the end, so the subtraction cannot wrap. With 10 bytes, at_ at 8 and 4
        // asked for, 2 are copied; at the end a read succeeds with 0 bytes.
        ULONG n = static_cast<ULONG>(std::min<std::size_t>(size, bytes_.size() - at_));
        if (n) std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        if (read) *read = n;
        return S_OK;
    }
    // A stream without a commit function is read-only. A write of zero bytes also counts as a
    // change, so it still leads to a commit.
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        if (written) *written = 0;
        if (!commit_) return MAPI_E_NO_ACCESS;
        if (!buffer && size) return E_POINTER;
        // Overwrites what lies at the position and extends the rest: with 10 bytes and at_ at 8,
        // writing 4 replaces 2 and leaves 12.
        bytes_.replace(at_, std::min<std::size_t>(size, bytes_.size() - at_), static_cast<const char*>(buffer), size);
        at_ += size;
        changed_ = true;
        if (written) *written = size;
        return S_OK;
    }

private:
    // The commit runs inside the last Release, after the caller's final write. It has no way to
    // return an error, so the commit functions log theirs.
    ~StreamImpl() override
    {
        if (changed_ && commit_) commit_(bytes_);
    }
    std::string bytes_;
    std::size_t at_ = 0;
    std::function<void(const std::string&)> commit_;
    bool changed_ = false;
};

// Works on rows collected when the table was made; later changes in the folder do not show until a
// new table is asked for.
class TableImpl : public RefCounted<IMAPITable> {
public:
    explicit TableImpl(std::vector<Props> rows) : rows_(std::move(rows)) {}
    // Replaces the earlier choice of columns. Until it is called, or after an empty set, each row
    // gives every property it has.
    HRESULT SetColumns(const SPropTagArray* columns, ULONG) override
    {
        if (!columns) return E_POINTER;
        columns_.assign(columns->aulPropTag, columns->aulPropTag + columns->cValues);
        return S_OK;
    }
    // Only the first sort key counts. An empty order leaves both the rows and the read position as
    // they are.
    HRESULT SortTable(const SSortOrderSet* order, ULONG) override
    {
        if (!order) return E_POINTER;
        if (order->cSorts == 0) return S_OK;
        ULONG tag = order->aSort[0].ulPropTag;
        bool descending = order->aSort[0].ulOrder == TABLE_SORT_DESCEND;
        auto key = [tag](const Props& row) -> const Value* {
            auto it = row.find(PROP_ID(tag));
            // A value of the right id but another type is treated as absent, so the comparison
            // below meets two values of the same type.
            return it == row.end() || it->second.type != PROP_TYPE(tag) ? nullptr : &it->second;
        };
        // The sort is stable: rows with equal keys keep the order they had, so sorting by a second
        // key first and the main key afterwards works.
        std::stable_sort(rows_.begin(), rows_.end(), [&](const Props& a, const Props& b) {
            const Value *x = key(a), *y = key(b);
            // This holds for descending order too. Two rows that both lack the key compare as
            // equal, which std::stable_sort needs for a consistent order.
            if (!x || !y) return x && !y;  // rows without the key last
            int order = 0;
            if (x->type == PT_SYSTIME) {
                // The two halves are joined into one 64-bit number, since comparing the low halves
                // alone would misorder times with different high halves.
                auto tx = (static_cast<unsigned long long>(x->ft.dwHighDateTime) << 32) | x->ft.dwLowDateTime;
                auto ty = (static_cast<unsigned long long>(y->ft.dwHighDateTime) << 32) | y->ft.dwLowDateTime;
                order = tx < ty ? -1 : tx > ty;
            } else if (x->type == PT_LONG) {
                order = x->l < y->l ? -1 : x->l > y->l;
            } else {
                // Text is compared by code unit, so case matters. Binary keys have empty text
                // here, so they all compare equal and their rows stay in place.
                order = x->text.compare(y->text);
            }
            return descending ? order > 0 : order < 0;
        });
        // The rows have moved, so the next QueryRows starts again from the first.
        at_ = 0;
        return S_OK;
    }
    // Reads forward from the position and then moves it on. With 5 rows and the position at 3,
    // asking for 10 gives 2, and the next call gives an empty set, which marks the end. A count of
    // zero or less also gives an empty set.
    HRESULT QueryRows(LONG count, ULONG, SRowSet** rows) override
    {
        if (!rows) return E_POINTER;
        *rows = nullptr;
        std::size_t n = count <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(count), rows_.size() - at_);
        // Header and rows share one zeroed block, with aRow pointing just behind the header. Room
        // for one row is kept even when there is none.
        auto* set = static_cast<SRowSet*>(std::calloc(1, sizeof(SRowSet) + (n ? n : 1) * sizeof(SRow)));
        if (!set) return MAPI_E_NOT_ENOUGH_MEMORY;
        set->aRow = reinterpret_cast<SRow*>(set + 1);
        for (std::size_t i = 0; i < n; ++i) {
            const Props& row = rows_[at_ + i];
            PropBuilder b;
            if (columns_.empty()) {
                for (const auto& [id, v] : row) put(b, row, PROP_TAG(v.type, id));
            } else {
                for (ULONG tag : columns_) put(b, row, tag);
            }
            SPropValue* values = b.build();
            if (!values) {
                // cRows grows only after a row is complete, so the set counts just the filled rows
                // when it is freed here.
                FreeProws(set);
                return MAPI_E_NOT_ENOUGH_MEMORY;
            }
            set->aRow[i].cValues = b.count();
            set->aRow[i].lpProps = values;
            set->cRows = static_cast<ULONG>(i + 1);
        }
        // Moved only on success, so a call that ran out of memory can be repeated without losing
        // rows.
        at_ += n;
        *rows = set;
        return S_OK;
    }

private:
    std::vector<Props> rows_;
    std::vector<ULONG> columns_;
    std::size_t at_ = 0;
};

// ---- Messages ------------------------------------------------------------------------------------------

std::string fromAddress(const std::string& store)
{
    std::string configured = utf8(storeSetting(store, u"From"));
    if (!configured.empty()) return configured;
    std::string login = "user";
    if (passwd* pw = getpwuid(getuid())) login = pw->pw_name;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return login + "@" + (host[0] ? host : "localhost");
}

long long nowUnix()
{
    SYSTEMTIME st;
    GetSystemTime(&st);
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft)) return 0;
    unsigned long long ticks = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // A FILETIME counts 100-nanosecond ticks from 1601, so 10000000 make a second, and 11644473600
    // seconds lie between 1601 and 1970. 116444736000000000 ticks thus give 0.
    return static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
}

// Turns the Maildir flag S into MAPI flags, whose meaning depends on the folder. In the Inbox it
// means read; in the Outbox it also ends the unsent state, which SubmitMessage uses to mark what
// has gone out. In the other folders a message stays unsent and from the user, read or not.
ULONG flagsOf(const std::string& folder, const std::string& fileFlags)
{
    bool seen = fileFlags.find('S') != std::string::npos;
    if (folder == "Inbox") return seen ? MSGFLAG_READ : 0;
    if (folder == "Outbox" && seen) return MSGFLAG_READ | MSGFLAG_FROMME;  // handed to the send command
    return MSGFLAG_UNSENT | MSGFLAG_FROMME | (seen ? MSGFLAG_READ : 0);
}

// Writes each unit low byte first, so "A" becomes 41 00 in hex. No terminator is added; callers
// that need one append it to the text.
std::string utf16Bytes(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) ce::appendLe16(bytes, c);
    return bytes;
}

class MessageImpl;

// A view of one attachment by its index, with no data of its own: every read and change goes to
// the message it belongs to.
class AttachImpl : public RefCounted<IAttach> {
public:
    AttachImpl(MessageImpl* message, std::size_t index);
    HRESULT GetProps(const SPropTagArray* tags, ULONG flags, ULONG* count, SPropValue** values) override;
    HRESULT SetProps(ULONG count, const SPropValue* values, void** problems) override;
    HRESULT OpenProperty(ULONG tag, const IID* iid, ULONG options, ULONG flags, IUnknown** object) override;

private:
    ~AttachImpl() override;
    // A counted reference, taken in the constructor and given back in the destructor, so the
    // message outlives its attachment objects.
    MessageImpl* message_;
    // Stays valid because attachments are only appended; the one removal, in CreateAttach, happens
    // before an object for that index exists.
    std::size_t index_;
};

// Setters change the parsed copy and, for a draft, write the whole file anew through persist.
// Messages in other folders are never recomposed: only their file name changes, when the read flag
// does.
class MessageImpl : public RefCounted<IMessage> {
public:
    MessageImpl(MessageRef ref, MessageFile file, ParsedMessage parsed, std::string raw, bool part = false)
        : ref_(std::move(ref)), file_(std::move(file)), m_(std::move(parsed)), raw_(std::move(raw)), part_(part)
    {}

    // Opens the message file of `ref`; MAPI_E_NOT_FOUND when it is gone or cannot be read. A message larger
    // than the read cap is opened in part: its text, and the attachments that end before the cap (the one the
    // cap cuts is left out); it cannot be changed, submitted or read as MIME text, and the file stays whole.
    static HRESULT open(const MessageRef& ref, MessageImpl** out)
    {
        *out = nullptr;
        auto file = findMessage(ref);
        if (!file) return MAPI_E_NOT_FOUND;
        std::string raw;
        // Drafts have a cap of their own, because a draft is also rewritten from what was read.
        const std::size_t cap = ref.folder == "Drafts" ? kMaxDraftReadBytes : kMaxMessageReadBytes;
        const MessageRead read = readMessageFile(file->path, false, raw, cap);
        if (read == MessageRead::failed) return MAPI_E_NOT_FOUND;
        ParsedMessage parsed;
        std::string error;
        // A file that cannot be parsed is reported as not found; the reason goes to the log alone.
        if (!parseMessage(raw, parsed, error)) {
            mailLog(file->path + ": " + error);
            return MAPI_E_NOT_FOUND;
        }
        if (read == MessageRead::part) {
            mailLog(file->path + ": larger than " + std::to_string(cap >> 20) + " MiB; only its first " +
                    std::to_string(cap >> 20) + " MiB are read");
            if (!parsed.attachments.empty()) parsed.attachments.pop_back();
        }
        if (ref.folder == "Drafts") {
            // Composing ends the text with a line end of its own.
            std::string& body = parsed.body;
            // Only one line end is taken off, so "Hi\r\n" becomes "Hi" while empty lines the user
            // wrote remain. Otherwise each round of opening and saving would make the text one
            // line longer.
            if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0) {
                body.resize(body.size() - 2);
            } else if (!body.empty() && body.back() == '\n') {
                body.pop_back();
            }
        }
        *out = new MessageImpl(ref, *file, std::move(parsed), std::move(raw), read == MessageRead::part);
        return S_OK;
    }

    // The draft is written at once, so its entry id can be opened before anything has been filled
    // in.
    static HRESULT create(const std::string& store, MessageImpl** out)
    {
        *out = nullptr;
        MessageRef ref{store, "Drafts", newUnique()};
        ParsedMessage m;
        m.senderAddress = fromAddress(store);
        m.date = nowUnix();
        MessageFile file;
        file.unique = ref.unique;
        file.flags = "D";
        auto* message = new MessageImpl(ref, file, std::move(m), "");
        if (!message->persist()) {
            // Nobody else holds the object yet, so this destroys it.
            message->Release();
            return MAPI_E_CALL_FAILED;
        }
        *out = message;
        return S_OK;
    }

    // Static, so a folder's table can build its rows from parsed headers without creating message
    // objects. GetProps uses it too, which keeps both answers alike. The body is not among the
    // properties and has to be read as a stream.
    static Props rowOf(const MessageRef& ref, const MessageFile& file, const ParsedMessage& m)
    {
        Props p;
        p[PROP_ID(PR_ENTRYID)] = binaryValue(makeEntryId(EntryKind::Message, ref));
        p[PROP_ID(PR_MESSAGE_FLAGS)] = longValue(static_cast<LONG>(flagsOf(ref.folder, file.flags)));
        // The date in the message goes first; without one, the time from the file name or the file
        // itself is used.
        p[PROP_ID(PR_MESSAGE_DELIVERY_TIME)] = timeValue(m.date ? *m.date : file.delivered);
        p[PROP_ID(PR_LAST_MODIFICATION_TIME)] = timeValue(file.mtime);
        p[PROP_ID(PR_SUBJECT_W)] = textValue(utf16(m.subject));
        // From here on empty fields are left out, so asking for them reports a missing property.
        // An empty subject is still given as text.
        if (!m.senderName.empty()) p[PROP_ID(PR_SENDER_NAME_W)] = textValue(utf16(m.senderName));
        if (!m.senderAddress.empty()) p[PROP_ID(PR_SENDER_EMAIL_ADDRESS_W)] = textValue(utf16(m.senderAddress));
        if (!m.messageId.empty()) p[PROP_ID(PR_INTERNET_MESSAGE_ID_W)] = textValue(utf16(m.messageId));
        if (!m.inReplyTo.empty()) p[PROP_ID(PR_IN_REPLY_TO_ID_W)] = textValue(utf16(m.inReplyTo));
        if (!m.references.empty()) p[PROP_ID(PR_INTERNET_REFERENCES_W)] = textValue(utf16(m.references));
        return p;
    }

    HRESULT GetProps(const SPropTagArray* tags, ULONG, ULONG* count, SPropValue** values) override
    {
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        return answerProps(rowOf(ref_, file_, m_), tags, count, values);
    }

    // Takes the values in order. Changes to a draft are gathered in memory and written once after
    // the loop; for other messages only the read flag can be set, and that takes effect at once as
    // a rename.
    HRESULT SetProps(ULONG count, const SPropValue* values, void**) override
    {
        if (!values && count) return E_POINTER;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        bool changed = false;
        for (ULONG i = 0; i < count; ++i) {
            const SPropValue& v = values[i];
            if (v.ulPropTag == PR_MESSAGE_FLAGS) {
                // Only the read bit is looked at; the other message flags follow from the folder
                // and cannot be set.
                bool read = (static_cast<ULONG>(v.Value.l) & MSGFLAG_READ) != 0;
                std::string flags = file_.flags;
                // Takes S out before it may be put back, so marking "DS" unread gives "D" and
                // marking it read gives "DS" again.
                flags.erase(std::remove(flags.begin(), flags.end(), 'S'), flags.end());
                if (read) flags += 'S';
                std::sort(flags.begin(), flags.end());
                // A message still in new/ is handled even if its flags stay the same, since
                // setFlags is what moves it to cur/.
                if (flags != file_.flags || file_.inNew) {
                    if (!draft()) {
                        if (!setFlags(file_, ref_.store, ref_.folder, flags)) return MAPI_E_CALL_FAILED;
                        // The rename gave the file a new path, and file_ must follow it or the
                        // next change would rename a name that is gone.
                        auto moved = findMessage(ref_);
                        if (moved) file_ = *moved;
                    } else {
                        file_.flags = flags;
                        changed = true;
                    }
                }
            } else if (v.ulPropTag == PR_SUBJECT_W) {
                if (!draft()) return MAPI_E_NO_ACCESS;
                // A null text clears the field.
                m_.subject = v.Value.lpszW ? utf8(v.Value.lpszW) : "";
                changed = true;
            } else if (v.ulPropTag == PR_IN_REPLY_TO_ID_W || v.ulPropTag == PR_INTERNET_REFERENCES_W) {
                if (!draft()) return MAPI_E_NO_ACCESS;
                std::string& field = v.ulPropTag == PR_IN_REPLY_TO_ID_W ? m_.inReplyTo : m_.references;
                field = v.Value.lpszW ? utf8(v.Value.lpszW) : "";
                changed = true;
            } else {
                return MAPI_E_NO_SUPPORT;
            }
        }
        if (changed && !persist()) return MAPI_E_CALL_FAILED;
        return S_OK;
    }

    // The body can be read and, in a draft, written; the MIME text can only be read. Other tags
    // are not found.
    HRESULT OpenProperty(ULONG tag, const IID*, ULONG, ULONG flags, IUnknown** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        bool write = (flags & MAPI_MODIFY) != 0;
        if (tag == PR_BODY_W) {
            if (write) {
                if (!draft()) return MAPI_E_NO_ACCESS;
                // The function below uses this message through a bare pointer, so it needs a
                // reference that lasts until it runs.
                AddRef();
                *object = new StreamImpl("", [this](const std::string& bytes) {
                    std::u16string text;
                    // Reads two bytes per unit and stops at a zero unit: 48 00 69 00 00 00 gives
                    // "Hi". An odd byte at the end is ignored.
                    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                        char16_t c = static_cast<char16_t>(ce::readLe16(bytes.data() + i));
                        if (c == 0) break;
                        text += c;
                    }
                    // The stream may be released long after this call has returned, so the lock
                    // has to be taken anew.
                    std::lock_guard<std::recursive_mutex> g(storeLock());
                    // Replaces the whole text, because a writable stream starts empty and does not
                    // show the old one.
                    m_.body = utf8(text);
                    if (!persist()) mailLog("cannot write the draft " + ref_.unique);
                    // Comes last, since it may destroy this message.
                    Release();
                });
                return S_OK;
            }
            // The text GMime found in the message (any structure, any charset), with its terminator.
            *object = new StreamImpl(utf16Bytes(utf16(m_.body) + u'\0'), nullptr);
            return S_OK;
        }
        if (tag == PR_MIME_TEXT) {
            if (write) return MAPI_E_NO_ACCESS;
            if (part_) return MAPI_E_NOT_ENOUGH_MEMORY;  // only part of it was read
            // A draft is composed from its current fields, because raw_ keeps the bytes from the
            // time of opening and is empty for a new draft. Other messages give the bytes of their
            // file. Either way the stream ends with a zero byte.
            std::string raw = draft() ? composed() : raw_;
            *object = new StreamImpl(withCrLf(raw) + '\0', nullptr);
            return S_OK;
        }
        return MAPI_E_NOT_FOUND;
    }

    // Copies the recipients into rows, so a later ModifyRecipients does not change a table already
    // given out. A recipient without a name shows the address instead.
    HRESULT GetRecipientTable(ULONG, IMAPITable** table) override
    {
        if (!table) return E_POINTER;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        std::vector<Props> rows;
        for (const auto& r : m_.recipients) {
            Props p;
            p[PROP_ID(PR_RECIPIENT_TYPE)] = longValue(static_cast<LONG>(r.type));
            p[PROP_ID(PR_ADDRTYPE_W)] = textValue(u"SMTP");
            p[PROP_ID(PR_EMAIL_ADDRESS_W)] = textValue(utf16(r.address));
            p[PROP_ID(PR_DISPLAY_NAME_W)] = textValue(utf16(r.name.empty() ? r.address : r.name));
            rows.push_back(std::move(p));
        }
        *table = new TableImpl(std::move(rows));
        return S_OK;
    }

    // With MODRECIP_ADD the entries are appended; without it they replace the list, so an empty
    // list then removes every recipient.
    HRESULT ModifyRecipients(ULONG flags, const ADRLIST* list) override
    {
        if (!list) return E_POINTER;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        if (!draft()) return MAPI_E_NO_ACCESS;
        std::vector<MailAddress> added;
        for (ULONG i = 0; i < list->cEntries; ++i) {
            const ADRENTRY& e = list->aEntries[i];
            MailAddress a;
            for (ULONG k = 0; k < e.cValues; ++k) {
                const SPropValue& v = e.rgPropVals[k];
                if (v.ulPropTag == PR_RECIPIENT_TYPE) a.type = static_cast<ULONG>(v.Value.l);
                if (v.ulPropTag == PR_EMAIL_ADDRESS_W && v.Value.lpszW) a.address = utf8(v.Value.lpszW);
                if (v.ulPropTag == PR_DISPLAY_NAME_W && v.Value.lpszW) a.name = utf8(v.Value.lpszW);
            }
            // All entries are checked before the message is touched, so one bad entry leaves the
            // recipients as they were.
            if (a.address.empty() || a.type < MAPI_TO || a.type > MAPI_BCC) return MAPI_E_INVALID_PARAMETER;
            added.push_back(std::move(a));
        }
        if (!(flags & MODRECIP_ADD)) m_.recipients.clear();
        m_.recipients.insert(m_.recipients.end(), added.begin(), added.end());
        return persist() ? S_OK : MAPI_E_CALL_FAILED;
    }

    HRESULT GetAttachmentTable(ULONG, IMAPITable** table) override
    {
        if (!table) return E_POINTER;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        std::vector<Props> rows;
        for (std::size_t i = 0; i < m_.attachments.size(); ++i) {
            Props p;
            // The attachment number is its place in the message, the same value that CreateAttach
            // returns.
            p[PROP_ID(PR_ATTACH_NUM)] = longValue(static_cast<LONG>(i));
            p[PROP_ID(PR_ATTACH_FILENAME_W)] = textValue(utf16(m_.attachments[i].filename));
            p[PROP_ID(PR_ATTACH_SIZE)] = longValue(static_cast<LONG>(m_.attachments[i].data.size()));
            rows.push_back(std::move(p));
        }
        *table = new TableImpl(std::move(rows));
        return S_OK;
    }

    // Adds an empty attachment under a placeholder name and saves the draft at once; name and data
    // come later through the AttachImpl.
    HRESULT CreateAttach(const IID*, ULONG, ULONG* number, IAttach** attachment) override
    {
        if (!attachment) return E_POINTER;
        *attachment = nullptr;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        if (!draft()) return MAPI_E_NO_ACCESS;
        m_.attachments.push_back({"attachment", ""});
        if (!persist()) {
            // Takes the entry back, so the message in memory again matches its file.
            m_.attachments.pop_back();
            return MAPI_E_CALL_FAILED;
        }
        if (number) *number = static_cast<ULONG>(m_.attachments.size() - 1);
        *attachment = new AttachImpl(this, m_.attachments.size() - 1);
        return S_OK;
    }

    // Writes the message to the Outbox, removes the draft, runs the store's send command and marks
    // the Outbox copy with S, in that order. The draft goes only after the copy is on disk, so the
    // message exists in at least one folder throughout. If the command fails, the copy stays in
    // the Outbox without S, which shows as unsent.
    HRESULT SubmitMessage(ULONG) override
    {
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        // After a submit the draft's file is gone, so submitting the same object twice ends here.
        if (!draft() || !findMessage(ref_)) return MAPI_E_NOT_FOUND;
        if (part_) return MAPI_E_NOT_ENOUGH_MEMORY;
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        std::string messageId = ref_.unique + "@" + (host[0] ? host : "localhost");
        // Works on a copy, so the draft in memory keeps its fields. The sender is taken again from
        // the settings, which may have changed since the draft was made.
        ParsedMessage out = m_;
        out.senderAddress = fromAddress(ref_.store);
        std::string bytes = composeMessage(out, nowUnix(), messageId);
        // The Outbox copy keeps the draft's unique name, and the lookup after sending relies on
        // that.
        if (!writeMessage(ref_.store, "Outbox", ref_.unique, bytes, "", true)) {
            mailLog("cannot write to the Outbox of " + ref_.store);
            return MAPI_E_CALL_FAILED;
        }
        if (auto draftFile = findMessage(ref_)) std::remove(draftFile->path.c_str());
        std::string command = utf8(storeSetting(ref_.store, u"SendCommand"));
        if (command.empty()) return S_OK;  // queued for whatever sends the Outbox
        std::string error;
        // The lock is held while the command runs, so other calls that need it wait until it ends.
        int status = runCommand(command, bytes, error);
        MessageRef queued{ref_.store, "Outbox", ref_.unique};
        if (status != 0) {
            mailLog("sending " + ref_.unique + " with \"" + command +
                    "\" failed: " + (error.empty() ? "exit status " + std::to_string(status) : error));
            return MAPI_E_CALL_FAILED;
        }
        // Moves the file from new/ to cur/ with the flag S; from then on flagsOf no longer reports
        // it as unsent.
        if (auto sent = findMessage(queued)) setFlags(*sent, ref_.store, "Outbox", "S");
        return S_OK;
    }

    // Attachment changes from AttachImpl.
    void setAttachmentName(std::size_t i, const std::string& name)
    {
        m_.attachments[i].filename = name;
        persist();
    }
    void setAttachmentData(std::size_t i, const std::string& data)
    {
        m_.attachments[i].data = data;
        if (!persist()) mailLog("cannot write the draft " + ref_.unique);
    }
    // The index is not checked, and the reference lasts only until the attachments change, so use
    // it under the lock.
    const MailAttachment& attachment(std::size_t i) const { return m_.attachments[i]; }

private:
    bool draft() const { return ref_.folder == "Drafts"; }
    // Drafts are composed with an empty message id; SubmitMessage passes the real one.
    std::string composed() const { return composeMessage(m_, m_.date ? *m_.date : nowUnix(), ""); }
    // Rewrites the whole file from the fields in memory, so each setter that calls it costs a full
    // save. On failure the file stays behind the fields until a later save succeeds.
    bool persist()
    {
        // A draft read in part is never written back: that would cut its file.
        if (part_) {
            mailLog("the draft " + ref_.unique + " is larger than " + std::to_string(kMaxDraftReadBytes >> 20) +
                    " MiB and is not changed");
            return false;
        }
        // A draft without flags gets D, so its file name always marks it as one.
        if (!writeMessage(ref_.store, "Drafts", ref_.unique, composed(), file_.flags.empty() ? "D" : file_.flags,
                          false))
            return false;
        // The save may have changed the file's name and time, so file_ is read back from the
        // folder.
        if (auto f = findMessage(ref_)) file_ = *f;
        return true;
    }

    MessageRef ref_;
    MessageFile file_;
    ParsedMessage m_;
    // The bytes as read from the file; edits do not touch them.
    std::string raw_;
    bool part_;  // only the first part of the file (up to the read cap) was read
};

AttachImpl::AttachImpl(MessageImpl* message, std::size_t index) : message_(message), index_(index)
{
    message_->AddRef();
}
AttachImpl::~AttachImpl() { message_->Release(); }

// Asks the message at each call, so a name or data set through another object for the same
// attachment shows here.
HRESULT AttachImpl::GetProps(const SPropTagArray* tags, ULONG, ULONG* count, SPropValue** values)
{
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    Props p;
    p[PROP_ID(PR_ATTACH_NUM)] = longValue(static_cast<LONG>(index_));
    p[PROP_ID(PR_ATTACH_FILENAME_W)] = textValue(utf16(message_->attachment(index_).filename));
    p[PROP_ID(PR_ATTACH_SIZE)] = longValue(static_cast<LONG>(message_->attachment(index_).data.size()));
    return answerProps(p, tags, count, values);
}

HRESULT AttachImpl::SetProps(ULONG count, const SPropValue* values, void**)
{
    if (!values && count) return E_POINTER;
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    for (ULONG i = 0; i < count; ++i) {
        if (values[i].ulPropTag != PR_ATTACH_FILENAME_W) return MAPI_E_NO_SUPPORT;
        std::string name = values[i].Value.lpszW ? utf8(values[i].Value.lpszW) : "";
        // Only the last path component names the file.
        std::size_t cut = name.find_last_of("/\\");
        // "C:\docs\a.txt" becomes "a.txt". A name that ends in a separator, such as "dir/",
        // becomes empty and falls back to "attachment" below.
        if (cut != std::string::npos) name = name.substr(cut + 1);
        message_->setAttachmentName(index_, name.empty() ? "attachment" : name);
    }
    return S_OK;
}

// Reading gives a copy of the data as it is now. Writing starts from nothing, and the new data
// replaces the old when the stream is released.
HRESULT AttachImpl::OpenProperty(ULONG tag, const IID*, ULONG, ULONG flags, IUnknown** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (tag != PR_ATTACH_DATA_BIN) return MAPI_E_NOT_FOUND;
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    if (!(flags & MAPI_MODIFY)) {
        *object = new StreamImpl(message_->attachment(index_).data, nullptr);
        return S_OK;
    }
    // The commit function needs this object, which in turn holds the message, so one reference
    // keeps both alive until the data arrives.
    AddRef();
    *object = new StreamImpl("", [this](const std::string& bytes) {
        std::lock_guard<std::recursive_mutex> g(storeLock());
        message_->setAttachmentData(index_, bytes);
        Release();
    });
    return S_OK;
}

// ---- Folders, stores and the session -------------------------------------------------------------------

HRESULT openObject(const BYTE* id, ULONG size, const std::string* storeOnly, ULONG* type, IUnknown** object);

// Holds just the two names and lists the directory again at each call, so changes made by other
// mail programs show up without a refresh.
class FolderImpl : public RefCounted<IMAPIFolder> {
public:
    FolderImpl(std::string store, std::string folder) : store_(std::move(store)), folder_(std::move(folder)) {}

    HRESULT GetProps(const SPropTagArray* tags, ULONG, ULONG* count, SPropValue** values) override
    {
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        auto files = listFolder(store_, folder_);
        LONG unread = 0;
        for (const auto& f : files) {
            // The counts come from file names alone and no message is opened. They can exceed the
            // rows of the contents table, which skips files that cannot be read or parsed.
            if (!(flagsOf(folder_, f.flags) & MSGFLAG_READ)) ++unread;
        }
        Props p;
        p[PROP_ID(PR_ENTRYID)] = binaryValue(makeEntryId(EntryKind::Folder, {store_, folder_, ""}));
        p[PROP_ID(PR_DISPLAY_NAME_W)] = textValue(utf16(folder_));
        p[PROP_ID(PR_CONTENT_COUNT)] = longValue(static_cast<LONG>(files.size()));
        p[PROP_ID(PR_CONTENT_UNREAD)] = longValue(unread);
        return answerProps(p, tags, count, values);
    }
    HRESULT SetProps(ULONG, const SPropValue*, void**) override { return MAPI_E_NO_SUPPORT; }
    HRESULT OpenProperty(ULONG, const IID*, ULONG, ULONG, IUnknown** object) override
    {
        if (object) *object = nullptr;
        return MAPI_E_NOT_FOUND;
    }

    HRESULT GetContentsTable(ULONG, IMAPITable** table) override
    {
        if (!table) return E_POINTER;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        std::vector<Props> rows;
        for (const auto& f : listFolder(store_, folder_)) {
            std::string raw, error;
            ParsedMessage m;
            // The rows need the header alone: a message of any size costs no more than its header.
            if (readMessageFile(f.path, true, raw) == MessageRead::failed || !parseMessage(raw, m, error)) {
                mailLog("skipped " + f.path + ": " + (error.empty() ? "cannot be read" : error));
                continue;
            }
            rows.push_back(MessageImpl::rowOf({store_, folder_, f.unique}, f, m));
        }
        *table = new TableImpl(std::move(rows));
        return S_OK;
    }

    // Accepts only the id of a message in this very folder; ids of other folders, or of a folder
    // or store, are refused before anything is opened.
    HRESULT OpenEntry(ULONG size, const BYTE* id, const IID*, ULONG, ULONG* type, IUnknown** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        EntryKind kind;
        MessageRef ref;
        if (!parseEntryId(id, size, kind, ref) || kind != EntryKind::Message || ref.store != store_ ||
            ref.folder != folder_)
            return MAPI_E_INVALID_ENTRYID;
        return openObject(id, size, &store_, type, object);
    }

    HRESULT CreateMessage(const IID*, ULONG, IMessage** message) override
    {
        if (!message) return E_POINTER;
        *message = nullptr;
        // New messages start as drafts; they reach the Outbox through SubmitMessage.
        if (folder_ != "Drafts") return MAPI_E_NO_SUPPORT;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        MessageImpl* m = nullptr;
        HRESULT hr = MessageImpl::create(store_, &m);
        *message = m;
        return hr;
    }

    // Works through the ids in order and stops at the first failure, so those before it stay
    // trashed. An id given twice fails the second time, since findMessage no longer sees a trashed
    // message.
    HRESULT DeleteMessages(const SBinaryArray* ids, ULONG, void*, ULONG) override
    {
        if (!ids) return E_POINTER;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        for (ULONG i = 0; i < ids->cValues; ++i) {
            EntryKind kind;
            MessageRef ref;
            if (!parseEntryId(ids->lpbin[i].lpb, ids->lpbin[i].cb, kind, ref) || kind != EntryKind::Message ||
                ref.store != store_ || ref.folder != folder_)
                return MAPI_E_INVALID_ENTRYID;
            auto file = findMessage(ref);
            if (!file) return MAPI_E_NOT_FOUND;
            // The message is marked trashed (Maildir flag T), not unlinked: a misheard "yes" can be undone in
            // any mail program until it expunges the folder.
            if (!setFlags(*file, store_, folder_, file->flags + "T")) return MAPI_E_CALL_FAILED;
        }
        return S_OK;
    }

private:
    std::string store_;
    std::string folder_;
};

// Needs only the name and does not look at the disk, so a store that has no directory yet can
// still be opened.
class StoreImpl : public RefCounted<IMsgStore> {
public:
    explicit StoreImpl(std::string name) : name_(std::move(name)) {}
    HRESULT GetProps(const SPropTagArray* tags, ULONG, ULONG* count, SPropValue** values) override
    {
        Props p;
        p[PROP_ID(PR_ENTRYID)] = binaryValue(makeEntryId(EntryKind::Store, {name_, "", ""}));
        p[PROP_ID(PR_DISPLAY_NAME_W)] = textValue(utf16(name_));
        // The ids of Drafts and Outbox are made from the names alone; the directories appear when
        // a message is first written there.
        p[PROP_ID(PR_NEW_MESSAGE_FOLDER)] = binaryValue(makeEntryId(EntryKind::Folder, {name_, "Drafts", ""}));
        p[PROP_ID(PR_IPM_OUTBOX_ENTRYID)] = binaryValue(makeEntryId(EntryKind::Folder, {name_, "Outbox", ""}));
        return answerProps(p, tags, count, values);
    }
    HRESULT SetProps(ULONG, const SPropValue*, void**) override { return MAPI_E_NO_SUPPORT; }
    HRESULT OpenProperty(ULONG, const IID*, ULONG, ULONG, IUnknown** object) override
    {
        if (object) *object = nullptr;
        return MAPI_E_NOT_FOUND;
    }
    HRESULT OpenEntry(ULONG size, const BYTE* id, const IID*, ULONG, ULONG* type, IUnknown** object) override
    {
        return openObject(id, size, &name_, type, object);
    }
    // The message class is ignored: mail of every class arrives in the Inbox. The id is allocated
    // and belongs to the caller.
    HRESULT GetReceiveFolder(const char16_t*, ULONG, ULONG* size, BYTE** id, char16_t** explicitClass) override
    {
        if (explicitClass) *explicitClass = nullptr;
        return giveEntryId(makeEntryId(EntryKind::Folder, {name_, "Inbox", ""}), size, id);
    }

private:
    std::string name_;
};

// The one place where an entry id turns into an object. A store passes its own name in storeOnly,
// so that ids of other stores are refused; the session passes null and accepts any. Stores and
// folders are created without a look at the disk, while a message must exist and parse.
HRESULT openObject(const BYTE* id, ULONG size, const std::string* storeOnly, ULONG* type, IUnknown** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    EntryKind kind;
    MessageRef ref;
    if (!parseEntryId(id, size, kind, ref) || (storeOnly && ref.store != *storeOnly)) return MAPI_E_INVALID_ENTRYID;
    std::lock_guard<std::recursive_mutex> guard(storeLock());
    switch (kind) {
    case EntryKind::Store:
        if (type) *type = MAPI_STORE;
        *object = new StoreImpl(ref.store);
        return S_OK;
    case EntryKind::Folder:
        if (type) *type = MAPI_FOLDER;
        *object = static_cast<IMAPIFolder*>(new FolderImpl(ref.store, ref.folder));
        return S_OK;
    case EntryKind::Message: {
        MessageImpl* m = nullptr;
        HRESULT hr = MessageImpl::open(ref, &m);
        // The type is set only after this, so a failed open leaves it untouched.
        if (FAILED(hr)) return hr;
        if (type) *type = MAPI_MESSAGE;
        *object = static_cast<IMessage*>(m);
        return S_OK;
    }
    }
    return MAPI_E_INVALID_ENTRYID;
}

// Keeps no state of its own, so several sessions can exist side by side and see the same stores.
class SessionImpl : public RefCounted<IMAPISession> {
public:
    HRESULT GetMsgStoresTable(ULONG, IMAPITable** table) override
    {
        if (!table) return E_POINTER;
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        std::vector<Props> rows;
        for (const auto& name : storeNames()) {
            Props p;
            p[PROP_ID(PR_DISPLAY_NAME_W)] = textValue(utf16(name));
            p[PROP_ID(PR_ENTRYID)] = binaryValue(makeEntryId(EntryKind::Store, {name, "", ""}));
            rows.push_back(std::move(p));
        }
        *table = new TableImpl(std::move(rows));
        return S_OK;
    }
    HRESULT OpenMsgStore(ULONG, ULONG size, const BYTE* id, const IID*, ULONG, IMsgStore** store) override
    {
        if (!store) return E_POINTER;
        *store = nullptr;
        std::string name;
        // An id of size zero asks for the default store, which fails only when there is neither a
        // current service nor a store directory.
        if (size == 0) {
            name = defaultStore();
            if (name.empty()) return MAPI_E_NOT_FOUND;
        } else {
            EntryKind kind;
            MessageRef ref;
            if (!parseEntryId(id, size, kind, ref) || kind != EntryKind::Store) return MAPI_E_INVALID_ENTRYID;
            name = ref.store;
        }
        *store = new StoreImpl(name);
        return S_OK;
    }
    HRESULT OpenEntry(ULONG size, const BYTE* id, const IID*, ULONG, ULONG* type, IUnknown** object) override
    {
        return openObject(id, size, nullptr, type, object);
    }
    // There is nothing to close: objects obtained earlier hold their own references and go on
    // working.
    HRESULT Logoff(ULONG, ULONG, ULONG) override { return S_OK; }
};

}  // namespace

}  // namespace ce::mail

// Calls are counted, so each user of the library can pair its own MAPIInitialize with a
// MAPIUninitialize.
HRESULT MAPIInitialize(void*)
{
    ++ce::mail::initialized;
    return S_OK;
}

void MAPIUninitialize()
{
    int now = ce::mail::initialized.load();
    // Lowers the count only while it is above zero, so a surplus call has no effect. A failed
    // exchange reloads now: if two threads both see 1, one sets 0, and the other then reads 0 and
    // stops instead of reaching -1.
    while (now > 0 && !ce::mail::initialized.compare_exchange_weak(now, now - 1)) {}
}

// Needs a MAPIInitialize still in effect. The other arguments are ignored, so every logon sees the
// same stores.
HRESULT MAPILogonEx(ULONG, const char16_t*, const char16_t*, ULONG, IMAPISession** session)
{
    if (!session) return E_POINTER;
    *session = nullptr;
    if (ce::mail::initialized.load() <= 0) return MAPI_E_NOT_INITIALIZED;
    *session = new ce::mail::SessionImpl();
    return S_OK;
}
