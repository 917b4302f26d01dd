// Mail store access over the messaging interfaces: listing, reading, composing, attaching, sending,
// deleting, marking read and counting.
#include "mail/mail_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "mail/mail_item_info.h"
#include "ce/codepage.h"
#include "ce/file_time.h"
#include "osu/osu_date_text.h"
#include "osu/osu_options.h"
#include "osu/osu_resource.h"

namespace {

// Carries out mail commands against the MAPI store: each operation logs on, opens the default mail
// service's store or the message named by a handle, does its work and logs off. A handle holds the
// entry ids of store, folder and message, so it outlives the session that made it and the message
// is opened afresh each time. Reading fills a mail item with the words of its reply library, and
// composing reads the recipients back through the same words. Wrappers release interfaces, rows
// and property memory on every return path. MailInit has to succeed before the other calls.
constexpr std::int32_t kOk = 0, kNoMessage = -4, kStoreFailed = -5, kMessageFailed = -6, kRefused = -7,
                       kAttachFailed = -8, kListFull = -9, kNoMemory = -10;
// The limit counts bytes, so a body is cut at 32768 UTF-16 units.
constexpr std::uint32_t kStreamLimit = 65536;
constexpr std::uint32_t kStreamPiece = 4096;
constexpr std::size_t kAttachPiece = 508;
constexpr std::uint32_t kWordBytes = 512;

using Text = std::u16string;

// A reference released when it goes.
template<class T> class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { reset(); }
    void reset()
    {
        if (m_p) m_p->Release();
        m_p = nullptr;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Takes an object delivered as IUnknown.
    void adopt(IUnknown* object)
    {
        reset();
        m_p = static_cast<T*>(object);
    }
    // For calls that deliver an interface through a pointer. The old reference goes first, so
    // reuse does not leak.
    T** out()
    {
        reset();
        return &m_p;
    }

private:
    T* m_p = nullptr;
};

// Property memory freed when it goes.
struct PropBuffer {
    SPropValue* values = nullptr;
    ULONG count = 0;
    PropBuffer() = default;
    PropBuffer(const PropBuffer&) = delete;
    PropBuffer& operator=(const PropBuffer&) = delete;
    ~PropBuffer()
    {
        if (values) MAPIFreeBuffer(values);
    }
    // Compares the whole tag, type included. MAPI returns a property it could not read with an
    // error type in its tag, so such an entry is not found and its value is never used.
    const SPropValue* find(ULONG tag) const
    {
        for (ULONG i = 0; i < count; ++i)
            if (values[i].ulPropTag == tag) return &values[i];
        return nullptr;
    }
    // Hands the memory to the caller, who must free it with MAPIFreeBuffer.
    SPropValue* release()
    {
        SPropValue* v = values;
        values = nullptr;
        return v;
    }
};

// FreeProws frees the rows' property memory along with the set, so ids and texts taken from a row
// are valid only while this object lives.
struct RowsBuffer {
    SRowSet* rows = nullptr;
    ~RowsBuffer()
    {
        if (rows) FreeProws(rows);
    }
};

// A log-on session, logged off when it goes.
class Session {
public:
    // A failed log-on leaves no exception, only ok() == false; test that before using ->.
    Session() { m_ok = MAPILogonEx(0, nullptr, nullptr, 0, &m_session) == S_OK && m_session; }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session()
    {
        if (m_session) {
            m_session->Logoff(0, 0, 0);
            m_session->Release();
        }
    }
    bool ok() const { return m_ok; }
    IMAPISession* operator->() const { return m_session; }

private:
    IMAPISession* m_session = nullptr;
    bool m_ok = false;
};

// `out` must be fresh, since its old pointer would be overwritten without being freed.
bool getProps(IMAPIProp* object, std::initializer_list<ULONG> tags, PropBuffer& out)
{
    std::vector<ULONG> list(tags);
    SPropTagArray array{static_cast<ULONG>(list.size()), list.data()};
    const HRESULT hr = object->GetProps(&array, MAPI_UNICODE, &out.count, &out.values);
    // MAPI_W_ERRORS_RETURNED means that some of the properties are missing while the others are
    // good. It counts as success here, so callers have to look for each tag with find.
    return (hr == S_OK || hr == MAPI_W_ERRORS_RETURNED) && out.values;
}

// The single property `tag` of the object as its own buffer (for a handle), or null.
SPropValue* readOne(IMAPIProp* object, ULONG tag)
{
    PropBuffer props;
    // A missing property still comes back as one entry, but with an error tag, so the tag has to
    // be compared as well as the count.
    if (!getProps(object, {tag}, props) || props.count != 1 || props.values[0].ulPropTag != tag) return nullptr;
    return props.release();
}

bool hasValue(const SPropValue* v, ULONG tag) { return v && v->ulPropTag == tag; }

// The store of the default mail service, or the default store.
bool openStore(Session& session, Ref<IMsgStore>& store)
{
    char16_t service[64] = {};
    OsuGetDefaultMailSvc(service);
    Ref<IMAPITable> table;
    // A failure in this search is not final; it leads to the default store at the end.
    if (session->GetMsgStoresTable(0, table.out()) == S_OK && table) {
        const ULONG cols[] = {PR_DISPLAY_NAME_W, PR_ENTRYID};
        const SPropTagArray columns{2, cols};
        if (table->SetColumns(&columns, 0) == S_OK) {
            for (;;) {
                RowsBuffer rows;
                // Each call fetches one row and moves on; an empty set marks the end of the table.
                if (table->QueryRows(1, 0, &rows.rows) != S_OK || !rows.rows || rows.rows->cRows == 0) break;
                const SRow& row = rows.rows->aRow[0];
                // Values stand in the order of the requested columns, and an unreadable one
                // carries another tag.
                if (row.cValues < 2 || row.lpProps[0].ulPropTag != PR_DISPLAY_NAME_W ||
                    row.lpProps[1].ulPropTag != PR_ENTRYID || !row.lpProps[0].Value.lpszW)
                    continue;
                if (Text(row.lpProps[0].Value.lpszW) != service) continue;
                // The id points into the row's memory, so the store has to be opened while `rows`
                // is alive.
                const SBinary& id = row.lpProps[1].Value.bin;
                if (session->OpenMsgStore(0, id.cb, id.lpb, nullptr, MAPI_BEST_ACCESS, store.out()) == S_OK && store)
                    return true;
                // The named store exists but would not open. The search ends and the default store
                // is tried.
                break;
            }
        }
    }
    // An entry id of length 0 asks MAPI for the default store.
    return session->OpenMsgStore(0, 0, nullptr, nullptr, MAPI_BEST_ACCESS, store.out()) == S_OK && store;
}

// Callers pass `object` as null and own what comes back.
bool openById(Session& session, const SBinary& id, ULONG flags, IUnknown** object)
{
    ULONG type = 0;
    return session->OpenEntry(id.cb, id.lpb, nullptr, flags, &type, object) == S_OK && *object;
}

bool validHandle(const MailHandle* h)
{
    // Accepts a null handle and null members, so a handle that was only partly filled can be
    // tested too.
    return h && hasValue(h->store, PR_ENTRYID) && hasValue(h->folder, PR_ENTRYID) && hasValue(h->message, PR_ENTRYID);
}

// The message of a handle: through its folder, or directly by its entry id.
bool openMessage(Session& session, const MailHandle* handle, Ref<IMessage>& message)
{
    if (!validHandle(handle)) return false;
    IUnknown* object = nullptr;
    if (openById(session, handle->folder->Value.bin, MAPI_BEST_ACCESS, &object)) {
        Ref<IMAPIFolder> folder;
        folder.adopt(object);
        // The folder now owns that reference. Clearing the pointer keeps a failed OpenEntry from
        // leaving the folder to be taken for the message.
        object = nullptr;
        const SBinary& id = handle->message->Value.bin;
        ULONG type = 0;
        if (folder->OpenEntry(id.cb, id.lpb, nullptr, MAPI_BEST_ACCESS, &type, &object) == S_OK && object) {
            message.adopt(object);
            return true;
        }
    }
    object = nullptr;
    // Reached when the folder is gone or no longer yields the message; the session then looks the
    // message up by its own id.
    if (!openById(session, handle->message->Value.bin, MAPI_BEST_ACCESS, &object)) return false;
    message.adopt(object);
    return true;
}

bool openReceiveFolder(Ref<IMsgStore>& store, Ref<IMAPIFolder>& folder, PropBuffer* folderId = nullptr)
{
    ULONG size = 0;
    BYTE* id = nullptr;
    // The null message class asks for the default receive folder. The returned id is MAPI memory
    // and is freed as soon as the folder has been opened or refused, before either return.
    if (store->GetReceiveFolder(nullptr, MAPI_UNICODE, &size, &id, nullptr) != S_OK || !id) return false;
    IUnknown* object = nullptr;
    ULONG type = 0;
    const bool ok = store->OpenEntry(size, id, nullptr, 0, &type, &object) == S_OK && object;
    MAPIFreeBuffer(id);
    if (!ok) return false;
    folder.adopt(object);
    // When the caller asks for the id, a folder without one counts as a failure.
    if (folderId) return getProps(folder.get(), {PR_ENTRYID}, *folderId) && folderId->find(PR_ENTRYID);
    return true;
}

// Up to 64 KiB of a stream; false when the stream cannot be opened.
bool readStream(IMessage* message, ULONG tag, std::string& data)
{
    IUnknown* object = nullptr;
    if (message->OpenProperty(tag, nullptr, 0, 0, &object) != S_OK || !object) return false;
    Ref<IStream> stream;
    stream.adopt(object);
    char piece[kStreamPiece];
    // Each round asks for 4096 bytes or for what is left to the limit, so the data never exceeds
    // 65536. A read error ends the loop like the end of the stream does: what arrived is kept and
    // the result is still true.
    while (data.size() < kStreamLimit) {
        ULONG read = 0;
        const ULONG want = static_cast<ULONG>(std::min<std::size_t>(kStreamPiece, kStreamLimit - data.size()));
        if (stream->Read(piece, want, &read) != S_OK || read == 0) break;
        data.append(piece, read);
    }
    return true;
}

// Empty text stands for failure: nothing loaded, or a string that is not UTF-16. Callers test for
// empty.
Text loadWord(HMODULE module, std::int32_t id)
{
    char16_t word[kWordBytes / 2] = {};
    std::uint32_t type = kOsuStringDefault;
    const std::uint64_t rc = OsuLoadString(module, static_cast<std::uint32_t>(id), &type, word, kWordBytes);
    if (static_cast<std::uint32_t>(rc) == 0 || type != kOsuStringUtf16) return Text();
    return word;
}

// The store's times are universal. They are turned into local time first, because a record's day
// is later compared with today's. Each step runs only if the one before it succeeded.
bool toOleDate(const FILETIME& universal, DATE* date)
{
    FILETIME local{};
    SYSTEMTIME fields{};
    return FileTimeToLocalFileTime(&universal, &local) && FileTimeToSystemTime(&local, &fields) &&
        SystemTimeToVariantTime(&fields, date);
}

// The recipients' addresses of each type (To, Cc, Bcc) joined by "; "; false on a read error.
bool readRecipientTable(IMessage* message, Text out[3])
{
    Ref<IMAPITable> table;
    if (message->GetRecipientTable(MAPI_UNICODE, table.out()) != S_OK || !table) return false;
    const ULONG cols[] = {PR_EMAIL_ADDRESS_W, PR_RECIPIENT_TYPE};
    const SPropTagArray columns{2, cols};
    if (table->SetColumns(&columns, 0) != S_OK) return false;
    for (;;) {
        RowsBuffer rows;
        // An error here leaves `out` with the rows read so far; the caller has to discard them.
        if (table->QueryRows(1, 0, &rows.rows) != S_OK) return false;
        if (!rows.rows || rows.rows->cRows == 0) break;
        const SRow& row = rows.rows->aRow[0];
        if (row.cValues < 2 || row.lpProps[0].ulPropTag != PR_EMAIL_ADDRESS_W ||
            row.lpProps[1].ulPropTag != PR_RECIPIENT_TYPE || !row.lpProps[0].Value.lpszW)
            continue;
        const LONG type = row.lpProps[1].Value.l;
        // Types 1, 2 and 3 are To, Cc and Bcc and go to out[0], out[1] and out[2]; other types are
        // left out, which also keeps the index in range.
        if (type < 1 || type > 3) continue;
        Text& list = out[type - 1];
        if (!list.empty()) list += u"; ";
        list += row.lpProps[0].Value.lpszW;
    }
    return true;
}

// The three ids are separate MAPI buffers, each freed if present, so this serves for half-built
// handles as well as null.
void freeHandle(MailHandle* h)
{
    if (!h) return;
    if (h->store) MAPIFreeBuffer(h->store);
    if (h->folder) MAPIFreeBuffer(h->folder);
    if (h->message) MAPIFreeBuffer(h->message);
    delete h;
}

// The addresses of a recipient text: split at ";", leading blanks skipped; an empty address ends the list.
std::vector<Text> splitAddresses(const char16_t* names)
{
    std::vector<Text> out;
    if (!names) return out;
    const Text text = names;
    std::size_t p = 0;
    // "a@x; b@y" has 8 units: the first address ends at 3, p becomes 4, the blank is skipped,
    // "b@y" is taken and p = 9 ends the loop.
    while (p <= text.size()) {
        std::size_t end = text.find(u';', p);
        if (end == Text::npos) end = text.size();
        std::size_t b = p;
        while (b < end && (text[b] == u' ' || text[b] == u'\t')) ++b;
        // A ";" at the very end stops here, and so does a gap: "a@x; ; b@y" yields only a@x.
        // Blanks behind an address are kept.
        if (b == end) break;
        out.push_back(text.substr(b, end - b));
        p = end + 1;
    }
    return out;
}

// Whether a recipient text names `address`: the same address without regard to case, bare or inside <>.
bool sameAddress(const Text& recipient, const Text& address)
{
    Text r = recipient;
    const std::size_t open = r.rfind(u'<');
    const std::size_t close = r.rfind(u'>');
    // Takes what stands between the last "<" and the last ">", so "Me <A@x>" equals a@x. Only
    // `recipient` is unwrapped and trimmed; `address` must come bare.
    if (open != Text::npos && close != Text::npos && close > open) r = r.substr(open + 1, close - open - 1);
    while (!r.empty() && (r.back() == u' ' || r.back() == u'\t')) r.pop_back();
    if (r.size() != address.size()) return false;
    for (std::size_t i = 0; i < r.size(); ++i) {
        char16_t a = r[i], b = address[i];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
        if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
        if (a != b) return false;
    }
    return true;
}

}  // namespace

