// Messages read and written with GMime: the fields of the store's tables, and complete RFC 5322 messages.
// The stand-in's own TRUE and FALSE come first; GLib's macros then leave them be.
#include "mail_internal.h"

#include <gmime/gmime.h>

#include <strings.h>

#include <cctype>

#include <mutex>
#include <string>
#include <vector>

namespace ce::mail {

namespace {

std::mutex& gmimeLock()
{
    static std::mutex m;
    return m;
}

void initialize()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

std::string text(const char* s) { return s ? s : ""; }

void addAddresses(InternetAddressList* list, ULONG type, std::vector<MailAddress>& out)
{
    if (!list) return;
    int n = internet_address_list_length(list);
    for (int i = 0; i < n; ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(a)) {
            addAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), type, out);
        } else if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
            out.push_back({type, text(internet_address_get_name(a)),
                           text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)))});
        }
    }
}

std::string decodedContent(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content) return {};
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, out);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    std::string data(reinterpret_cast<const char*>(bytes->data), bytes->len);
    g_object_unref(out);
    return data;
}

// What the walk over every part of a message has found so far.
struct Walk {
    ParsedMessage* message = nullptr;
    bool haveBody = false;
    bool haveHtml = false;
    std::string html;  // the first HTML part's text, used when no plain text part is found
};

// The part's text in UTF-8, converted from its charset by GMime (any charset iconv knows).
std::string partText(GMimeObject* object)
{
    char* t = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
    std::string r = text(t);
    g_free(t);
    return r;
}

void visitPart(GMimeObject*, GMimeObject* object, gpointer data)
{
    auto* walk = static_cast<Walk*>(data);
    if (!GMIME_IS_PART(object)) return;
    GMimePart* part = GMIME_PART(object);
    GMimeContentType* type = g_mime_object_get_content_type(object);
    // A part with a file name is a file the sender attached, a text file too.
    const bool attachment = g_mime_part_is_attachment(part) || g_mime_part_get_filename(part);
    if (attachment) {
        walk->message->attachments.push_back({text(g_mime_part_get_filename(part)), decodedContent(part)});
        return;
    }
    if (!GMIME_IS_TEXT_PART(object)) return;
    if (!walk->haveBody && g_mime_content_type_is_type(type, "text", "plain")) {
        walk->message->body = partText(object);
        walk->haveBody = true;
    } else if (!walk->haveHtml && g_mime_content_type_is_type(type, "text", "html")) {
        walk->html = partText(object);
        walk->haveHtml = true;
    }
}

// The message ids of a References or In-Reply-To value, without angle brackets and separated by blanks; only
// the first with `first`.
std::string idList(const char* value, bool first)
{
    std::string out;
    if (!value) return out;
    GMimeReferences* refs = g_mime_references_parse(nullptr, value);
    if (!refs) return out;
    const int n = g_mime_references_length(refs);
    for (int i = 0; i < n && !(first && i > 0); ++i) {
        if (!out.empty()) out += ' ';
        out += text(g_mime_references_get_message_id(refs, i));
    }
    g_mime_references_free(refs);
    return out;
}

// One encoded word "=?charset?B?payload?=" at `at`: its end (after "?=") and its parts; false for anything
// else (a Q word, no word).
bool base64Word(const std::string& text, std::size_t at, std::size_t limit, std::size_t& end, std::string& charset,
                std::string& payload)
{
    if (text.compare(at, 2, "=?") != 0) return false;
    const std::size_t q1 = text.find('?', at + 2);
    if (q1 == std::string::npos || q1 + 3 >= limit || q1 == at + 2) return false;
    if ((text[q1 + 1] != 'B' && text[q1 + 1] != 'b') || text[q1 + 2] != '?') return false;
    const std::size_t close = text.find("?=", q1 + 3);
    if (close == std::string::npos || close + 2 > limit) return false;
    for (std::size_t i = q1 + 3; i < close; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=') return false;
    }
    charset = text.substr(at + 2, q1 - at - 2);
    payload = text.substr(q1 + 3, close - q1 - 3);
    end = close + 2;
    return true;
}

