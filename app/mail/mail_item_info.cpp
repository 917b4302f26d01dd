// Mail item record: header block, spoken header and arrival time, body, reply building.
#include "mail/mail_item_info.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "readable/readable.h"
#include "osu/osu_date_text.h"
#include "osu/osu_options.h"
#include "osu/osu_resource.h"
#include "ral/ral_string.h"

namespace {

// Keeps one mail message in memory, turns its header, arrival time and body into text to be
// spoken, and builds the record that answers it. The header is one block of name and value texts;
// lookups, spoken text and replies all walk it through the same bounded splitter. Line names are
// matched against words loaded from the record's own reply library, so the block must be written
// with the words of that library. Formatted texts are cached in the record, and a quoting reply
// replaces the cached header and date of the message it answers.
constexpr std::uint32_t kWordBytes = 512;
// The header's getters and the mail store use these same ids as plain numbers; change them
// together.
constexpr std::int32_t kWordTo = 163, kWordFrom = 164, kWordCc = 165, kWordBcc = 166, kWordSubject = 167;
constexpr std::int32_t kWordReplyPrefix = 168, kWordDateLabel = 169, kWordQuoteHeading = 170;
constexpr std::int32_t kWordNoText = 129;

using Text = std::u16string;

// The copy comes from malloc, so its owner must hand it to free. Null means no memory.
char16_t* duplicate(const Text& text)
{
    auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (!copy) return nullptr;
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return copy;
}

bool empty(const char16_t* text) { return !text || !*text; }

// An empty `b` matches nothing, so an empty word cannot claim a line.
bool sameText(const char16_t* a, const Text& b) { return a && !b.empty() && b == a; }

char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Folds A to Z only. The loop stops at the end of the shorter text, and the last test demands that
// both ended: "To" against "Tom" stops at i = 2, short of size 3, and fails.
bool sameTextNoCase(const char16_t* a, const Text& b)
{
    if (!a || b.empty()) return false;
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return !a[i] && i == b.size();
}

bool isJapanese(const char16_t* locale) { return sameTextNoCase(locale, u"ja_jp"); }

// One line of a header block.
struct HeaderLine {
    // Both pointers lead into the block that was split, so a line must not outlive it.
    const char16_t* name;
    const char16_t* value;
};

// The lines of a block of `units` UTF-16 units, stopping at the empty name or at the end of the block.
std::vector<HeaderLine> headerLines(const char16_t* block, std::size_t units)
{
    std::vector<HeaderLine> lines;
    if (!block) return lines;
    std::size_t p = 0;
    auto textEnd = [&](std::size_t from) {
        while (from < units && block[from]) ++from;
        return from;
    };
    // With "To", 0, "a", 0 and units = 5, nameEnd is 2, valueEnd is 4 and p becomes 5, which ends
    // the walk. An empty value does not end it; only an empty name does.
    while (p < units && block[p]) {
        const std::size_t nameEnd = textEnd(p);
        if (nameEnd >= units) break;
        const std::size_t valueEnd = textEnd(nameEnd + 1);
        // A name or value without a terminator inside the bound is dropped, so callers can treat
        // the texts of each returned line as terminated.
        if (valueEnd >= units) break;
        lines.push_back({block + p, block + nameEnd + 1});
        p = valueEnd + 1;
    }
    return lines;
}

void appendLine(Text& block, const Text& name, const Text& value)
{
    block += name;
    block += u'\0';
    block += value;
    block += u'\0';
}

// The readable form of an address in `locale` (mode 2), or the address itself.
Text readableAddress(const char16_t* locale, const char16_t* value)
{
    const char16_t* inputs[] = {value};
    // The first call has no output buffer and gives the needed size in bytes; the second fills the
    // buffer and gives 0 on success. If either fails, the address is used as it stands.
    const std::int32_t bytes = MakeReadableEx(locale, 1, inputs, nullptr, 0, kReadableEmail);
    if (bytes <= 0) return value;
    std::vector<char16_t> out(static_cast<std::size_t>(bytes) / 2 + 1, u'\0');
    if (MakeReadableEx(locale, 1, inputs, out.data(), static_cast<std::int32_t>(out.size()), kReadableEmail) != 0)
        return value;
    return out.data();
}

void trim(Text& text)
{
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    text = text.substr(b, e - b);
}

}  // namespace