// Initialises MAPI for the process; pair each success with MailUninit.
std::int32_t MailInit() { return MAPIInitialize(nullptr) == S_OK ? kOk : -1; }

std::int32_t MailUninit()
{
    MAPIUninitialize();
    return kOk;
}

// Lists the inbox messages, newest first. `count` holds the room in `handles` on entry and the
// number stored on return; with null `handles` the messages are only counted. The caller owns the
// handles stored so far, also when the result is an error, and gives each to MailReleaseItem.
std::int32_t MailGetList(const _PIMMAILCRITERIA* criteria, MailHandle** handles, std::int32_t* count)
{
    if (!criteria || !count) return -1;
    const std::int32_t capacity = *count;
    *count = 0;
    Session session;
    Ref<IMsgStore> store;
    if (!session.ok() || !openStore(session, store)) return kStoreFailed;
    PropBuffer storeId, folderId;
    Ref<IMAPIFolder> inbox;
    // Every handle needs both ids, so a store or folder without one fails here at once instead of
    // having each message skipped below.
    if (!getProps(store.get(), {PR_ENTRYID}, storeId) || !storeId.find(PR_ENTRYID) ||
        !openReceiveFolder(store, inbox, &folderId))
        return kStoreFailed;
    Ref<IMAPITable> table;
    if (inbox->GetContentsTable(0, table.out()) != S_OK || !table) return kStoreFailed;
    const ULONG cols[] = {PR_ENTRYID, PR_MESSAGE_FLAGS};
    const SPropTagArray columns{2, cols};
    const SSortOrder newestFirst{PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND};
    const SSortOrderSet order{1, &newestFirst};
    if (table->SetColumns(&columns, 0) != S_OK || table->SortTable(&order, 0) != S_OK) return kStoreFailed;
    // Only the two low bits count: mode 5 gives 5 & 3 = 1, unread only, while 0, 2 and 3 list
    // everything.
    const bool unreadOnly = (criteria->mode & 3) == 1;
    for (;;) {
        RowsBuffer rows;
        if (table->QueryRows(1, 0, &rows.rows) != S_OK || !rows.rows || rows.rows->cRows == 0) break;
        const SRow& row = rows.rows->aRow[0];
        const bool hasId = row.cValues >= 1 && row.lpProps[0].ulPropTag == PR_ENTRYID;
        const bool hasFlags = row.cValues >= 2 && row.lpProps[1].ulPropTag == PR_MESSAGE_FLAGS;
        // A row without readable flags is not taken as read. It is counted, but gets no handle
        // further down.
        if (unreadOnly && hasFlags && (row.lpProps[1].Value.l & MSGFLAG_READ)) continue;
        if (!handles) {
            // Counts rows without opening them, so the number can be higher than that of the
            // handles a later call delivers.
            ++*count;
            continue;
        }
        // Tested only once another matching row has turned up, so a list that fits exactly still
        // ends with success.
        if (*count >= capacity) return kListFull;
        if (!hasId || !hasFlags) continue;
        auto* handle = new (std::nothrow) MailHandle{nullptr, nullptr, nullptr};
        if (!handle) return kNoMemory;
        IUnknown* object = nullptr;
        ULONG type = 0;
        const SBinary& id = row.lpProps[0].Value.bin;
        if (inbox->OpenEntry(id.cb, id.lpb, nullptr, MAPI_BEST_ACCESS, &type, &object) == S_OK && object) {
            Ref<IMessage> message;
            message.adopt(object);
            // The id is read from the opened message, which gives it a buffer of its own; the
            // row's id goes when `rows` does.
            handle->message = readOne(message.get(), PR_ENTRYID);
        }
        handle->store = readOne(store.get(), PR_ENTRYID);
        handle->folder = readOne(inbox.get(), PR_ENTRYID);
        // A message that could not be opened or lacks an id is passed over and the listing goes
        // on.
        if (!validHandle(handle)) {
            freeHandle(handle);
            continue;
        }
        handles[(*count)++] = handle;
    }
    return kOk;
}

