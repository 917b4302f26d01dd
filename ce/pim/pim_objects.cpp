// The store's objects: application, folders, item collections (sort, find, restrict, recurrences),
// contacts, appointments, tasks, recurrence patterns, recipients, and the display of an item.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <sys/stat.h>

#include "ce/data_folder.h"
#include "com_object.h"
#include "ical_reader.h"
#include "item_store.h"
#include "pim_objects.h"
#include "restriction.h"

namespace ce::pim {

namespace {

// Hands out a newly allocated string that the caller must free with SysFreeString. The text is
// passed as a terminated string, so it ends at the first null character.
HRESULT giveText(const std::u16string& text, BSTR* out)
{
    if (!out) return E_POINTER;
    *out = SysAllocString(text.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// T is deduced from both arguments and they must agree exactly, which is why callers cast values
// such as ids and counts first.
template<class T> HRESULT give(T value, T* out)
{
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

// VARIANT_TRUE is -1, not 1, so a plain conversion from bool would not compare equal to it.
VARIANT_BOOL boolOf(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// ---- Display -------------------------------------------------------------------------------------------

LRESULT itemWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Serves the case where another part of the thread's code dispatches the key to this window;
    // displayItem's own loop catches Enter before dispatching.
    if (message == WM_KEYDOWN && wParam == 13) {
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

const char16_t* titleOf(PimKind kind)
{
    switch (kind) {
    case PimKind::Appointment: return u"Calendar";
    case PimKind::Task: return u"Tasks";
    case PimKind::Contact: return u"Contacts";
    }
    return u"";
}

// A short name of the item for the log. A contact with first name Ann and last name Lee gives "Ann
// Lee"; one part alone stands without a space, and the company is used only when both are empty.
// Other kinds give their subject.
std::string describe(const ItemRecord& r)
{
    if (r.kind == PimKind::Contact) {
        std::u16string name = r.text(ContactText::FirstName);
        if (!r.text(ContactText::LastName).empty()) {
            if (!name.empty()) name += u' ';
            name += r.text(ContactText::LastName);
        }
        if (name.empty()) name = r.text(ContactText::CompanyName);
        return utf8(name);
    }
    return utf8(r.subject);
}

// Shows the item in a window and returns only when that window is gone, running a message loop in
// between. The log gets a "display" line with kind, id and name, and a matching "closed" line.
HRESULT displayItem(const ItemRecord& r)
{
    static std::once_flag registered;
    // Registration is needed once per process; later calls, from any thread, go straight on to the
    // window.
    std::call_once(registered, [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = itemWindowProc;
        wc.lpszClassName = u"Dialog";
        RegisterClassW(&wc);  // a class of that name registered elsewhere serves as well: Enter is handled below
    });
    HWND window =
        CreateWindowExW(0, u"Dialog", titleOf(r.kind), WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    if (!window) return E_FAIL;
    std::string id = std::to_string(static_cast<int>(r.kind)) + " " + std::to_string(r.oid);
    pimLog("display " + id + " " + describe(r));
    // The item stays shown until its window is closed; the thread's other messages are handled meanwhile.
    MSG m;
    // Checked before each wait, because handling any message may have destroyed the window.
    // Without the test the loop would go on waiting for messages nobody sends.
    while (IsWindow(window)) {
        BOOL got = GetMessageW(&m, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and takes it off the queue. It is posted again with
        // its exit code, or the caller's own loop would never learn that the thread should end.
        if (got == 0) {
            PostQuitMessage(static_cast<int>(m.wParam));  // the caller's loop ends as it would have
            break;
        }
        if (got == -1) break;
        // Tested here rather than left to the window procedure, since a "Dialog" class registered
        // elsewhere brings its own procedure, which need not close on Enter.
        if (m.hwnd == window && m.message == WM_KEYDOWN && m.wParam == 13) {
            DestroyWindow(window);
            break;
        }
        DispatchMessageW(&m);
    }
    // Reached with the window still open after WM_QUIT or a failed GetMessageW.
    if (IsWindow(window)) DestroyWindow(window);
    pimLog("closed " + id);
    return S_OK;
}

// ---- Recurrence pattern and recipients -----------------------------------------------------------------

class RecurrencePatternImpl : public RefCounted<IRecurrencePattern> {
public:
    explicit RecurrencePatternImpl(LONG type) : type_(type) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return answer(iid, object, {&IID_IUnknown}); }
    HRESULT get_RecurrenceType(LONG* type) override { return give(type_, type); }

private:
    LONG type_;
};

// Keeps its own copy of the attendee, so it stays usable after the recipients list and the item
// are released.
class RecipientImpl : public RefCounted<IRecipient> {
public:
    explicit RecipientImpl(Attendee a) : a_(std::move(a)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return answer(iid, object, {&IID_IUnknown}); }
    HRESULT get_Name(BSTR* name) override { return giveText(a_.name, name); }
    HRESULT get_Address(BSTR* address) override { return giveText(a_.address, address); }

private:
    Attendee a_;
};

// Shares the item's record and reads the attendees from it, making a new recipient object at each
// request.
class RecipientsImpl : public RefCounted<IRecipients> {
public:
    explicit RecipientsImpl(ItemPtr item) : item_(std::move(item)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return answer(iid, object, {&IID_IUnknown}); }
    HRESULT get_Count(int* count) override { return give(static_cast<int>(item_->attendees.size()), count); }
    HRESULT Item(int index, IRecipient** recipient) override
    {
        if (!recipient) return E_POINTER;
        *recipient = nullptr;
        // Indexes run from 1 to the count, as in automation collections. With two attendees, 0 and
        // 3 are refused and the result stays null.
        if (index < 1 || index > static_cast<int>(item_->attendees.size())) return E_INVALIDARG;
        *recipient = new RecipientImpl(item_->attendees[index - 1]);
        return S_OK;
    }

private:
    ItemPtr item_;
};

// An item that does not recur has no pattern: the caller gets E_FAIL and a null pointer. Otherwise
// the new object's first reference belongs to the caller.
HRESULT patternOf(const ItemRecord& r, IRecurrencePattern** pattern)
{
    if (!pattern) return E_POINTER;
    *pattern = nullptr;
    if (!r.recurring) return E_FAIL;
    *pattern = new RecurrencePatternImpl(r.recurrenceType);
    return S_OK;
}

// ---- Items ---------------------------------------------------------------------------------------------

class ContactImpl : public RefCounted<IContact> {
public:
    explicit ContactImpl(ItemPtr item) : r_(std::move(item)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // answer() hands out the same pointer for each of these ids and adds a reference.
        return answer(iid, object, {&IID_IUnknown, &IID_IPimItem, &IID_IContact});
    }
    // Ids use all 32 bits, so the signed result may be negative: 0xE40C292C reads as -468965076.
    // Cast back to unsigned it is the same id, which GetItemFromOid accepts.
    HRESULT get_Oid(LONG* oid) override { return give(static_cast<LONG>(r_->oid), oid); }
    PimKind kind() const override { return PimKind::Contact; }
    HRESULT Display() override { return displayItem(*r_); }
    HRESULT getText(ContactText which, BSTR* text) override
    {
        // Count marks the end of the enumeration and is no field itself.
        if (which >= ContactText::Count) return E_INVALIDARG;
        return giveText(r_->text(which), text);
    }
    HRESULT get_Birthday(DATE* date) override { return give(r_->birthday, date); }
    HRESULT get_Anniversary(DATE* date) override { return give(r_->anniversary, date); }

private:
    ItemPtr r_;
};

// A view of one event or of one occurrence; for an occurrence the record already carries that
// occurrence's start and end. The record is shared and only read here.
class AppointmentImpl : public RefCounted<IAppointment> {
public:
    explicit AppointmentImpl(ItemPtr item) : r_(std::move(item)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return answer(iid, object, {&IID_IUnknown, &IID_IPimItem, &IID_IAppointment});
    }
    HRESULT get_Oid(LONG* oid) override { return give(static_cast<LONG>(r_->oid), oid); }
    PimKind kind() const override { return PimKind::Appointment; }
    HRESULT Display() override { return displayItem(*r_); }
    HRESULT get_Subject(BSTR* t) override { return giveText(r_->subject, t); }
    HRESULT get_Location(BSTR* t) override { return giveText(r_->location, t); }
    HRESULT get_Categories(BSTR* t) override { return giveText(r_->categories, t); }
    HRESULT get_Body(BSTR* t) override { return giveText(r_->body, t); }
    HRESULT get_Start(DATE* d) override { return give(r_->start, d); }
    HRESULT get_End(DATE* d) override { return give(r_->end, d); }
    HRESULT get_Duration(LONG* minutes) override
    {
        // Days times 1440 gives minutes: 10:00 to 11:30 is 0.0625 days, so 90. Rounding is needed
        // because the fractions are inexact, and plain truncation could give 89.
        return give(static_cast<LONG>(std::lround((r_->end - r_->start) * 1440)), minutes);
    }
    HRESULT get_AllDayEvent(VARIANT_BOOL* b) override { return give(boolOf(r_->allDay), b); }
    HRESULT get_BusyStatus(LONG* s) override { return give(r_->busyStatus, s); }
    HRESULT get_Sensitivity(LONG* s) override { return give(r_->sensitivity, s); }
    HRESULT get_IsRecurring(VARIANT_BOOL* b) override { return give(boolOf(r_->recurring), b); }
    HRESULT GetRecurrencePattern(IRecurrencePattern** p) override { return patternOf(*r_, p); }
    HRESULT get_Recipients(IRecipients** recipients) override
    {
        if (!recipients) return E_POINTER;
        *recipients = new RecipientsImpl(r_);
        return S_OK;
    }

private:
    ItemPtr r_;
};

// A view of one to-do. Dates that the file did not give are handed out as kPimNoDate with S_OK,
// not as a failure.
class TaskImpl : public RefCounted<ITask> {
public:
    explicit TaskImpl(ItemPtr item) : r_(std::move(item)) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return answer(iid, object, {&IID_IUnknown, &IID_IPimItem, &IID_ITask});
    }
    HRESULT get_Oid(LONG* oid) override { return give(static_cast<LONG>(r_->oid), oid); }
    PimKind kind() const override { return PimKind::Task; }
    HRESULT Display() override { return displayItem(*r_); }
    HRESULT get_Subject(BSTR* t) override { return giveText(r_->subject, t); }
    HRESULT get_Categories(BSTR* t) override { return giveText(r_->categories, t); }
    HRESULT get_Body(BSTR* t) override { return giveText(r_->body, t); }
    HRESULT get_StartDate(DATE* d) override { return give(r_->startDate, d); }
    HRESULT get_DueDate(DATE* d) override { return give(r_->dueDate, d); }
    HRESULT get_DateCompleted(DATE* d) override { return give(r_->dateCompleted, d); }
    HRESULT get_Complete(VARIANT_BOOL* b) override { return give(boolOf(r_->complete), b); }
    HRESULT get_Importance(LONG* i) override { return give(r_->importance, i); }
    HRESULT get_Sensitivity(LONG* s) override { return give(r_->sensitivity, s); }
    HRESULT get_IsRecurring(VARIANT_BOOL* b) override { return give(boolOf(r_->recurring), b); }
    HRESULT GetRecurrencePattern(IRecurrencePattern** p) override { return patternOf(*r_, p); }

private:
    ItemPtr r_;
};

// Wraps a record in the object for its kind. The new object carries one reference, which passes to
// whoever receives the pointer. Contacts are made after the switch so that every path returns an
// object.
IPimItem* objectOf(ItemPtr item)
{
    switch (item->kind) {
    case PimKind::Appointment: return new AppointmentImpl(std::move(item));
    case PimKind::Task: return new TaskImpl(std::move(item));
    case PimKind::Contact: break;
    }
    return new ContactImpl(std::move(item));
}

// ---- Item collections ----------------------------------------------------------------------------------

struct SortKey {
    std::u16string name;
};

// A view of one kind's items in a snapshot taken when the collection was made; files changed later
// do not show. Restrictions, sort keys and the recurrence flag are only stored, and the list is
// worked out when Count, Item or Find needs it.
class CollectionImpl : public RefCounted<IPOutlookItemCollection> {
public:
    CollectionImpl(PimKind kind, std::shared_ptr<const Snapshot> snap) : kind_(kind), snap_(std::move(snap)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return answer(iid, object, {&IID_IUnknown, &IID_IPOutlookItemCollection});
    }

    // Takes names separated by commas, with or without brackets: "[Start], [Subject]" sorts by
    // Start, then Subject. All names are checked before anything is stored, so an unknown one
    // leaves the earlier order in force.
    HRESULT Sort(const char16_t* properties, VARIANT_BOOL descending) override
    {
        if (!properties) return E_POINTER;
        std::vector<std::u16string> keys;
        std::u16string_view all(properties);
        std::size_t start = 0;
        // The test includes the end position, so a trailing comma gives one more, empty name,
        // which is checked like the others.
        while (start <= all.size()) {
            std::size_t comma = all.find(u',', start);
            if (comma == std::u16string_view::npos) comma = all.size();
            std::u16string_view k = all.substr(start, comma - start);
            while (!k.empty() && (k.front() == u' ' || k.front() == u'[')) k.remove_prefix(1);
            while (!k.empty() && (k.back() == u' ' || k.back() == u']')) k.remove_suffix(1);
            ValueType type;
            if (!propertyType(kind_, k, type)) {
                pimLog("sort: unknown property \"" + utf8(k) + "\"");
                return E_INVALIDARG;
            }
            keys.emplace_back(k);
            // In "[Start], [Subject]" the first comma is at 7, so the next name is cut from 8, its
            // leading space and bracket stripped.
            start = comma + 1;
        }
        // Parsing needs only kind_, which does not change after construction; the lock is taken
        // just for the swap.
        std::lock_guard<std::mutex> guard(lock_);
        sortKeys_ = std::move(keys);
        descending_ = descending != VARIANT_FALSE;
        // The next Count or Item rebuilds the list. Results of an earlier Find are kept, so a
        // FindNext sequence goes on in its old order.
        listValid_ = false;
        return S_OK;
    }

    // Switches between a recurring event as one item and as its separate occurrences. Both the
    // count and the meaning of each index change with it, so the list is dropped.
    HRESULT put_IncludeRecurrences(VARIANT_BOOL include) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        include_ = include != VARIANT_FALSE;
        listValid_ = false;
        return S_OK;
    }
    HRESULT get_IncludeRecurrences(VARIANT_BOOL* include) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        return give(boolOf(include_), include);
    }

    HRESULT get_Count(int* count) override
    {
        if (!count) return E_POINTER;
        std::lock_guard<std::mutex> guard(lock_);
        *count = static_cast<int>(list().size());
        return S_OK;
    }

    HRESULT Item(int index, IPimItem** item) override
    {
        if (!item) return E_POINTER;
        *item = nullptr;
        std::lock_guard<std::mutex> guard(lock_);
        // This refers to the member itself, so it may be used only while the lock is held.
        const auto& l = list();
        if (index < 1 || index > static_cast<int>(l.size())) return E_INVALIDARG;
        *item = objectOf(l[index - 1]);
        return S_OK;
    }

    // Works out every match at once, keeps them for FindNext and hands out the first. No match is
    // not a failure: the result is S_OK with a null item. A restriction that does not parse leaves
    // the earlier matches in place.
    HRESULT Find(const char16_t* restriction, IPimItem** item) override
    {
        if (!item || !restriction) return E_POINTER;
        *item = nullptr;
        std::shared_ptr<const Restriction> r;
        HRESULT hr = parse(restriction, r);
        if (FAILED(hr)) return hr;
        std::lock_guard<std::mutex> guard(lock_);
        found_ = materialize(r.get());
        foundAt_ = 0;
        if (!found_.empty()) *item = objectOf(found_[0]);
        return S_OK;
    }

    // With three matches Find gives the first, two calls here give the second and third, and each
    // further call gives null with S_OK. Without an earlier Find the answer is null as well.
    HRESULT FindNext(IPimItem** item) override
    {
        if (!item) return E_POINTER;
        *item = nullptr;
        std::lock_guard<std::mutex> guard(lock_);
        if (foundAt_ + 1 < found_.size())
            *item = objectOf(found_[++foundAt_]);
        else
            foundAt_ = found_.size();
        return S_OK;
    }

    // Makes a new collection with one more restriction over the same snapshot, leaving this one as
    // it was. Sort order and recurrence flag are copied as they stand; later changes to either
    // collection do not reach the other.
    HRESULT Restrict(const char16_t* restriction, IPOutlookItemCollection** items) override
    {
        if (!items || !restriction) return E_POINTER;
        *items = nullptr;
        std::shared_ptr<const Restriction> r;
        HRESULT hr = parse(restriction, r);
        if (FAILED(hr)) return hr;
        auto* c = new CollectionImpl(kind_, snap_);
        // Only this collection's lock is needed, as no one else can see the new one before it is
        // handed out.
        std::lock_guard<std::mutex> guard(lock_);
        c->chain_ = chain_;
        c->chain_.push_back(std::move(r));
        c->sortKeys_ = sortKeys_;
        c->descending_ = descending_;
        c->include_ = include_;
        *items = c;
        return S_OK;
    }

private:
    // Shared by Find and Restrict. Property names are checked for this collection's kind, and a
    // refused text goes to the log with its reason, since the caller sees only E_INVALIDARG.
    HRESULT parse(const char16_t* text, std::shared_ptr<const Restriction>& out)
    {
        std::string error;
        auto r = Restriction::parse(text, kind_, error);
        if (!r) {
            pimLog("restriction \"" + utf8(text) + "\": " + error);
            return E_INVALIDARG;
        }
        out = std::move(r);
        return S_OK;
    }

    // The caller must hold lock_. This function does not take it itself, as a std::mutex locked
    // twice by one thread would hang.
    const std::vector<ItemPtr>& list()
    {
        if (!listValid_) {
            list_ = materialize(nullptr);
            listValid_ = true;
        }
        return list_;
    }

    // The items (or, with recurrences, the occurrences) that pass every restriction, in sort order.
    std::vector<ItemPtr> materialize(const Restriction* extra) const
    {
        // The range starts unbounded and is passed through every restriction, so that those on the
        // start can narrow it. It only limits how far series are expanded; what belongs in the
        // result is decided by `passes`.
        double first = -std::numeric_limits<double>::infinity(), last = std::numeric_limits<double>::infinity();
        for (const auto& r : chain_) r->startDays(first, last);
        if (extra) extra->startDays(first, last);
        if (include_ && std::isinf(last)) {
            // Without an end the occurrences run ten years past the later of the first day and today.
            SYSTEMTIME now;
            GetLocalTime(&now);
            DATE today = 0;
            SystemTimeToVariantTime(&now, &today);
            // With no first day 0.0 stands in, so today decides; a first day later than today
            // moves the end along with it, or a query far ahead would find an empty range.
            last = std::max(std::isinf(first) ? 0.0 : first, std::floor(today)) + kPimHorizonDays;
        }
        // An item must match every restriction in the chain and the extra one of a Find. For a
        // series being expanded this is asked of each occurrence, with its own start and end.
        auto passes = [&](const ItemRecord& item) {
            for (const auto& r : chain_) {
                if (!r->matches(item)) return false;
            }
            return !extra || extra->matches(item);
        };
        std::vector<ItemPtr> out;
        for (const auto& item : snap_->of(kind_)) {
            // Without the flag, or for recurring items that have no Series such as tasks, the item
            // goes through the other branch once, with its original times.
            if (include_ && item->series) {
                for (const auto& o : item->series->occurrences(first, last)) {
                    ItemPtr occurrence = o.item;
                    if (!occurrence) {
                        // A plain occurrence is the event's record with only the times replaced.
                        // It keeps the event's id, so looking that id up leads to the whole
                        // series, not to this occurrence.
                        auto copy = std::make_shared<ItemRecord>(*item);
                        copy->start = o.start;
                        copy->end = o.end;
                        // An occurrence is a single event and must not be expanded again; dropping
                        // the pointer also stops it from keeping the parsed calendar alive.
                        copy->series.reset();
                        occurrence = std::move(copy);
                    }
                    if (passes(*occurrence)) out.push_back(std::move(occurrence));
                }
            } else if (passes(*item)) {
                out.push_back(item);
            }
        }
        // Unsorted, the items stay in file name order, with the occurrences of each event together
        // and in order of start.
        if (!sortKeys_.empty()) {
            auto less = [this](const ItemPtr& a, const ItemPtr& b) {
                for (const auto& k : sortKeys_) {
                    // The results of itemProperty need no check, as Sort admitted only names known
                    // for this kind, and all items here are of that kind.
                    PropertyValue x, y;
                    itemProperty(*a, k, x);
                    itemProperty(*b, k, y);
                    int order = x.type == ValueType::Text ? compareText(x.text, y.text)
                                                          : (x.number < y.number ? -1 : (x.number > y.number ? 1 : 0));
                    // The first key that differs decides. Descending flips the comparison instead
                    // of reversing the list, so items equal in all keys keep their earlier order
                    // either way, and equal items still compare as not less, which the sort
                    // requires.
                    if (order != 0) return descending_ ? order > 0 : order < 0;
                }
                return false;
            };
            std::stable_sort(out.begin(), out.end(), less);
        }
        return out;
    }

    PimKind kind_;
    std::shared_ptr<const Snapshot> snap_;
    // Guards the members below it; the kind and the snapshot above are set once and only read.
    std::mutex lock_;
    std::vector<std::shared_ptr<const Restriction>> chain_;
    std::vector<std::u16string> sortKeys_;
    bool descending_ = false;
    bool include_ = false;
    std::vector<ItemPtr> list_;
    bool listValid_ = false;
    std::vector<ItemPtr> found_;
    // Position of the last match handed out, or the size of found_ once they are used up.
    std::size_t foundAt_ = 0;
};

class FolderImpl : public RefCounted<IFolder> {
public:
    explicit FolderImpl(PimKind kind) : kind_(kind) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return answer(iid, object, {&IID_IUnknown, &IID_IFolder});
    }
    HRESULT get_Items(IPOutlookItemCollection** items) override
    {
        if (!items) return E_POINTER;
        *items = new CollectionImpl(kind_, storeSnapshot());
        return S_OK;
    }
    HRESULT get_DefaultItemType(int* kind) override { return give(static_cast<int>(kind_), kind); }

private:
    PimKind kind_;
};

// The entry point for callers: Logon has to succeed before folders or items can be fetched.
// Objects already handed out hold what they need and go on working after Logoff.
class ApplicationImpl : public RefCounted<IPOutlookApp> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return answer(iid, object, {&IID_IUnknown, &IID_IPOutlookApp});
    }
    // The argument is not used. Only the data folder itself must exist; missing subfolders simply
    // yield empty collections.
    HRESULT Logon(std::intptr_t) override
    {
        std::string folder = ceDataFolder();
        struct stat st;
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            pimLog("logon: the data folder " + folder + " does not exist");
            return E_FAIL;
        }
        loggedOn_ = true;
        return S_OK;
    }
    HRESULT Logoff() override
    {
        loggedOn_ = false;
        return S_OK;
    }
    HRESULT GetDefaultFolder(int folder, IFolder** result) override
    {
        if (!result) return E_POINTER;
        *result = nullptr;
        // A bad pointer is reported before the missing logon, and the result is already null at
        // this point.
        if (!loggedOn_) return E_FAIL;
        PimKind kind;
        switch (folder) {
        case olFolderCalendar: kind = PimKind::Appointment; break;
        case olFolderTasks: kind = PimKind::Task; break;
        case olFolderContacts: kind = PimKind::Contact; break;
        default: return E_INVALIDARG;
        }
        *result = new FolderImpl(kind);
        return S_OK;
    }
    // Finds an item of any kind by id in the present state of the folder. An id whose file has
    // since been removed gives E_FAIL.
    HRESULT GetItemFromOid(CEOID oid, IPimItem** item) override
    {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (!loggedOn_) return E_FAIL;
        // The snapshot may be released right after this line; the shared pointer keeps the record
        // itself alive.
        ItemPtr found = storeSnapshot()->find(oid);
        if (!found) return E_FAIL;
        *item = objectOf(std::move(found));
        return S_OK;
    }

private:
    // Atomic because it is read and set without a lock.
    std::atomic<bool> loggedOn_{false};
};

// Creates application objects. It answers only for IUnknown and IClassFactory, and hands itself
// out without counting.
class ApplicationFactory : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown) && !(iid == IID_IClassFactory)) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The factory is one static object: counting references does not free it.
    std::uint32_t AddRef() override { return 2; }
    // Any value but 0 will do, as 0 would tell the caller that the object is gone.
    std::uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The application cannot be made part of another object, so an outer one is refused.
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* app = new ApplicationImpl();
        HRESULT hr = app->QueryInterface(iid, object);
        // Gives up the reference the object was created with. If QueryInterface succeeded, the
        // caller's reference remains; if it refused the id, this was the last one and the object
        // is deleted.
        app->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

IClassFactory* pimApplicationFactory()
{
    // Built on the first call and kept until the process ends, which is what lets AddRef and
    // Release ignore the count.
    static ApplicationFactory factory;
    return &factory;
}

}  // namespace ce::pim
