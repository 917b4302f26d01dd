// Fuzz target: mail texts through the mail store's message reader (GMime, the HTML text), the MIME body
// scanner and the header reader, the two body decoders with exactly the sizes they ask for, and the joins of
// a spoken reply.
#include <cstdint>
#include <string>
#include <vector>

#include "app/mime_body.h"
#include "app/mime_header.h"
#include "app/reply_text.h"
#include "mail_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* mime = text.c_str();

    std::vector<char16_t> plain(text.size() + 1);
    std::uint32_t plainSize = static_cast<std::uint32_t>(plain.size() * 2);
    MimeToText(mime, plain.data(), &plainSize);
    std::string parts;
    MimeMultipartText(mime, &parts);

    std::uint32_t to = 0, cc = 0, bcc = 0;
    GetMimeRecipients(mime, &to, nullptr, &cc, nullptr, &bcc, nullptr);
    std::vector<char16_t> toBuffer(to / 2 + 1), ccBuffer(cc / 2 + 1), bccBuffer(bcc / 2 + 1);
    GetMimeRecipients(mime, &to, to ? toBuffer.data() : nullptr, &cc, cc ? ccBuffer.data() : nullptr, &bcc,
                      bcc ? bccBuffer.data() : nullptr);

    for (bool (*decode)(const char*, char*, std::uint32_t*) : {QuotedPrintableDecode, Base64Decode}) {
        std::uint32_t needed = 0;
        if (!decode(mime, nullptr, &needed)) continue;
        std::vector<char> out(needed);
        if (needed) decode(mime, out.data(), &needed);
    }
    std::vector<char> word(text.size() + 1);
    DecodeFirstEncodedWord(mime, word.data(), word.size());

    ce::mail::ParsedMessage message;
    std::string error;
    ce::mail::parseMessage(text, message, error);
    ce::mail::htmlToText(text);
    const std::u16string wide(text.begin(), text.end());
    const char16_t* inserts[] = {wide.c_str(), u"", u", "};
    PimFormatReply(wide, inserts, 3);
    return 0;
}