// The message with each run of adjacent base64 encoded words of one charset in its header section joined
// into one word, when a word before the last of the run ends with padding. GMime decodes such a run as one
// base64 text and loses everything after the first padding ("=?gb2312?B?zfU=?= =?gb2312?B?0KHD9w==?=",
// a name as common mail programs split it, gave only its first character); joining the decoded bytes keeps
// a character split across two words whole as well.
std::string withJoinedEncodedWords(const std::string& bytes)
{
    std::size_t headerEnd = bytes.find("\r\n\r\n");
    const std::size_t lfEnd = bytes.find("\n\n");
    if (headerEnd == std::string::npos || (lfEnd != std::string::npos && lfEnd < headerEnd)) headerEnd = lfEnd;
    if (headerEnd == std::string::npos) headerEnd = bytes.size();
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = bytes.find("=?"); at != std::string::npos && at < headerEnd; at = bytes.find("=?", at)) {
        std::size_t end = 0;
        std::string charset, payload;
        if (!base64Word(bytes, at, headerEnd, end, charset, payload)) {
            at += 2;
            continue;
        }
        std::vector<std::string> payloads{payload};
        bool padded = false;
        std::size_t runEnd = end;
        for (;;) {
            std::size_t next = runEnd;
            while (next < headerEnd &&
                   (bytes[next] == ' ' || bytes[next] == '\t' || bytes[next] == '\r' || bytes[next] == '\n'))
                ++next;
            std::size_t wordEnd = 0;
            std::string nextCharset, nextPayload;
            if (next == runEnd || !base64Word(bytes, next, headerEnd, wordEnd, nextCharset, nextPayload) ||
                g_ascii_strcasecmp(nextCharset.c_str(), charset.c_str()) != 0)
                break;
            padded = padded || (!payloads.back().empty() && payloads.back().back() == '=');
            payloads.push_back(nextPayload);
            runEnd = wordEnd;
        }
        if (payloads.size() < 2 || !padded) {
            at = runEnd;
            continue;
        }
        std::string decoded;
        for (const std::string& p : payloads) {
            gsize length = 0;
            guchar* part = g_base64_decode(p.c_str(), &length);
            if (part) decoded.append(reinterpret_cast<const char*>(part), length);
            g_free(part);
        }
        gchar* joined = g_base64_encode(reinterpret_cast<const guchar*>(decoded.data()), decoded.size());
        out.append(bytes, copied, at - copied);
        out += "=?" + charset + "?B?" + text(joined) + "?=";
        g_free(joined);
        copied = runEnd;
        at = runEnd;
    }
    if (copied == 0) return bytes;
    out.append(bytes, copied, std::string::npos);
    return out;
}

// Whether the header section has a Content-Type line (names compare without regard to case).
bool hasContentType(const std::string& bytes)
{
    static const char kName[] = "content-type:";
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::size_t length = end - at;
        if (length == 0 || (length == 1 && bytes[at] == '\r')) return false;  // the end of the headers
        if (length >= sizeof kName - 1 && strncasecmp(bytes.c_str() + at, kName, sizeof kName - 1) == 0) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

bool parseMessage(const std::string& bytes, ParsedMessage& m, std::string& error)
{
    std::lock_guard<std::mutex> guard(gmimeLock());
    initialize();
    const std::string input = withJoinedEncodedWords(bytes);
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(input.data(), input.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    if (!message) {
        error = "not a mail message";
        return false;
    }
    m = ParsedMessage{};
    m.subject = text(g_mime_message_get_subject(message));
    if (InternetAddressList* from = g_mime_message_get_from(message)) {
        std::vector<MailAddress> senders;
        addAddresses(from, MAPI_TO, senders);
        if (!senders.empty()) {
            m.senderName = senders[0].name;
            m.senderAddress = senders[0].address;
        }
    }
    addAddresses(g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_TO), MAPI_TO, m.recipients);
    addAddresses(g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_CC), MAPI_CC, m.recipients);
    addAddresses(g_mime_message_get_addresses(message, GMIME_ADDRESS_TYPE_BCC), MAPI_BCC, m.recipients);
    if (GDateTime* date = g_mime_message_get_date(message)) m.date = g_date_time_to_unix(date);
    m.messageId = text(g_mime_message_get_message_id(message));
    m.inReplyTo = idList(g_mime_object_get_header(GMIME_OBJECT(message), "In-Reply-To"), true);
    m.references = idList(g_mime_object_get_header(GMIME_OBJECT(message), "References"), false);
    m.mime = hasContentType(bytes);
    Walk walk;
    walk.message = &m;
    // Every part at any depth: mixed holding alternative, related and forwarded structures alike.
    if (GMimeObject* top = g_mime_message_get_mime_part(message)) {
        if (GMIME_IS_MULTIPART(top))
            g_mime_multipart_foreach(GMIME_MULTIPART(top), visitPart, &walk);
        else
            visitPart(nullptr, top, &walk);
    }
    if (!walk.haveBody && walk.haveHtml) m.body = htmlToText(walk.html);
    g_object_unref(message);
    return true;
}

