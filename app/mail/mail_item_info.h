// Mail item record: one message while the mail commands read it, with its header block, spoken header,
// arrival time and body, and the building of a reply.
//
// Header block: lines of a name text and a value text, both UTF-16 and terminated, one after the other,
// ended by an empty name. The names of the standard lines are the spoken-reply words 163 (To), 164 (From),
// 165 (Cc), 166 (Bcc) and 167 (Subject) of the record's reply library. The record keeps its own copy with
// two extra terminators behind the stored bytes, and every walk over it is bounded by its byte size, so a
// block handed in without its final empty name cannot be read past.
//
// Texts are owned heap copies or null. A formatted text stays valid until the same text is formatted
// again or the record goes; the formatted body may be the body itself.
#pragma once

#include <cstdint>

#include "items/item_info.h"
#include "ce/clock.h"

inline constexpr std::int32_t kMailReplyNoMemory = -10;
inline constexpr std::int32_t kMailReplyNoSender = -11;
inline constexpr std::uint32_t kMailReplyAll = 0x1;
inline constexpr std::uint32_t kMailReplyQuote = 0x2;
inline constexpr std::uint32_t kMailComposedHere = 0x1;  // record flag: a reply made here (its Bcc is read)

class CMailItemInfo : public CItemInfoBase {
public:
    // A missing date is stored as 0.0; the body and the header block are copied. The object id is the mail
    // store's handle of the message (pointer-sized).
    explicit CMailItemInfo(HMODULE ttsResource = nullptr, const DATE* received = nullptr,
                           const char16_t* body = nullptr, const char16_t* header = nullptr,
                           std::uint32_t headerSize = 0, std::intptr_t objectId = 0, std::int32_t attachments = 0,
                           std::uint32_t flags = 0);
    ~CMailItemInfo();

    std::intptr_t GetObjectID() const { return m_handle; }
    void SetObjectID(std::intptr_t id) { m_handle = id; }

    const DATE* GetReceiveDateTime() const { return &m_received; }
    void SetReceiveDateTime(const DATE* date) { m_received = date ? *date : 0.0; }
    const char16_t* GetBody() const { return m_body; }
    void SetBody(const char16_t* text);
    const char16_t* GetHeader() const { return m_header; }
    std::uint32_t GetHeaderSize() const { return m_headerSize; }
    // Frees the old block; copies `size` bytes of a given block and stores the size; with no block or a
    // size of 0 the header becomes none and the stored size stays.
    void SetHeader(const char16_t* block, std::uint32_t size);
    const char16_t* GetSenderName() const { return m_senderName; }
    void SetSenderName(const char16_t* text) { SetXyz(&m_senderName, text); }
    std::int32_t GetNumAttachments() const { return m_attachments; }
    void SetNumAttachments(std::int32_t count) { m_attachments = count; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    // The message's own id and the thread it belongs to (ids without angle brackets, separated by blanks); on a
    // reply, the id it answers and the thread up to it. Null when not known.
    const char16_t* GetMessageId() const { return m_messageId; }
    void SetMessageId(const char16_t* id) { SetXyz(&m_messageId, id); }
    const char16_t* GetInReplyTo() const { return m_inReplyTo; }
    void SetInReplyTo(const char16_t* id) { SetXyz(&m_inReplyTo, id); }
    const char16_t* GetReferences() const { return m_references; }
    void SetReferences(const char16_t* ids) { SetXyz(&m_references, ids); }

    // The value of the first line named exactly `name` (case-sensitive), pointing into the block; null
    // without a name, a header or such a line.
    const char16_t* GetHeaderValue(const char16_t* name) const;
    const char16_t* GetToNames() const { return valueOfReply(163); }
    const char16_t* GetCcNames() const { return valueOfReply(165); }
    const char16_t* GetBccNames() const { return valueOfReply(166); }
    const char16_t* GetSubject() const { return valueOfReply(167); }

    // The body when it is not empty, otherwise a copy of reply 129; null when that cannot be loaded.
    const char16_t* FormatBody();
    // "name: value" for each line read aloud, each followed by "\r\n" (multiline) or ", "; To, Cc and Bcc
    // only with bit 0 of the mail reading option, Bcc only on a record composed here; addresses rewritten
    // for speech when a locale is given, the sender's name in place of the From address. Null when no line
    // is read.
    const char16_t* FormatHeader(bool multiline, const char16_t* locale);
    // The arrival time when the message came today, otherwise its date, followed by "\r\n" or ", "; null
    // when a text cannot be made.
    const char16_t* FormatReceiveDateTime(bool multiline, const char16_t* locale);

    // A new record answering this one (kMailReplyAll, kMailReplyQuote): 0 with `*reply` owned by the caller;
    // -10 a reply word missing or no memory; -11 no header or no sender address. `*reply` is null on failure.
    std::int32_t CreateReply(std::uint32_t flags, CMailItemInfo** reply);

private:
    const char16_t* valueOfReply(std::int32_t id) const;

    std::intptr_t m_handle = 0;
    DATE m_received = 0.0;
    char16_t* m_body = nullptr;
    char16_t* m_header = nullptr;
    std::uint32_t m_headerSize = 0;
    char16_t* m_senderName = nullptr;
    std::int32_t m_attachments = 0;
    std::uint32_t m_flags = 0;
    char16_t* m_formattedBody = nullptr;
    char16_t* m_formattedHeader = nullptr;
    char16_t* m_formattedDate = nullptr;
    char16_t* m_messageId = nullptr;
    char16_t* m_inReplyTo = nullptr;
    char16_t* m_references = nullptr;
};