// SetHeader frees the old block before copying, so m_header must already be null here; the member
// initialisers see to that.
CMailItemInfo::CMailItemInfo(HMODULE ttsResource, const DATE* received, const char16_t* body, const char16_t* header,
                             std::uint32_t headerSize, std::intptr_t objectId, std::int32_t attachments,
                             std::uint32_t flags)
    : CItemInfoBase(ttsResource, 0, 0, 0), m_handle(objectId), m_received(received ? *received : 0.0),
      m_attachments(attachments), m_flags(flags)
{
    SetXyz(&m_body, body);
    SetHeader(header, headerSize);
}

CMailItemInfo::~CMailItemInfo()
{
    // FormatBody may have handed out m_body itself. Freeing both pointers then would free the same
    // memory twice.
    if (m_formattedBody != m_body) std::free(m_formattedBody);
    std::free(m_body);
    std::free(m_header);
    std::free(m_senderName);
    std::free(m_messageId);
    std::free(m_inReplyTo);
    std::free(m_references);
    std::free(m_formattedHeader);
    std::free(m_formattedDate);
}

void CMailItemInfo::SetBody(const char16_t* text)
{
    // The formatted body may share the old body: drop it first.
    if (m_formattedBody == m_body) m_formattedBody = nullptr;
    // Had the shared pointer stayed, FormatBody and the destructor would find it different from
    // the new m_body and free memory that is already gone.
    SetXyz(&m_body, text);
}

void CMailItemInfo::SetHeader(const char16_t* block, std::uint32_t size)
{
    // The old block goes before the copy is made, so `block` must not point into this record's own
    // header.
    std::free(m_header);
    m_header = nullptr;
    if (!block || size == 0) return;
    // Two terminators behind the copy end every line and the block even when the bytes lack them.
    auto* copy = static_cast<char16_t*>(std::calloc(size / 2 + 3, sizeof(char16_t)));
    if (!copy) return;
    // A size of 8 bytes gives 4 + 3 = 7 zeroed units, of which 4 are overwritten. The walks use
    // size / 2 + 1 = 5 units, so they see one terminator behind the data and stay inside the
    // allocation.
    std::memcpy(copy, block, size);
    m_header = copy;
    m_headerSize = size;
}

const char16_t* CMailItemInfo::GetHeaderValue(const char16_t* name) const
{
    if (!name || !m_header) return nullptr;
    // Comparing one unit more than the name's length takes in the terminator, so "To" does not
    // match a line named "Tom".
    for (const HeaderLine& line : headerLines(m_header, m_headerSize / 2 + 1))
        if (std::char_traits<char16_t>::compare(line.name, name, std::char_traits<char16_t>::length(name) + 1) == 0)
            return line.value;
    return nullptr;
}

// Goes from reply id to word to header line. The result points into the block and is valid until
// the next SetHeader.
const char16_t* CMailItemInfo::valueOfReply(std::int32_t id) const
{
    char16_t word[kWordBytes / 2];
    if (!loadReply(id, word)) return nullptr;
    return GetHeaderValue(word);
}

const char16_t* CMailItemInfo::FormatBody()
{
    if (m_formattedBody != m_body) std::free(m_formattedBody);
    m_formattedBody = nullptr;
    // The body is shared, not copied; SetBody, the destructor and the free above all test for
    // this.
    if (!empty(m_body)) return m_formattedBody = m_body;
    char16_t word[kWordBytes / 2];
    if (!loadReply(kWordNoText, word)) return nullptr;
    return m_formattedBody = duplicate(word);
}

