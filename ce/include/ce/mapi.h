// Mail store of the platform stand-in: message stores kept as Maildir folders in the data folder, offered
// through a log-on session, stores, folders, messages, attachments, tables of rows and streams.
//
// Layout: $CE_DATA/Mail/<store name>/{Inbox,Outbox,Drafts}/{cur,new,tmp}/ (Maildir: a message per file,
// "new" unread, flags after ":2," in the file name, S marking a message read). The store table lists every
// folder of Mail/ and the store of the registry's current service (CurSvc of HKEY_CURRENT_USER
// "Software\Microsoft\Inbox\Settings"), which is also the default store (an empty entry id). Folders are
// made when a message is first written to them.
//
// Behaviour callers rely on:
// - Entry ids are byte strings naming the store, the folder and the message; they stay valid across
//   log-ons while the message stays where it is. An id that does not parse, or names a folder other than
//   Inbox, Outbox and Drafts, opens nothing (MAPI_E_INVALID_ENTRYID).
// - Received messages are parsed with GMime for the properties and tables: subject, sender, recipients,
//   attachments, flags, and the delivery time from the Date header (the file's time when it has none).
//   Their PR_BODY_W stream holds the text GMime reads from the message, in UTF-16 with its terminator: the
//   first plain-text part that is not an attachment at any depth, else the text of the first HTML part
//   (empty, just the terminator, when there is neither). PR_MIME_TEXT is the whole message with CR LF line
//   ends and a closing NUL.
// - Messages are created in the Drafts folder (PR_NEW_MESSAGE_FOLDER of the store). Each change (SetProps,
//   ModifyRecipients, the release of a stream written to, CreateAttach's data stream) is written to the
//   draft's file at once; there is no SaveChanges. PR_BODY_W holds UTF-16 text with its terminator.
// - SubmitMessage writes the complete message (RFC 5322 with MIME: From, To, Cc, Bcc, Subject, Date,
//   Message-ID, the text as quoted-printable UTF-8, attachments in base64, CR LF line ends) into the
//   Outbox and removes the draft. When the registry value "SendCommand" of the store's key
//   (HKEY_CURRENT_USER "Software\Microsoft\Inbox\Settings\<store name>") names a command, the message is
//   handed to it on its standard input (the command is split at blanks, double quotes group, no shell is
//   involved); when it exits with 0 the Outbox copy is marked sent (moved to cur/ with flag S), otherwise
//   SubmitMessage fails with MAPI_E_CALL_FAILED and the message stays queued. The From address is the
//   value "From" of the store's key, or <login>@<host name>.
// - GetProps returns every asked property; one that the object lacks comes back with type PT_ERROR and
//   MAPI_E_NOT_FOUND in `err`, and the call returns MAPI_W_ERRORS_RETURNED. Memory handed out (property
//   arrays, entry ids) is freed with MAPIFreeBuffer, row sets with FreeProws.
#pragma once

#include <cstdint>

#include "ce/com.h"
#include "ce/file_time.h"

using ULONG = std::uint32_t;
using SCODE = std::int32_t;

// Property types and tags.
inline constexpr ULONG PT_LONG = 0x0003;
inline constexpr ULONG PT_ERROR = 0x000A;
inline constexpr ULONG PT_UNICODE = 0x001F;
inline constexpr ULONG PT_SYSTIME = 0x0040;
inline constexpr ULONG PT_BINARY = 0x0102;
inline constexpr ULONG PROP_TYPE(ULONG tag) { return tag & 0xFFFF; }
inline constexpr ULONG PROP_ID(ULONG tag) { return tag >> 16; }
inline constexpr ULONG PROP_TAG(ULONG type, ULONG id) { return (id << 16) | type; }

