// Mail store access: the Inbox listed newest first, messages read into mail item records, replies made
// with their recipients, an attachment added, sent, deleted and marked read, and the folder counts.
//
// Every operation logs on to the messaging store, does its work and logs off; no connection is held
// between calls. A mail handle names one message by the entry ids of its store, folder and message (each a
// property value as the store delivers it), so it stays valid across log-ons; MailReleaseItem frees it.
// A handle is the object id of a CMailItemInfo.
//
// Results: 0; -1 not initialised or argument missing; -4 no such message or not readable; -5 log-on or
// store failure; -6 message failure; -7 change refused; -8 attachment failure; -9 list full; -10 no memory.
#pragma once

#include <cstdint>

#include "ce/mapi.h"

class CMailItemInfo;

struct MailHandle {
    SPropValue* store;  // PR_ENTRYID of the store
    SPropValue* folder;
    SPropValue* message;
};

struct _PIMMAILCRITERIA {
    std::uint32_t mode;  // two low bits 1: unread messages only
};

struct _PIMMAILSTATISTICS {
    std::int32_t inboxCount;
    std::int32_t inboxUnread;
    std::int32_t outboxCount;
    std::int32_t outboxCountAgain;  // the Outbox count once more (read by the statistics reply)
};

std::int32_t MailInit();
std::int32_t MailUninit();
// With no array: `*count` becomes the number of messages listed. With an array of `*count` handles: fills
// it newest delivery first; -9 when more messages are there than room (the handles stored stay, the count
// says how many).
std::int32_t MailGetList(const _PIMMAILCRITERIA* criteria, MailHandle** handles, std::int32_t* count);
// Fills the record whose object id is a handle: receive time, sender name, header block, body, attachment
// count.
std::int32_t MailGetItem(CMailItemInfo* item);
// Makes a new message from the record (subject, recipients, body) in the store's folder for new messages;
// the record's object id becomes its handle.
std::int32_t MailCreateItem(CMailItemInfo* item);
// Attaches the file; its name is the part of the path after the last "\" or "/".
std::int32_t MailAddAttachment(MailHandle* handle, const char16_t* path);
std::int32_t MailSendItem(MailHandle* handle);
std::int32_t MailDeleteItem(MailHandle* handle);
std::int32_t MailMarkItemRead(MailHandle* handle);
std::int32_t MailReleaseItem(MailHandle* handle);
std::int32_t MailGetStatistics(_PIMMAILSTATISTICS* statistics);