const char16_t* CMailItemInfo::FormatHeader(bool multiline, const char16_t* locale)
{
    std::free(m_formattedHeader);
    m_formattedHeader = nullptr;
    char16_t from[kWordBytes / 2], to[kWordBytes / 2], cc[kWordBytes / 2], bcc[kWordBytes / 2];
    loadReply(kWordFrom, from);
    loadReply(kWordTo, to);
    loadReply(kWordCc, cc);
    loadReply(kWordBcc, bcc);
    // This option governs To, Cc and Bcc only; From, Subject and unknown lines are read either
    // way.
    const bool readRecipients = (OsuGetInboxAttribs() & 1) != 0;
    Text text;
    bool taken = false;
    try {
        for (const HeaderLine& line : headerLines(m_header, m_headerSize / 2 + 1)) {
            const bool isFrom = sameText(line.name, from), isTo = sameText(line.name, to);
            const bool isCc = sameText(line.name, cc), isBcc = sameText(line.name, bcc);
            if (!readRecipients && (isTo || isCc || isBcc)) continue;
            // A Bcc line thus needs both the option bit and the composed-here flag.
            if (!(m_flags & kMailComposedHere) && isBcc) continue;
            Text value;
            if (!isFrom && !isTo && !isCc && !isBcc)
                value = line.value;
            else if (isFrom && !empty(m_senderName))
                value = m_senderName;
            else if (locale)
                value = readableAddress(locale, line.value);
            else
                value = line.value;
            if (empty(line.name) || value.empty()) continue;
            text += line.name;
            text += u": ";
            text += value;
            // Trims the whole text so far, which takes line breaks off the end of the value just
            // added. Earlier separators stay, because a name follows them. Lines "From", "a@x" and
            // "Subject", "Hi" give "From: a@x, Subject: Hi, ".
            trim(text);
            text += multiline ? u"\r\n" : u", ";
            taken = true;
        }
    } catch (const std::bad_alloc&) {
        // the text built so far is returned
    }
    if (!taken) return nullptr;
    return m_formattedHeader = duplicate(text);
}

const char16_t* CMailItemInfo::FormatReceiveDateTime(bool multiline, const char16_t* locale)
{
    std::free(m_formattedDate);
    m_formattedDate = nullptr;
    char16_t date[kWordBytes / 2], time[kWordBytes / 2];
    const bool dateOk =
        OsuGetDateString(static_cast<std::uint32_t>(OsuGetDateSetting()), &m_received, date, kWordBytes) == 0;
    // A null locale is not Japanese, so it gets style 0.
    const bool timeOk = OsuGetTimeString(isJapanese(locale) ? 2 : 0, &m_received, time, kWordBytes) == 0;
    if (!dateOk || !timeOk) return nullptr;
    Text dateText = date, timeText = time;
    if (locale) {
        char16_t out[256];
        const char16_t* timeInput[] = {time};
        // A time that cannot be rewritten for speech stays in its plain form, whereas a date that
        // cannot be rewritten fails the whole call, even for a message of today.
        if (MakeReadableEx(locale, 1, timeInput, out, 256, kReadableTime) == 0) timeText = out;
        const char16_t* dateInput[] = {date};
        if (MakeReadableEx(locale, 1, dateInput, out, 256, kReadableDate) != 0) return nullptr;
        dateText = out;
    }
    DATE now = 0.0;
    if (OsuGetTime(1, &now) != 0) return nullptr;
    // The whole part of a DATE is the day: 45000.25 and 45000.90 are the same day and give the
    // time, 44999.99 gives the date.
    Text text = std::floor(now) == std::floor(m_received) ? timeText : dateText;
    text += multiline ? u"\r\n" : u", ";
    return m_formattedDate = duplicate(text);
}