inline constexpr ULONG PR_ENTRYID = 0x0FFF0102;
inline constexpr ULONG PR_DISPLAY_NAME_W = 0x3001001F;
inline constexpr ULONG PR_MESSAGE_FLAGS = 0x0E070003;
inline constexpr ULONG PR_MESSAGE_DELIVERY_TIME = 0x0E060040;
inline constexpr ULONG PR_LAST_MODIFICATION_TIME = 0x30080040;
inline constexpr ULONG PR_SENDER_NAME_W = 0x0C1A001F;
inline constexpr ULONG PR_SENDER_EMAIL_ADDRESS_W = 0x0C1F001F;
inline constexpr ULONG PR_SUBJECT_W = 0x0037001F;
inline constexpr ULONG PR_BODY_W = 0x1000001F;
// The message's Message-ID, and the In-Reply-To and References of a message that answers another (without
// the angle brackets of the header, References as ids separated by blanks). A draft takes the last two.
inline constexpr ULONG PR_INTERNET_MESSAGE_ID_W = 0x1035001F;
inline constexpr ULONG PR_IN_REPLY_TO_ID_W = 0x1042001F;
inline constexpr ULONG PR_INTERNET_REFERENCES_W = 0x1039001F;
inline constexpr ULONG PR_MIME_TEXT = 0x81030102;  // the message's whole MIME text (a stream)
inline constexpr ULONG PR_NEW_MESSAGE_FOLDER = 0x81040102;  // on a store: entry id of its Drafts folder
inline constexpr ULONG PR_RECIPIENT_TYPE = 0x0C150003;
inline constexpr ULONG PR_ADDRTYPE_W = 0x3002001F;
inline constexpr ULONG PR_EMAIL_ADDRESS_W = 0x3003001F;
inline constexpr ULONG PR_CONTENT_COUNT = 0x36020003;
inline constexpr ULONG PR_CONTENT_UNREAD = 0x36030003;
inline constexpr ULONG PR_IPM_OUTBOX_ENTRYID = 0x35E20102;
inline constexpr ULONG PR_ATTACH_FILENAME_W = 0x3704001F;
inline constexpr ULONG PR_ATTACH_DATA_BIN = 0x37010102;
inline constexpr ULONG PR_ATTACH_NUM = 0x0E210003;
inline constexpr ULONG PR_ATTACH_SIZE = 0x0E200003;

inline constexpr ULONG MSGFLAG_READ = 0x01;
inline constexpr ULONG MSGFLAG_UNSENT = 0x08;
inline constexpr ULONG MSGFLAG_FROMME = 0x20;

inline constexpr ULONG MAPI_TO = 1;
inline constexpr ULONG MAPI_CC = 2;
inline constexpr ULONG MAPI_BCC = 3;

inline constexpr ULONG MAPI_MODIFY = 0x00000001;
inline constexpr ULONG MAPI_CREATE = 0x00000002;
inline constexpr ULONG MAPI_BEST_ACCESS = 0x00000010;
inline constexpr ULONG MAPI_UNICODE = 0x80000000;
inline constexpr ULONG MODRECIP_ADD = 0x00000002;
inline constexpr ULONG TABLE_SORT_ASCEND = 0;
inline constexpr ULONG TABLE_SORT_DESCEND = 1;

// Object types reported by OpenEntry.
inline constexpr ULONG MAPI_STORE = 1;
inline constexpr ULONG MAPI_FOLDER = 3;
inline constexpr ULONG MAPI_MESSAGE = 5;

inline constexpr HRESULT MAPI_E_CALL_FAILED = E_FAIL;
inline constexpr HRESULT MAPI_E_NOT_ENOUGH_MEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT MAPI_E_INVALID_PARAMETER = E_INVALIDARG;
inline constexpr HRESULT MAPI_E_NO_SUPPORT = static_cast<HRESULT>(0x80040102u);
inline constexpr HRESULT MAPI_E_NOT_FOUND = static_cast<HRESULT>(0x8004010Fu);
inline constexpr HRESULT MAPI_E_INVALID_ENTRYID = static_cast<HRESULT>(0x80040107u);
inline constexpr HRESULT MAPI_E_NO_ACCESS = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT MAPI_E_NOT_INITIALIZED = static_cast<HRESULT>(0x80040605u);
inline constexpr HRESULT MAPI_W_ERRORS_RETURNED = 0x00040380;

struct SBinary {
    ULONG cb;
    BYTE* lpb;
};

// A list of entry ids (DeleteMessages).
struct SBinaryArray {
    ULONG cValues;
    SBinary* lpbin;
};

union PropValueData {
    LONG l;
    char16_t* lpszW;
    SBinary bin;
    FILETIME ft;
    SCODE err;
};

struct SPropValue {
    ULONG ulPropTag;
    PropValueData Value;
};

struct SPropTagArray {
    ULONG cValues;
    const ULONG* aulPropTag;
};

struct SRow {
    ULONG cValues;
    SPropValue* lpProps;
};

struct SRowSet {
    ULONG cRows;
    SRow* aRow;
};

// Recipients for ModifyRecipients: each entry's properties (PR_RECIPIENT_TYPE, PR_ADDRTYPE_W,
// PR_EMAIL_ADDRESS_W, and optionally PR_DISPLAY_NAME_W).
struct ADRENTRY {
    ULONG cValues;
    SPropValue* rgPropVals;
};

struct ADRLIST {
    ULONG cEntries;
    ADRENTRY* aEntries;
};

struct SSortOrder {
    ULONG ulPropTag;
    ULONG ulOrder;
};

struct SSortOrderSet {
    ULONG cSorts;
    const SSortOrder* aSort;
};

class IStream : public IUnknown {
public:
    // Copies up to `size` bytes from the current position; `*read` 0 at the end.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    // Appends at the current position (streams opened with MAPI_MODIFY only, MAPI_E_NO_ACCESS otherwise).
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
};