namespace {

// A header text with every control character (line breaks above all) made a blank, so that no text
// taken from a received message can add a header line.
std::string headerText(std::string_view text)
{
    std::string r(text);
    for (char& c : r) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return r;
}

// Message ids as a header may carry them: control characters and angle brackets dropped.
std::string idText(std::string_view ids)
{
    std::string r;
    for (char c : headerText(ids))
        if (c != '<' && c != '>') r += c;
    return r;
}

}  // namespace

std::string composeMessage(const ParsedMessage& original, long long date, const std::string& messageId)
{
    ParsedMessage m = original;
    m.senderName = headerText(m.senderName);
    m.senderAddress = headerText(m.senderAddress);
    m.subject = headerText(m.subject);
    for (auto& r : m.recipients) {
        r.name = headerText(r.name);
        r.address = headerText(r.address);
    }
    for (auto& a : m.attachments) a.filename = headerText(a.filename);
    m.inReplyTo = idText(m.inReplyTo);
    m.references = idText(m.references);
    std::lock_guard<std::mutex> guard(gmimeLock());
    initialize();
    GMimeMessage* message = g_mime_message_new(TRUE);
    g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_FROM, m.senderName.empty() ? nullptr : m.senderName.c_str(),
                               m.senderAddress.c_str());
    for (const auto& r : m.recipients) {
        GMimeAddressType type = r.type == MAPI_CC ? GMIME_ADDRESS_TYPE_CC
            : r.type == MAPI_BCC                  ? GMIME_ADDRESS_TYPE_BCC
                                                  : GMIME_ADDRESS_TYPE_TO;
        g_mime_message_add_mailbox(message, type, r.name.empty() ? nullptr : r.name.c_str(), r.address.c_str());
    }
    g_mime_message_set_subject(message, m.subject.c_str(), "utf-8");
    GDateTime* when = g_date_time_new_from_unix_utc(date);
    g_mime_message_set_date(message, when);
    g_date_time_unref(when);
    if (!messageId.empty()) g_mime_message_set_message_id(message, messageId.c_str());
    // A reply names the message it answers, and the thread before it, so that mail programs thread it.
    auto idHeader = [&](const char* name, const std::string& ids) {
        std::string value;
        std::size_t at = 0;
        while (at < ids.size()) {
            std::size_t end = ids.find(' ', at);
            if (end == std::string::npos) end = ids.size();
            if (end > at) value += (value.empty() ? "<" : " <") + ids.substr(at, end - at) + ">";
            at = end + 1;
        }
        if (!value.empty()) g_mime_object_set_header(GMIME_OBJECT(message), name, value.c_str(), nullptr);
    };
    idHeader("In-Reply-To", m.inReplyTo);
    idHeader("References", m.references);

    GMimeTextPart* body = g_mime_text_part_new_with_subtype("plain");
    // The text always ends with a line end (which reading a draft back takes off again).
    g_mime_text_part_set_text(body, (m.body + "\n").c_str());
    g_mime_part_set_content_encoding(GMIME_PART(body), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    if (m.attachments.empty()) {
        g_mime_message_set_mime_part(message, GMIME_OBJECT(body));
    } else {
        GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
        g_mime_multipart_add(mixed, GMIME_OBJECT(body));
        for (const auto& a : m.attachments) {
            std::string name = a.filename;
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            bool wave = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".wav") == 0;
            GMimePart* part = g_mime_part_new_with_type(wave ? "audio" : "application", wave ? "wav" : "octet-stream");
            GMimeStream* data = g_mime_stream_mem_new_with_buffer(a.data.data(), a.data.size());
            GMimeDataWrapper* wrapper = g_mime_data_wrapper_new_with_stream(data, GMIME_CONTENT_ENCODING_DEFAULT);
            g_mime_part_set_content(part, wrapper);
            g_object_unref(wrapper);
            g_object_unref(data);
            g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
            g_mime_part_set_filename(part, name.c_str());
            g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
            g_mime_multipart_add(mixed, GMIME_OBJECT(part));
            g_object_unref(part);
        }
        g_mime_message_set_mime_part(message, GMIME_OBJECT(mixed));
        g_object_unref(mixed);
    }
    g_object_unref(body);

    GMimeFormatOptions* options = g_mime_format_options_clone(g_mime_format_options_get_default());
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_object_write_to_stream(GMIME_OBJECT(message), options, out);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    std::string result(reinterpret_cast<const char*>(bytes->data), bytes->len);
    g_object_unref(out);
    g_mime_format_options_free(options);
    g_object_unref(message);
    return withCrLf(result);
}

std::string withCrLf(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace ce::mail