std::int32_t CMailItemInfo::CreateReply(std::uint32_t flags, CMailItemInfo** reply)
{
    if (!reply) return kMailReplyNoMemory;
    *reply = nullptr;
    // The order here fixes the indexes used for the references below.
    const std::int32_t ids[] = {kWordTo,      kWordCc,          kWordBcc,          kWordFrom,
                                kWordSubject, kWordReplyPrefix, kWordQuoteHeading, kWordDateLabel};
    Text words[std::size(ids)];
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        char16_t word[kWordBytes / 2];
        if (!loadReply(ids[i], word)) return kMailReplyNoMemory;
        words[i] = word;
    }
    const Text &to = words[0], &cc = words[1], &bcc = words[2], &from = words[3], &subject = words[4];
    const Text &prefix = words[5], &heading = words[6], &dateLabel = words[7];
    if (!m_header) return kMailReplyNoSender;
    const std::vector<HeaderLine> lines = headerLines(m_header, m_headerSize / 2 + 1);
    Text sender;
    // The first From line with a value supplies the address to answer. The display name plays no
    // part.
    for (const HeaderLine& line : lines)
        if (sameTextNoCase(line.name, from) && !empty(line.value)) {
            sender = line.value;
            break;
        }
    if (sender.empty()) return kMailReplyNoSender;

    CMailItemInfo* made = nullptr;
    try {
        Text block;
        bool hasTo = false;
        for (const HeaderLine& line : lines) hasTo = hasTo || sameTextNoCase(line.name, to);
        // A message without a To line still needs a recipient, so one is put in front of the
        // copied lines.
        if (!hasTo) appendLine(block, to, sender);
        for (const HeaderLine& line : lines) {
            if (sameTextNoCase(line.name, to)) {
                Text value = sender;
                // From a@x with To b@y becomes "a@x; b@y" when replying to all, otherwise just
                // "a@x".
                if ((flags & kMailReplyAll) && !empty(line.value)) value += u"; " + Text(line.value);
                appendLine(block, to, value);
            } else if (sameTextNoCase(line.name, bcc)) {
                // Bcc recipients are never carried over; the line stays with an empty value.
                appendLine(block, bcc, Text());
            } else if (sameTextNoCase(line.name, cc)) {
                appendLine(block, cc, (flags & kMailReplyAll) ? Text(line.value) : Text());
            } else if (sameTextNoCase(line.name, from)) {
                // the reply is from this user
            } else if (sameTextNoCase(line.name, subject)) {
                appendLine(block, subject, prefix + line.value);
            } else {
                appendLine(block, line.name, line.value);
            }
        }
        block += u'\0';

        DATE now = 0.0;
        OsuGetTime(1, &now);
        // The reply gets the same library, so its getters look for the very words written into the
        // block.
        made = new CMailItemInfo(GetTTSResource(), &now);
        const auto bytes = static_cast<std::uint32_t>(block.size() * sizeof(char16_t));
        made->SetHeader(block.data(), bytes);
        // The block holds at least its end mark, so a null header here means the copy failed.
        if (!made->GetHeader()) {
            delete made;
            return kMailReplyNoMemory;
        }
        made->SetSequence(GetSequence() + 1);
        made->SetFlags(made->GetFlags() | kMailComposedHere);
        // The reply answers this message and continues its thread.
        if (m_messageId && *m_messageId) {
            made->SetInReplyTo(m_messageId);
            // With references "a b" and message id "c", the reply answers "c" and carries the
            // references "a b c".
            Text thread = m_references ? Text(m_references) : Text();
            if (!thread.empty()) thread += u' ';
            thread += m_messageId;
            made->SetReferences(thread.c_str());
        }
    } catch (const std::bad_alloc&) {
        delete made;
        return kMailReplyNoMemory;
    }

    if ((flags & kMailReplyQuote) && m_body) {
        try {
            // A null locale leaves addresses as written. FormatHeader still obeys the mail reading
            // option, so To and Cc are quoted only when it is on. Both calls free the texts they
            // returned earlier.
            const char16_t* header = FormatHeader(true, nullptr);
            const char16_t* date = FormatReceiveDateTime(true, nullptr);
            Text body = heading + u"\r\n";
            body += header ? header : u"";
            body += dateLabel;
            if (!dateLabel.empty() && dateLabel.back() != u' ') body += u' ';  // "Date: 10:05 AM"
            body += date ? date : u"";
            // A formatted date already ends its own line, so this break leaves an empty line
            // before the quoted body.
            body += u"\r\n";
            body += m_body;
            made->SetBody(body.c_str());
        } catch (const std::bad_alloc&) {
            // the reply goes without the quoted message
        }
    }
    *reply = made;
    return 0;
}