class IMAPITable : public IUnknown {
public:
    virtual HRESULT SetColumns(const SPropTagArray* columns, ULONG flags) = 0;
    // Sorts the rows by the first sort key (a PT_SYSTIME, PT_LONG or PT_UNICODE property); rows lacking it
    // come last. Reading starts again at the first row.
    virtual HRESULT SortTable(const SSortOrderSet* order, ULONG flags) = 0;
    // The next `count` rows (fewer at the end; none past it) with the set columns.
    virtual HRESULT QueryRows(LONG count, ULONG flags, SRowSet** rows) = 0;
};

class IMAPIProp : public IUnknown {
public:
    virtual HRESULT GetProps(const SPropTagArray* tags, ULONG flags, ULONG* count, SPropValue** values) = 0;
    // `problems` may be null; none are reported.
    virtual HRESULT SetProps(ULONG count, const SPropValue* values, void** problems) = 0;
    // A stream on PR_BODY_W, PR_MIME_TEXT or PR_ATTACH_DATA_BIN; `flags` MAPI_CREATE | MAPI_MODIFY to
    // write one afresh. `*object` is an IStream.
    virtual HRESULT OpenProperty(ULONG tag, const IID* iid, ULONG interfaceOptions, ULONG flags, IUnknown** object) = 0;
};

class IAttach : public IMAPIProp {};

class IMessage : public IMAPIProp {
public:
    virtual HRESULT GetRecipientTable(ULONG flags, IMAPITable** table) = 0;
    virtual HRESULT ModifyRecipients(ULONG flags, const ADRLIST* recipients) = 0;
    // Rows with PR_ATTACH_NUM, PR_ATTACH_FILENAME_W and PR_ATTACH_SIZE.
    virtual HRESULT GetAttachmentTable(ULONG flags, IMAPITable** table) = 0;
    virtual HRESULT CreateAttach(const IID* iid, ULONG flags, ULONG* number, IAttach** attachment) = 0;
    virtual HRESULT SubmitMessage(ULONG flags) = 0;
};

class IMAPIContainer : public IMAPIProp {
public:
    virtual HRESULT GetContentsTable(ULONG flags, IMAPITable** table) = 0;
    // `*object` is the IMessage of the entry id; `*type` (may be null) MAPI_MESSAGE.
    virtual HRESULT OpenEntry(ULONG size, const BYTE* entryId, const IID* iid, ULONG flags, ULONG* type,
                              IUnknown** object) = 0;
};

class IMAPIFolder : public IMAPIContainer {
public:
    virtual HRESULT CreateMessage(const IID* iid, ULONG flags, IMessage** message) = 0;
    // Removes the messages of this folder with the entry ids; an id of another folder fails the call.
    virtual HRESULT DeleteMessages(const SBinaryArray* entryIds, ULONG window, void* progress, ULONG flags) = 0;
};

class IMsgStore : public IMAPIProp {
public:
    // `*object` is an IMAPIFolder (MAPI_FOLDER) or an IMessage (MAPI_MESSAGE).
    virtual HRESULT OpenEntry(ULONG size, const BYTE* entryId, const IID* iid, ULONG flags, ULONG* type,
                              IUnknown** object) = 0;
    // The Inbox for any message class; `*entryId` is freed with MAPIFreeBuffer, `explicitClass` may be null.
    virtual HRESULT GetReceiveFolder(const char16_t* messageClass, ULONG flags, ULONG* size, BYTE** entryId,
                                     char16_t** explicitClass) = 0;
};

class IMAPISession : public IUnknown {
public:
    // Rows with PR_DISPLAY_NAME_W and PR_ENTRYID, one per store.
    virtual HRESULT GetMsgStoresTable(ULONG flags, IMAPITable** table) = 0;
    // An empty entry id opens the default store.
    virtual HRESULT OpenMsgStore(ULONG window, ULONG size, const BYTE* entryId, const IID* iid, ULONG flags,
                                 IMsgStore** store) = 0;
    // Opens a store, folder or message by its entry id.
    virtual HRESULT OpenEntry(ULONG size, const BYTE* entryId, const IID* iid, ULONG flags, ULONG* type,
                              IUnknown** object) = 0;
    virtual HRESULT Logoff(ULONG window, ULONG flags, ULONG reserved) = 0;
};

// Counts initialisations; MAPILogonEx needs at least one.
HRESULT MAPIInitialize(void* reserved);
void MAPIUninitialize();
HRESULT MAPILogonEx(ULONG window, const char16_t* profile, const char16_t* password, ULONG flags,
                    IMAPISession** session);
ULONG MAPIFreeBuffer(void* buffer);
// Frees every row's properties and the set.
void FreeProws(SRowSet* rows);