// Fills `item` from the message its object id points to. After kNoMemory the item may be partly
// filled.
std::int32_t MailGetItem(CMailItemInfo* item)
{
    if (!item) return -1;
    const HMODULE words = item->GetTTSResource();
    // The words come from the item's own library, because its getters will look for the header
    // lines by exactly these names.
    const Text toWord = loadWord(words, 163), ccWord = loadWord(words, 165), bccWord = loadWord(words, 166),
               fromWord = loadWord(words, 164), subjectWord = loadWord(words, 167);
    if (toWord.empty() || ccWord.empty() || bccWord.empty() || fromWord.empty() || subjectWord.empty())
        return kNoMemory;
    Session session;
    if (!session.ok()) return kStoreFailed;
    // The object id is the address of a MailHandle, as MailCreateItem stores it; the handle must
    // still be alive.
    const auto* handle = reinterpret_cast<const MailHandle*>(item->GetObjectID());
    Ref<IMessage> message;
    if (!openMessage(session, handle, message)) return kNoMessage;
    PropBuffer props;
    if (!getProps(message.get(),
                  {PR_MESSAGE_DELIVERY_TIME, PR_LAST_MODIFICATION_TIME, PR_SENDER_NAME_W, PR_SENDER_EMAIL_ADDRESS_W,
                   PR_SUBJECT_W},
                  props))
        return kNoMessage;
    try {
        // Body: the store reads every message with its MIME parser, so the UTF-16 body stream is the text of a
        // MIME message too (any structure, any charset, HTML as text).
        std::string raw;
        Text body;
        bool haveBody = false;
        // At least one whole UTF-16 unit is needed; fewer bytes count as no body.
        if (readStream(message.get(), PR_BODY_W, raw) && raw.size() >= 2) {
            body.assign(reinterpret_cast<const char16_t*>(raw.data()), raw.size() / 2);
            // The stream may carry its terminator, as the one written by MailCreateItem does. The
            // body ends at the first one.
            const std::size_t end = body.find(u'\0');
            if (end != Text::npos) body.resize(end);
            haveBody = true;
        }
        item->SetBody(haveBody ? body.c_str() : nullptr);

        DATE received = 0.0;
        const SPropValue* delivery = props.find(PR_MESSAGE_DELIVERY_TIME);
        const SPropValue* modified = props.find(PR_LAST_MODIFICATION_TIME);
        const SPropValue* time = delivery ? delivery : modified;
        // The delivery time comes first, then the last modification, and the present time if
        // neither can be used, so a readable message is never refused for lack of a date.
        if (!time || !toOleDate(time->Value.ft, &received)) OsuGetTime(1, &received);
        item->SetReceiveDateTime(&received);

        // The thread: the message's id and the ids it follows, for a reply to name.
        PropBuffer thread;
        // An item can be filled more than once, so the ids of an earlier message are cleared
        // before the new ones are looked up.
        item->SetMessageId(nullptr);
        item->SetReferences(nullptr);
        if (getProps(message.get(), {PR_INTERNET_MESSAGE_ID_W, PR_INTERNET_REFERENCES_W}, thread)) {
            const SPropValue* id = thread.find(PR_INTERNET_MESSAGE_ID_W);
            const SPropValue* refs = thread.find(PR_INTERNET_REFERENCES_W);
            if (id && id->Value.lpszW && *id->Value.lpszW) item->SetMessageId(id->Value.lpszW);
            if (refs && refs->Value.lpszW && *refs->Value.lpszW) item->SetReferences(refs->Value.lpszW);
        }

        item->SetSenderName(nullptr);
        const SPropValue* senderName = props.find(PR_SENDER_NAME_W);
        if (senderName && senderName->Value.lpszW && *senderName->Value.lpszW)
            item->SetSenderName(senderName->Value.lpszW);

        Text recipients[3];
        // A failed read drops the partial lists. The message is still delivered, only without its
        // recipients.
        if (!readRecipientTable(message.get(), recipients))
            for (Text& r : recipients) r.clear();
        const SPropValue* senderAddress = props.find(PR_SENDER_EMAIL_ADDRESS_W);
        const SPropValue* subject = props.find(PR_SUBJECT_W);
        Text block;
        // Lines without a value are left out, so a message without Cc has no Cc line at all.
        auto line = [&](const Text& name, const char16_t* value) {
            if (!value || !*value) return;
            block += name;
            block += u'\0';
            block += value;
            block += u'\0';
        };
        // The order of these calls is the order in which the header is later read aloud.
        line(toWord, recipients[0].c_str());
        // The line holds the address, which a reply needs as its recipient. The display name is
        // stored apart and takes its place only in spoken text.
        line(fromWord, senderAddress ? senderAddress->Value.lpszW : nullptr);
        line(ccWord, recipients[1].c_str());
        line(bccWord, recipients[2].c_str());
        line(subjectWord, subject ? subject->Value.lpszW : nullptr);
        // The empty name that ends the block. Without any line the block is just this one unit.
        block += u'\0';
        item->SetHeader(block.data(), static_cast<std::uint32_t>(block.size() * sizeof(char16_t)));

        std::int32_t attachments = 0;
        Ref<IMAPITable> table;
        if (message->GetAttachmentTable(0, table.out()) == S_OK && table) {
            const ULONG cols[] = {PR_ATTACH_NUM};
            const SPropTagArray columns{1, cols};
            if (table->SetColumns(&columns, 0) == S_OK) {
                for (;;) {
                    RowsBuffer rows;
                    if (table->QueryRows(1, 0, &rows.rows) != S_OK || !rows.rows || rows.rows->cRows == 0) break;
                    // Only the rows are counted. If the table cannot be read, the number stays 0
                    // or at what was reached, and the call still succeeds.
                    ++attachments;
                }
            }
        }
        item->SetNumAttachments(attachments);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    return kOk;
}

// Makes an unsent message in the store's new-message folder from the item's subject, recipients,
// thread ids and body. On success the item's object id is the new handle, which the caller must
// release with MailReleaseItem; on failure the item keeps its old id.
std::int32_t MailCreateItem(CMailItemInfo* item)
{
    if (!item) return -1;
    auto* handle = new (std::nothrow) MailHandle{nullptr, nullptr, nullptr};
    if (!handle) return kNoMemory;
    // All steps run inside this lambda, so each failure can simply return its code. The interfaces
    // and the session are gone by the time the handle is freed or stored.
    const std::int32_t rc = [&]() -> std::int32_t {
        Session session;
        Ref<IMsgStore> store;
        if (!session.ok() || !openStore(session, store)) return kStoreFailed;
        handle->store = readOne(store.get(), PR_ENTRYID);
        PropBuffer draftsId;
        if (!handle->store || !getProps(store.get(), {PR_NEW_MESSAGE_FOLDER}, draftsId) ||
            !draftsId.find(PR_NEW_MESSAGE_FOLDER))
            return kStoreFailed;
        IUnknown* object = nullptr;
        ULONG type = 0;
        const SBinary& fid = draftsId.find(PR_NEW_MESSAGE_FOLDER)->Value.bin;
        if (store->OpenEntry(fid.cb, fid.lpb, nullptr, MAPI_MODIFY, &type, &object) != S_OK || !object)
            return kStoreFailed;
        Ref<IMAPIFolder> folder;
        folder.adopt(object);
        handle->folder = readOne(folder.get(), PR_ENTRYID);
        if (!handle->folder) return kStoreFailed;

        Ref<IMessage> message;
        if (folder->CreateMessage(nullptr, 0, message.out()) != S_OK || !message) return kMessageFailed;
        handle->message = readOne(message.get(), PR_ENTRYID);
        if (!handle->message) return kMessageFailed;
        // Room for the flags and the three optional texts below; another text needs a larger
        // array.
        SPropValue values[4];
        ULONG n = 0;
        values[n].ulPropTag = PR_MESSAGE_FLAGS;
        values[n++].Value.l = MSGFLAG_UNSENT | MSGFLAG_FROMME;
        auto text = [&](ULONG tag, const char16_t* value) {
            if (!value || !*value) return;
            values[n].ulPropTag = tag;
            // SPropValue has no const text pointer, hence the cast. The value points into the
            // item, which must stay unchanged until SetProps has run.
            values[n++].Value.lpszW = const_cast<char16_t*>(value);
        };
        text(PR_SUBJECT_W, item->GetSubject());
        // A reply names the message it answers and its thread.
        text(PR_IN_REPLY_TO_ID_W, item->GetInReplyTo());
        text(PR_INTERNET_REFERENCES_W, item->GetReferences());
        if (message->SetProps(n, values, nullptr) != S_OK) return kMessageFailed;

        // Recipients, all in one change.
        std::vector<Text> addresses;
        std::vector<ULONG> types;
        try {
            // Position 0, 1, 2 becomes recipient type 1, 2, 3, the reverse of the mapping used in
            // reading.
            const char16_t* lists[3] = {item->GetToNames(), item->GetCcNames(), item->GetBccNames()};
            for (ULONG t = 0; t < 3; ++t)
                for (Text& a : splitAddresses(lists[t])) {
                    addresses.push_back(std::move(a));
                    types.push_back(t + 1);
                }
        } catch (const std::bad_alloc&) {
            return kMessageFailed;
        }
        // The user's own address (the new message's sender) is no recipient of a reply to all; it stays only
        // when it is the one recipient there is.
        PropBuffer sender;
        // If the sender address cannot be read, no recipient is removed.
        if (getProps(message.get(), {PR_SENDER_EMAIL_ADDRESS_W}, sender)) {
            const SPropValue* own = sender.find(PR_SENDER_EMAIL_ADDRESS_W);
            if (own && own->Value.lpszW && *own->Value.lpszW) {
                const Text self = own->Value.lpszW;
                auto isSelf = [&](const Text& a) { return sameAddress(a, self); };
                const bool others =
                    std::any_of(addresses.begin(), addresses.end(), [&](const Text& a) { return !isSelf(a); });
                // Walks backwards, so that an erase does not shift entries still to be visited.
                // Both vectors lose the same index, which keeps each address with its type. With
                // b@y, own, c@z, index 1 goes; with the own address alone, `others` is false and
                // nothing goes.
                for (std::size_t i = addresses.size(); others && i-- > 0;)
                    if (isSelf(addresses[i])) {
                        addresses.erase(addresses.begin() + static_cast<std::ptrdiff_t>(i));
                        types.erase(types.begin() + static_cast<std::ptrdiff_t>(i));
                    }
            }
        }
        if (!addresses.empty()) {
            // Sized once and never grown, because the entries keep pointers into it. Recipient i
            // uses three values from i * 3 on, so the third one has 6, 7 and 8.
            std::vector<SPropValue> props(addresses.size() * 3);
            std::vector<ADRENTRY> entries(addresses.size());
            static char16_t smtp[] = u"SMTP";
            for (std::size_t i = 0; i < addresses.size(); ++i) {
                SPropValue* p = &props[i * 3];
                p[0].ulPropTag = PR_RECIPIENT_TYPE;
                p[0].Value.l = static_cast<LONG>(types[i]);
                p[1].ulPropTag = PR_ADDRTYPE_W;
                p[1].Value.lpszW = smtp;
                p[2].ulPropTag = PR_EMAIL_ADDRESS_W;
                // Points into the address text itself, so `addresses` must not change before
                // ModifyRecipients returns.
                p[2].Value.lpszW = addresses[i].data();
                entries[i] = {3, p};
            }
            const ADRLIST list{static_cast<ULONG>(entries.size()), entries.data()};
            if (message->ModifyRecipients(MODRECIP_ADD, &list) != S_OK) return kMessageFailed;
        }
        if (const char16_t* body = item->GetBody()) {
            IUnknown* streamObject = nullptr;
            if (message->OpenProperty(PR_BODY_W, nullptr, 0, MAPI_CREATE | MAPI_MODIFY, &streamObject) != S_OK ||
                !streamObject)
                return kMessageFailed;
            Ref<IStream> stream;
            stream.adopt(streamObject);
            // The terminator is written too: "Hi" makes (2 + 1) * 2 = 6 bytes, and an empty body
            // makes 2. A null body writes no stream.
            const ULONG bytes = static_cast<ULONG>((std::char_traits<char16_t>::length(body) + 1) * sizeof(char16_t));
            ULONG written = 0;
            // A short write counts as a failure even when the stream reports success.
            if (stream->Write(body, bytes, &written) != S_OK || written != bytes) return kMessageFailed;
        }
        return kOk;
    }();
    if (rc != kOk) {
        freeHandle(handle);
        return rc;
    }
    item->SetObjectID(reinterpret_cast<std::intptr_t>(handle));
    return kOk;
}

// Attaches a copy of the file's content. The file is opened before the log-on, so a wrong path
// leaves the message untouched.
std::int32_t MailAddAttachment(MailHandle* handle, const char16_t* path)
{
    if (!path) return kAttachFailed;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    // The size includes the terminator: 0 is a failed conversion and 1 an empty path.
    if (bytes <= 1) return kAttachFailed;
    std::string file(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, -1, file.data(), bytes, nullptr, nullptr);
    // Drops the terminator that the conversion wrote: "a.txt" needs 6 bytes and keeps 5.
    file.resize(static_cast<std::size_t>(bytes - 1));
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return kAttachFailed;
    // Closes the file on each return below; it stands before the session, so the file is closed
    // after the log-off.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};

    Session session;
    Ref<IMessage> message;
    if (!session.ok() || !openMessage(session, handle, message)) return kStoreFailed;
    Ref<IAttach> attachment;
    ULONG number = 0;
    if (message->CreateAttach(nullptr, 0, &number, attachment.out()) != S_OK || !attachment) return kAttachFailed;
    const Text whole = path;
    // Either kind of slash ends the folder part. The attachment carries only the file name, so
    // "\docs\a.txt" becomes "a.txt".
    const std::size_t slash = whole.find_last_of(u"\\/");
    Text name = slash == Text::npos ? whole : whole.substr(slash + 1);
    SPropValue value;
    value.ulPropTag = PR_ATTACH_FILENAME_W;
    value.Value.lpszW = name.data();
    if (attachment->SetProps(1, &value, nullptr) != S_OK) return kAttachFailed;
    IUnknown* object = nullptr;
    if (attachment->OpenProperty(PR_ATTACH_DATA_BIN, nullptr, 0, MAPI_CREATE | MAPI_MODIFY, &object) != S_OK || !object)
        return kAttachFailed;
    Ref<IStream> stream;
    stream.adopt(object);
    char piece[kAttachPiece];
    for (;;) {
        const std::size_t n = std::fread(piece, 1, sizeof piece, f);
        // fread gives 0 both at the end and on an error, and ferror tells them apart. An empty
        // file therefore succeeds with no data.
        if (n == 0) return std::ferror(f) ? kAttachFailed : kOk;
        ULONG written = 0;
        if (stream->Write(piece, static_cast<ULONG>(n), &written) != S_OK || written != n) return kAttachFailed;
    }
}

// Submits the message for sending. The handle stays the caller's, whatever the result.
std::int32_t MailSendItem(MailHandle* handle)
{
    Session session;
    if (!session.ok()) return kStoreFailed;
    Ref<IMessage> message;
    if (!openMessage(session, handle, message)) return kNoMessage;
    return message->SubmitMessage(0) == S_OK ? kOk : kRefused;
}

std::int32_t MailDeleteItem(MailHandle* handle)
{
    Session session;
    if (!session.ok()) return kStoreFailed;
    if (!validHandle(handle)) return kNoMessage;
    IUnknown* object = nullptr;
    // Deletion goes through the folder, so unlike openMessage there is no second way by the
    // message id alone.
    if (!openById(session, handle->folder->Value.bin, MAPI_BEST_ACCESS, &object)) return kNoMessage;
    Ref<IMAPIFolder> folder;
    folder.adopt(object);
    SBinary id = handle->message->Value.bin;
    const SBinaryArray ids{1, &id};
    // `ids` refers to the handle's own bytes, so the handle must live through the call. It is not
    // freed here and still has to be released.
    return folder->DeleteMessages(&ids, 0, nullptr, 0) == S_OK ? kOk : kNoMessage;
}

std::int32_t MailMarkItemRead(MailHandle* handle)
{
    Session session;
    if (!session.ok()) return kStoreFailed;
    Ref<IMessage> message;
    if (!openMessage(session, handle, message)) return kStoreFailed;
    PropBuffer props;
    const SPropValue* flags =
        getProps(message.get(), {PR_MESSAGE_FLAGS}, props) ? props.find(PR_MESSAGE_FLAGS) : nullptr;
    if (!flags) return kRefused;
    // Already read: success without writing to the store.
    if (flags->Value.l & MSGFLAG_READ) return kOk;
    SPropValue value;
    value.ulPropTag = PR_MESSAGE_FLAGS;
    // The new value replaces the whole flag word, so the old bits are carried over.
    value.Value.l = flags->Value.l | MSGFLAG_READ;
    return message->SetProps(1, &value, nullptr) == S_OK ? kOk : kRefused;
}

// Ends the handle's life in memory only; the message stays in the store. Null is accepted.
std::int32_t MailReleaseItem(MailHandle* handle)
{
    freeHandle(handle);
    return kOk;
}

// Reads the inbox counts, then the outbox count. The structure is zeroed first; if only the outbox
// part fails, the inbox numbers are already filled in.
std::int32_t MailGetStatistics(_PIMMAILSTATISTICS* statistics)
{
    if (!statistics) return -1;
    *statistics = {};
    Session session;
    Ref<IMsgStore> store;
    if (!session.ok() || !openStore(session, store)) return kStoreFailed;
    Ref<IMAPIFolder> inbox;
    PropBuffer counts;
    // getProps succeeds with one of the counts missing, so both are looked for before use.
    if (!openReceiveFolder(store, inbox) || !getProps(inbox.get(), {PR_CONTENT_COUNT, PR_CONTENT_UNREAD}, counts) ||
        !counts.find(PR_CONTENT_COUNT) || !counts.find(PR_CONTENT_UNREAD))
        return kStoreFailed;
    statistics->inboxCount = counts.find(PR_CONTENT_COUNT)->Value.l;
    statistics->inboxUnread = counts.find(PR_CONTENT_UNREAD)->Value.l;
    PropBuffer outboxId;
    if (!getProps(store.get(), {PR_IPM_OUTBOX_ENTRYID}, outboxId) || !outboxId.find(PR_IPM_OUTBOX_ENTRYID))
        return kStoreFailed;
    const SBinary& id = outboxId.find(PR_IPM_OUTBOX_ENTRYID)->Value.bin;
    IUnknown* object = nullptr;
    ULONG type = 0;
    if (store->OpenEntry(id.cb, id.lpb, nullptr, 0, &type, &object) != S_OK || !object) return kStoreFailed;
    Ref<IMAPIFolder> outbox;
    outbox.adopt(object);
    PropBuffer outCount;
    if (!getProps(outbox.get(), {PR_CONTENT_COUNT}, outCount) || !outCount.find(PR_CONTENT_COUNT)) return kStoreFailed;
    // Both outbox fields receive the same number.
    statistics->outboxCount = statistics->outboxCountAgain = outCount.find(PR_CONTENT_COUNT)->Value.l;
    return kOk;
}
