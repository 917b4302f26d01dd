// Mail commands: list the Inbox and read it message by message, read a given, next or previous message,
// delete one after a spoken yes, and answer one with a recorded voice reply that is read back and sent.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "mail/mail_item_info.h"
#include "mail/mail_store.h"
#include "pimdialog/pim_dialog_manager.h"
#include "ce/files.h"
#include "ce/utf.h"
#include "osu/osu_gui.h"
#include "speech/app_speech_services.h"

namespace {

// Keeps a list of message handles for the Inbox and works on it by 1-based position, for reading,
// deleting and answering. The current message remembers the position, so "next" and "previous"
// count from it. Deleting, recording an answer and sending an empty one take two steps: the first
// command stores a follow-up in m_pendingCommand and returns the yes/no state, and the follow-up
// runs when the dialog comes back to mail. An answer in progress sits in m_reply and its handle
// also stands in the list, so code that releases handles must treat it apart from the others.
std::u16string decimal(std::int32_t n)
{
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

bool is(const char16_t* verb, std::u16string_view name) { return verb && std::u16string_view(verb) == name; }

bool contains(const char16_t* text, std::u16string_view part)
{
    return text && std::u16string_view(text).find(part) != std::u16string_view::npos;
}

// The record carries the store's handle as an integer object id. A null item gives a null handle,
// so callers can compare without checking first.
MailHandle* handleOf(const CMailItemInfo* item)
{
    return item ? reinterpret_cast<MailHandle*>(item->GetObjectID()) : nullptr;
}

// An owned copy of a text (std::free), or null.
char16_t* copyText(std::u16string_view text)
{
    auto* p = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (!p) return nullptr;
    std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
    p[text.size()] = 0;
    return p;
}

}  // namespace

// Releases the handles of a list and frees its array. A null list means the manager's own one,
// whose members are then reset; a list passed in leaves those members alone.
void CPIMDialogManager::FreeMailList(MailHandle** list, std::int32_t count)
{
    const bool own = list == nullptr;
    if (own) {
        list = m_mailList;
        count = m_mailCount;
    }
    MailHandle* reply = handleOf(m_reply);
    MailHandle* current = handleOf(m_curMessage);
    for (std::int32_t i = 0; list && i < count; ++i) {
        MailHandle* h = list[i];
        // Empty slots are left by deleted messages. The handle of the reply belongs to m_reply and
        // is released with it, so releasing it here too would do so twice.
        if (!h || h == reply) continue;
        // The current message names this handle, so its record goes before the handle is released.
        if (h == current) {
            delete m_curMessage;
            m_curMessage = nullptr;
            current = nullptr;
        }
        MailReleaseItem(h);
    }
    std::free(list);
    if (own) {
        m_mailList = nullptr;
        m_mailCount = 0;
    }
}

// Inserts the reply's handle right behind the answered message. If message 3 is answered, the
// reply has sequence 4, so it goes to index 3 and the entries from there on move up by one.
// Returns -1 without a reply and -10 without memory; the list is unchanged in both cases.
std::int32_t CPIMDialogManager::AddReplyToList()
{
    if (!m_reply) return -1;
    std::int32_t at = m_reply->GetSequence() - 1;  // index of the entry after the answered message
    if (at < 0) at = 0;
    if (at > m_mailCount) at = m_mailCount;
    auto* grown = static_cast<MailHandle**>(
        std::realloc(m_mailList, static_cast<std::size_t>(m_mailCount + 1) * sizeof(MailHandle*)));
    if (!grown) return -10;
    std::memmove(grown + at + 1, grown + at, static_cast<std::size_t>(m_mailCount - at) * sizeof(MailHandle*));
    grown[at] = handleOf(m_reply);
    m_mailList = grown;
    ++m_mailCount;
    return 0;
}

// Takes the reply's handle out of the list and releases it, but leaves the record in m_reply for
// the caller to delete. The object id is cleared at the end so that the record no longer names a
// released handle.
void CPIMDialogManager::RemoveReplyFromList()
{
    if (!m_reply) return;
    MailHandle* reply = handleOf(m_reply);
    for (std::int32_t i = 0; reply && i < m_mailCount; ++i) {
        if (m_mailList[i] != reply) continue;
        std::memmove(m_mailList + i, m_mailList + i + 1,
                     static_cast<std::size_t>(m_mailCount - i - 1) * sizeof(MailHandle*));
        --m_mailCount;
        if (m_curMessage && handleOf(m_curMessage) == reply) {
            // The current message moves to the entry before the reply: the answered message.
            std::int32_t sequence = i;  // 1-based position of the entry before
            m_curMessage->SetSequence(sequence);
            // With the reply at index 3 the sequence becomes 3 and the handle that of index 2. A
            // reply at index 0 has nothing before it, which gives sequence 0 and no handle.
            m_curMessage->SetObjectID(sequence >= 1 ? reinterpret_cast<std::intptr_t>(m_mailList[sequence - 1]) : 0);
        }
        break;
    }
    // Released once here; the caller only deletes the record.
    if (reply) MailReleaseItem(reply);
    m_reply->SetObjectID(0);
}

// Builds the list on first use and does nothing while one exists, so positions stay stable between
// commands. A failed or empty query leaves no list and a count of 0; callers must therefore check
// positions against m_mailCount.
void CPIMDialogManager::EnsureMailList()
{
    if (m_mailList) return;
    std::int32_t count = 0;
    bool built = false;
    if (MailGetList(&m_mailCriteria, nullptr, &count) == 0 && count > 0) {
        // The first call only asks for the count. The zeroed array lets FreeMailList skip the
        // slots that the second call did not fill.
        auto* list = static_cast<MailHandle**>(std::calloc(static_cast<std::size_t>(count), sizeof(MailHandle*)));
        if (list) {
            std::int32_t filled = count;
            // The count goes in as the capacity and comes back as the number of handles. Result -9
            // is accepted like success as long as something was filled in.
            std::int32_t rc = MailGetList(&m_mailCriteria, list, &filled);
            if ((rc == 0 || rc == -9) && filled > 0) {
                m_mailList = list;
                m_mailCount = filled;
                built = true;
            } else {
                FreeMailList(list, filled);
            }
        }
    }
    if (!built) FreeMailList();
    // A current message belonged to the previous list.
    delete m_curMessage;
    m_curMessage = nullptr;
}

// Gives the recorder and the attachment step the same path, so it must be built the same way for
// both. Without a data folder the file lands in the root. Trailing separators are removed first,
// because the name brings its own.
void CPIMDialogManager::AnswerFilePath(char16_t (&path)[260]) const
{
    constexpr std::u16string_view name = u"\\audreply.wav";
    char16_t folder[260] = {};
    std::uint32_t length = 260;
    if (!GetSpeechServices() || GetSpeechServices()->GetDataPath(folder, &length) != 0) folder[0] = 0;
    std::u16string whole(folder);
    while (!whole.empty() && (whole.back() == u'\\' || whole.back() == u'/')) whole.pop_back();
    whole += name;
    // 259 characters and the terminator fill the 260 of the caller's array exactly.
    if (whole.size() > 259) whole.resize(259);
    std::memcpy(path, whole.c_str(), (whole.size() + 1) * sizeof(char16_t));
}

std::int32_t CPIMDialogManager::ProcessMailCommand(CCommandInfo* command)
{
    const char16_t* verb = command ? command->m_command : nullptr;
    // Taken from the mode that the last getlist set, 1 for unread and 3 for all; it selects the
    // wording of the failure replies.
    const bool unreadOnly = (m_mailCriteria.mode & 3) == 1;
    auto word = [&](std::int32_t n) { return n == 1 ? m_singularWord : m_pluralWord; };
    // One follow-up can wait at a time: a new one replaces and frees the one before.
    auto setPending = [&](std::u16string_view text) {
        std::free(m_pendingCommand);
        m_pendingCommand = copyText(text);
    };
    // Reloads the reply; a reply gone from the store is dropped.
    auto reloadReply = [&]() {
        if (m_reply && MailGetItem(m_reply) != 0) {
            RemoveReplyFromList();
            delete m_reply;
            m_reply = nullptr;
        }
    };
    auto sendReply = [&]() {
        // The result is spoken before the handle is released, and the reply is dropped whether or
        // not sending worked.
        Speak(MailSendItem(handleOf(m_reply)) == 0 ? 161 : 162);
        RemoveReplyFromList();
        delete m_reply;
        m_reply = nullptr;
    };

    if (is(verb, u"getlist")) {
        m_mailCriteria.mode = command->m_options ? 1 : 3;
        const std::int32_t announce = m_mailCriteria.mode == 1 ? 131 : 132;
        std::int32_t count = 0;
        MailHandle** list = nullptr;
        if (MailGetList(&m_mailCriteria, nullptr, &count) == 0 && count > 0) {
            list = static_cast<MailHandle**>(std::calloc(static_cast<std::size_t>(count), sizeof(MailHandle*)));
            if (!list) return 0;
            std::int32_t rc = MailGetList(&m_mailCriteria, list, &count);
            if (rc != 0 && rc != -9) {
                FreeMailList(list, count);
                list = nullptr;
                count = 0;
            }
        }
        if (list && count > 0) {
            // Allocated before the old list is freed, so that running out of memory here leaves
            // the old list and current message in use.
            auto* placeholder = new (std::nothrow) CMailItemInfo(m_replies);
            if (!placeholder) {
                FreeMailList(list, count);
                return 0;
            }
            FreeMailList();
            delete m_curMessage;
            m_curMessage = placeholder;
            // Position 0 stands before the first message. When the announcement has been spoken,
            // ProcessRequest asks for item -2, and 0 + 1 reads message 1.
            m_curMessage->SetSequence(0);
            m_mailList = list;
            m_mailCount = count;
            m_listReading = 1;
            m_itemLastRead = m_curMessage;
            if (command->m_output & CCommandInfo::kOutputRead) {
                std::u16string n = decimal(count);
                Speak(announce, n.c_str(), word(count));
            }
            return 0;
        }
        // With a null list this already frees the manager's own one; the next call then finds
        // nothing left to do.
        FreeMailList(list, count);
        FreeMailList();
        delete m_curMessage;
        m_curMessage = nullptr;
        m_itemLastRead = nullptr;
        Speak(announce, u"0", m_pluralWord);
        return 0;
    }

    if (is(verb, u"get")) {
        auto* item = new (std::nothrow) CMailItemInfo(m_replies);
        if (!item) return 0;
        EnsureMailList();
        const std::int32_t n = command->m_item;
        const std::int32_t c = m_curMessage ? m_curMessage->GetSequence() : 0;
        std::int32_t p = 0;
        std::int32_t failure = 0;
        if (n == -2 || n == -1) {
            // Next and previous count from the current position and give 0 at either end: with 5
            // messages, "next" at 5 and "previous" at 1 both fail.
            if (n == -2)
                p = c < m_mailCount ? c + 1 : 0;
            else
                p = c > 1 ? c - 1 : 0;
            failure = unreadOnly ? 133 : 134;
        } else if (n == 0) {
            // "Read that message again": the current message.
            p = c >= 1 && c <= m_mailCount ? c : 0;
            failure = unreadOnly ? 133 : 134;
        } else {
            p = (n >= 1 && n <= m_mailCount) ? n : 0;
            failure = unreadOnly ? 135 : 136;
        }
        // The slot of a deleted message stays in the list as null, so later positions do not
        // shift. The current position still moves onto it: if 3 is deleted, "next" from 2 reports
        // it and another "next" reads 4.
        if (p != 0 && !m_mailList[p - 1]) {
            failure = 143;
            if (m_curMessage) m_curMessage->SetSequence(p);
        } else if (p != 0) {
            item->SetSequence(p);
            item->SetObjectID(reinterpret_cast<std::intptr_t>(m_mailList[p - 1]));
            if (MailGetItem(item) == 0) {
                delete m_curMessage;
                m_curMessage = item;
                ClearTtsString();
                // The two replies are joined into one text, which Speak(-1) then says as a whole.
                std::int32_t rc =
                    AppendTtsString(137, item->FormatSequence(), item->FormatReceiveDateTime(false, m_locale),
                                    item->FormatHeader(false, m_locale));
                std::int32_t rc2 = AppendTtsString(138, item->FormatBody());
                std::int32_t rc3 = Speak(-1);
                // Marked as read only if both parts were built and speaking was accepted, so a
                // message that was not read out stays unread.
                if (rc == 0 && rc2 == 0 && rc3 == 0) MailMarkItemRead(handleOf(item));
                m_itemLastRead = m_curMessage;
                return 0;
            }
        }
        // Ends the reading of the list; otherwise the end of the failure reply would ask for the
        // next message again.
        m_listReading = 0;
        m_itemLastRead = m_curMessage;
        delete item;
        // Names the position that was found, else the number asked for: item 9 of 5 messages says
        // "9", a failed "next" says "0".
        std::u16string text = decimal(p != 0 ? p : (n > 0 ? n : 0));
        Speak(failure, text.c_str());
        return 0;
    }

    if (is(verb, u"delete")) {
        // Drops an earlier unanswered deletion first, so that a later yes can only concern the
        // message named now.
        m_pendingDeletion = nullptr;
        m_pendingDeletionPos = 0;
        EnsureMailList();
        std::int32_t p = m_curMessage ? m_curMessage->GetSequence() : 0;
        if (command->m_item >= 1 && command->m_item <= m_mailCount) p = command->m_item;
        // With no current position the first message is meant.
        if (p == 0 && m_mailCount > 0) p = 1;
        std::int32_t reply = 139;
        std::int32_t result = 0;
        if (p != 0 && !m_mailList[p - 1]) {
            reply = 140;
        } else if (p != 0) {
            // Handle and position are both kept, so the confirmed step can check that the slot
            // still holds this message.
            m_pendingDeletion = m_mailList[p - 1];
            m_pendingDeletionPos = p;
            setPending(u"command:delete_confirm_action");
            reply = 141;
            result = kPimStateYesNo;
        }
        std::u16string text = decimal(p);
        Speak(reply, text.c_str());
        return result;
    }

    if (is(verb, u"delete_confirm_action")) {
        if (m_confirmation == 1 && m_pendingDeletion && MailDeleteItem(m_pendingDeletion) == 0) {
            const std::int32_t p = m_pendingDeletionPos;
            // The current message keeps its position but no longer names the released handle.
            if (m_curMessage && handleOf(m_curMessage) == m_pendingDeletion) m_curMessage->SetObjectID(0);
            // Released only if the slot still holds the same handle. The slot is emptied, not
            // closed up, to keep the other positions.
            if (p >= 1 && p <= m_mailCount && m_mailList[p - 1] == m_pendingDeletion) {
                MailReleaseItem(m_mailList[p - 1]);
                m_mailList[p - 1] = nullptr;
            }
            if (m_reply && handleOf(m_reply) == m_pendingDeletion) {
                delete m_reply;
                m_reply = nullptr;
            }
            Speak(142);
        }
        // Cleared after a no or a failure as well, so that the same deletion cannot be confirmed
        // twice.
        m_pendingDeletion = nullptr;
        m_pendingDeletionPos = 0;
        return 0;
    }

    if (is(verb, u"createreply")) {
        auto* item = new (std::nothrow) CMailItemInfo(m_replies);
        if (!item) return 0;
        // Only one reply can be open at a time; it has to be sent or deleted before the next.
        if (m_reply) {
            delete item;
            Speak(155, u"0");
            return 0;
        }
        EnsureMailList();
        std::int32_t p = m_curMessage ? m_curMessage->GetSequence() : 0;
        if (p == 0 && m_mailCount > 0) p = 1;
        std::int32_t reply = 156;
        std::int32_t result = 0;
        if (p != 0 && !m_mailList[p - 1]) {
            reply = 143;
        } else if (p != 0) {
            item->SetSequence(p);
            item->SetObjectID(reinterpret_cast<std::intptr_t>(m_mailList[p - 1]));
            if (MailGetItem(item) == 0) {
                std::uint32_t flags = 0;
                // The options are searched as plain text, so one string may hold both words and
                // set both flags.
                if (contains(command->m_options, u"all")) flags |= kMailReplyAll;
                if (contains(command->m_options, u"history")) flags |= kMailReplyQuote;
                CMailItemInfo* made = nullptr;
                std::int32_t rc = item->CreateReply(flags, &made);
                if (rc == kMailReplyNoSender) reply = 157;
                if (rc == 0 && made) {
                    m_reply = made;
                    m_reply->SetSequence(p + 1);
                    // The draft is created first, because the list takes its handle from the
                    // record.
                    if (MailCreateItem(m_reply) == 0 && AddReplyToList() == 0) {
                        delete m_curMessage;
                        m_curMessage = item;
                        // The current message keeps the loaded original but takes the position and
                        // handle of the draft: answering 3 puts it at 4. RemoveReplyFromList later
                        // moves it back to 3.
                        item->SetSequence(m_reply->GetSequence());
                        item->SetObjectID(m_reply->GetObjectID());
                        setPending(u"command:record_confirm_action");
                        reply = 171;
                        result = kPimStateYesNo;
                    } else {
                        // A draft made for a reply that could not be set up would stay behind in Drafts.
                        if (m_reply->GetObjectID()) {
                            MailDeleteItem(handleOf(m_reply));
                            MailReleaseItem(handleOf(m_reply));
                        }
                        delete m_reply;
                        m_reply = nullptr;
                    }
                } else {
                    delete made;
                }
            }
        }
        std::u16string text = decimal(p);
        Speak(reply, text.c_str());
        // The item was adopted as the current message only when the reply was set up; otherwise it
        // is still owned here.
        if (item != m_curMessage) delete item;
        return result;
    }

    if (is(verb, u"record_confirm_action")) {
        if (m_confirmation == 1) {
            char16_t path[260];
            AnswerFilePath(path);
            OsuGuiRecordWaveFile(path);
        } else {
            Speak(158);
        }
        return 0;
    }

    // Runs when the recorder reports that it has finished. The reply may be gone by then, in which
    // case the recording is not attached.
    if (is(verb, u"record_complete_action")) {
        if (!m_reply) return 0;
        char16_t path[260];
        AnswerFilePath(path);
        // The store opens the file on the host, so the device path is mapped first.
        const std::u16string hostText = ce::utf8ToUtf16(ce::hostPath(path));
        Speak(MailAddAttachment(handleOf(m_reply), hostText.c_str()) == 0 ? 174 : 173);
        return 0;
    }

    if (is(verb, u"readreply")) {
        // Reloaded before use, so that the text and the number of attachments are those now in the
        // store.
        reloadReply();
        if (!m_reply) {
            Speak(159);
        } else if ((!m_reply->GetBody() || !*m_reply->GetBody()) && m_reply->GetNumAttachments() > 0) {
            // A voice answer has no text to read: say that the recording is there, not that the text is missing.
            ClearTtsString();
            AppendTtsString(160, m_reply->FormatHeader(false, m_locale), u"");
            AppendTtsString(201);
            Speak(-1);
        } else {
            Speak(160, m_reply->FormatHeader(false, m_locale), m_reply->FormatBody());
        }
        return 0;
    }

    if (is(verb, u"sendreply")) {
        reloadReply();
        if (!m_reply) {
            Speak(159);
            return 0;
        }
        const char16_t* body = m_reply->GetBody();
        // A reply with neither text nor recording is sent only after a spoken yes.
        if ((!body || !*body) && m_reply->GetNumAttachments() == 0) {
            setPending(u"command:send_confirm_action");
            Speak(172);
            return kPimStateYesNo;
        }
        sendReply();
        return 0;
    }

    if (is(verb, u"send_confirm_action")) {
        // The reply may have gone while the question was open. A plain no keeps it, so it can
        // still be recorded or sent later.
        if (!m_reply)
            Speak(159);
        else if (m_confirmation == 1)
            sendReply();
        return 0;
    }

    Speak(6);
    return 0;
}
