// Restriction texts: tokenizer, recursive-descent parser, typed comparison, and the named properties of
// each item kind.
#include "restriction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "ce/case_fold.h"

namespace ce::pim {

namespace {

// The position of a name is its index into ItemRecord::texts, so the order here has to follow
// ContactText value by value. Swapping two names would make a restriction read the wrong text
// without any error.
const char16_t* const kContactTextNames[] = {
    u"FirstName",
    u"MiddleName",
    u"LastName",
    u"Suffix",
    u"Title",
    u"FileAs",
    u"CompanyName",
    u"Department",
    u"JobTitle",
    u"OfficeLocation",
    u"HomeTelephoneNumber",
    u"Home2TelephoneNumber",
    u"BusinessTelephoneNumber",
    u"Business2TelephoneNumber",
    u"CarTelephoneNumber",
    u"MobileTelephoneNumber",
    u"HomeFaxNumber",
    u"BusinessFaxNumber",
    u"RadioTelephoneNumber",
    u"PagerNumber",
    u"Email1Address",
    u"Email2Address",
    u"Email3Address",
    u"WebPage",
    u"Spouse",
    u"Children",
    u"AssistantName",
    u"HomeAddressStreet",
    u"HomeAddressCity",
    u"HomeAddressState",
    u"HomeAddressPostalCode",
    u"HomeAddressCountry",
    u"BusinessAddressStreet",
    u"BusinessAddressCity",
    u"BusinessAddressState",
    u"BusinessAddressPostalCode",
    u"BusinessAddressCountry",
    u"OtherAddressStreet",
    u"OtherAddressCity",
    u"OtherAddressState",
    u"OtherAddressPostalCode",
    u"OtherAddressCountry",
    u"Categories",
    u"Body",
};
// Catches a name or an enum value added on one side only. It compares counts, not order.
static_assert(std::size(kContactTextNames) == static_cast<std::size_t>(ContactText::Count));

using ce::foldCase;

bool sameName(std::u16string_view a, std::u16string_view b) { return ce::equalNoCase(a, b); }

// One property a restriction can name, with the getter that reads it from a record. Only the
// getter matching the type is set: text for ValueType::Text, number for the rest. Calling the
// other one throws std::bad_function_call, so look at type first.
struct NamedProperty {
    const char16_t* name;
    ValueType type;
    std::function<double(const ItemRecord&)> number;  // dates, flags, numbers
    std::function<const std::u16string&(const ItemRecord&)> text;  // texts
};

// Builds the property list of one kind. The text and num helpers leave the getter that does not
// apply empty, and a kind without a case would get Oid alone.
std::vector<NamedProperty> makeTable(PimKind kind)
{
    using R = const ItemRecord&;
    std::vector<NamedProperty> t;
    auto text = [&](const char16_t* n, std::function<const std::u16string&(R)> f) {
        t.push_back({n, ValueType::Text, nullptr, std::move(f)});
    };
    auto num = [&](const char16_t* n, ValueType type, std::function<double(R)> f) {
        t.push_back({n, type, std::move(f), nullptr});
    };
    num(u"Oid", ValueType::Number, [](R r) { return static_cast<double>(r.oid); });
    switch (kind) {
    case PimKind::Contact:
        // Each getter captures its own index i by value. The spelled-out reference return type,
        // here and in the text getters below, matters: without it the lambda would return a copy,
        // and the reference handed on by std::function would dangle.
        for (std::size_t i = 0; i < std::size(kContactTextNames); ++i)
            text(kContactTextNames[i], [i](R r) -> const std::u16string& { return r.texts[i]; });
        num(u"Birthday", ValueType::Date, [](R r) { return r.birthday; });
        num(u"Anniversary", ValueType::Date, [](R r) { return r.anniversary; });
        break;
    case PimKind::Appointment:
        text(u"Subject", [](R r) -> const std::u16string& { return r.subject; });
        text(u"Location", [](R r) -> const std::u16string& { return r.location; });
        text(u"Categories", [](R r) -> const std::u16string& { return r.categories; });
        text(u"Body", [](R r) -> const std::u16string& { return r.body; });
        num(u"Start", ValueType::Date, [](R r) { return r.start; });
        num(u"End", ValueType::Date, [](R r) { return r.end; });
        // A DATE counts days, so the difference times 1440 is minutes: 0.0625 of a day gives 90.
        // Rounding removes the floating-point residue that would otherwise make a comparison with
        // a whole number of minutes fail.
        num(u"Duration", ValueType::Number, [](R r) { return std::round((r.end - r.start) * 1440); });
        // Flags read as exactly 1 or 0, the same two values the parser stores for a Bool literal,
        // so plain numeric comparison works on them.
        num(u"AllDayEvent", ValueType::Bool, [](R r) { return r.allDay ? 1.0 : 0.0; });
        num(u"IsRecurring", ValueType::Bool, [](R r) { return r.recurring ? 1.0 : 0.0; });
        num(u"BusyStatus", ValueType::Number, [](R r) { return static_cast<double>(r.busyStatus); });
        num(u"Sensitivity", ValueType::Number, [](R r) { return static_cast<double>(r.sensitivity); });
        break;
    case PimKind::Task:
        text(u"Subject", [](R r) -> const std::u16string& { return r.subject; });
        text(u"Categories", [](R r) -> const std::u16string& { return r.categories; });
        text(u"Body", [](R r) -> const std::u16string& { return r.body; });
        num(u"StartDate", ValueType::Date, [](R r) { return r.startDate; });
        num(u"DueDate", ValueType::Date, [](R r) { return r.dueDate; });
        num(u"DateCompleted", ValueType::Date, [](R r) { return r.dateCompleted; });
        num(u"Complete", ValueType::Bool, [](R r) { return r.complete ? 1.0 : 0.0; });
        num(u"IsRecurring", ValueType::Bool, [](R r) { return r.recurring ? 1.0 : 0.0; });
        num(u"Importance", ValueType::Number, [](R r) { return static_cast<double>(r.importance); });
        num(u"Sensitivity", ValueType::Number, [](R r) { return static_cast<double>(r.sensitivity); });
        break;
    }
    return t;
}

// Looks a name up without regard to case and gives null when the kind has no such property. The
// tables are built once, on the first call, and never change afterwards, so the returned pointer
// stays valid and parsed nodes can keep it.
const NamedProperty* findProperty(PimKind kind, std::u16string_view name)
{
    // The order must follow the numeric values of PimKind, because the lookup below indexes with
    // the value less one.
    static const std::vector<NamedProperty> tables[3] = {makeTable(PimKind::Appointment), makeTable(PimKind::Task),
                                                         makeTable(PimKind::Contact)};
    for (const auto& p : tables[static_cast<int>(kind) - 1]) {
        if (sameName(p.name, name)) return &p;
    }
    return nullptr;
}

enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };

// Turns a three-way order into the answer for one operator. Only the sign of order counts:
// negative means the item's value comes before the literal.
bool holds(Cmp c, int order)
{
    switch (c) {
    case Cmp::Eq: return order == 0;
    case Cmp::Ne: return order != 0;
    case Cmp::Lt: return order < 0;
    case Cmp::Gt: return order > 0;
    case Cmp::Le: return order <= 0;
    case Cmp::Ge: return order >= 0;
    }
    return false;
}

int orderOf(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// A node of the parsed expression tree. And and Or hold two or more kids, Not holds exactly one,
// and Compare holds none and uses the fields below instead. The property pointer is not owned; it
// points into the tables behind findProperty.
struct Restriction::Node {
    enum class Op { And, Or, Not, Compare } op = Op::Compare;
    std::vector<std::unique_ptr<Node>> kids;
    // Compare.
    const NamedProperty* property = nullptr;
    Cmp cmp = Cmp::Eq;
    bool none = false;  // the value None
    // Which of text and number counts depends on the property's type, and neither does when none
    // is set.
    std::u16string text;
    double number = 0;  // a date value is a whole day

    // Evaluates the tree against one item, stopping at the first kid that decides an And or an Or.
    // The item has to be of the kind the restriction was parsed for, since the getters read that
    // kind's fields.
    bool matches(const ItemRecord& item) const
    {
        switch (op) {
        case Op::And:
            for (const auto& k : kids) {
                if (!k->matches(item)) return false;
            }
            return true;
        case Op::Or:
            for (const auto& k : kids) {
                if (k->matches(item)) return true;
            }
            return false;
        case Op::Not: return !kids[0]->matches(item);
        case Op::Compare: break;
        }
        if (property->type == ValueType::Text) {
            const std::u16string& v = property->text(item);
            // An empty text is what None equals, so = None finds items without the text and <>
            // None finds those with it.
            if (none) return holds(cmp, v.empty() ? 0 : 1);
            return holds(cmp, compareText(v, text));
        }
        double v = property->number(item);
        if (property->type == ValueType::Date) {
            // This test has to use the raw value, before the time of day is cut off, because the
            // marker for an unset date is compared exactly.
            bool unset = v == kPimNoDate;
            // None has no place in the order of days, so only = and <> can hold against it.
            if (none) return holds(cmp, unset ? 0 : 1) && (cmp == Cmp::Eq || cmp == Cmp::Ne);
            if (unset) return false;  // a date that is not set is neither before nor after any day
            // Cutting off the time compares whole days: an item at 14:00 on day 100 equals day
            // 100, satisfies <= 100 and does not satisfy > 100.
            return holds(cmp, orderOf(std::floor(v), number));
        }
        if (none) return false;
        return holds(cmp, orderOf(v, number));
    }

    // Narrows the caller's range of days to those on which a matching Start can lie; it never
    // widens it, so the caller sets both ends beforehand. With Start >= day 100 AND Start < day
    // 107 the range becomes 100 to 106. Contradictory conditions leave first greater than last. Or
    // and Not contribute nothing, so the range may hold days with no match, and matches still has
    // to decide on each item.
    void startDays(double& first, double& last) const
    {
        if (op == Op::And) {
            for (const auto& k : kids) k->startDays(first, last);
            return;
        }
        // A None comparison must be left out here: its number is still 0 and would be taken for a
        // real day.
        if (op != Op::Compare || none || property->type != ValueType::Date || !sameName(property->name, u"Start"))
            return;
        switch (cmp) {
        case Cmp::Eq:
            first = std::max(first, number);
            last = std::min(last, number);
            break;
        // Both ends are inclusive whole days, so the strict operators move the limit by one day.
        case Cmp::Lt: last = std::min(last, number - 1); break;
        case Cmp::Le: last = std::min(last, number); break;
        case Cmp::Gt: first = std::max(first, number + 1); break;
        case Cmp::Ge: first = std::max(first, number); break;
        case Cmp::Ne: break;
        }
    }
};

namespace {

// Recursive descent over the text, one method per level: orExpr calls andExpr, which calls unary,
// which calls comparison. AND therefore binds tighter than OR, and NOT tighter than both. All
// methods advance the shared pos_, and a null result means that fail has recorded a message.
class Parser {
public:
    Parser(std::u16string_view text, PimKind kind) : s_(text), kind_(kind) {}

    std::unique_ptr<Restriction::Node> parseAll(std::string& error)
    {
        auto n = orExpr();
        skip();
        // A complete expression may be followed by blanks only; a stray closing bracket, for
        // example, ends up here.
        if (n && pos_ != s_.size()) fail("unexpected text at offset " + std::to_string(pos_));
        if (!error_.empty()) {
            error = error_;
            return nullptr;
        }
        return n;
    }

private:
    using NodePtr = std::unique_ptr<Restriction::Node>;

    void fail(const std::string& e)
    {
        // The first message wins, since it is the one closest to the cause.
        if (error_.empty()) error_ = e;
    }
    void skip()
    {
        while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t' || s_[pos_] == u'\r' || s_[pos_] == u'\n'))
            ++pos_;
    }
    // A keyword followed by something that cannot continue a word.
    bool keyword(std::u16string_view k)
    {
        // Blanks are consumed even when the keyword is not there, but the word itself is consumed
        // only on a match, so the caller can go on to try something else.
        skip();
        if (s_.size() - pos_ < k.size() || !sameName(s_.substr(pos_, k.size()), k)) return false;
        std::size_t after = pos_ + k.size();
        if (after < s_.size()) {
            char16_t c = s_[after];
            // Keeps a longer word from being taken for a keyword: ORDER is not OR, while NOT( is
            // still NOT.
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')
                return false;
        }
        pos_ = after;
        return true;
    }

    // Parses the rest of a chain of operands linked by one keyword, the first operand being parsed
    // already. A chain is kept flat: a OR b OR c becomes one Or node with three kids. A lone
    // operand is returned as it is, without a group around it.
    NodePtr join(Restriction::Node::Op op, NodePtr first, std::u16string_view word, NodePtr (Parser::*next)())
    {
        if (!first) return nullptr;
        NodePtr group;
        while (keyword(word)) {
            NodePtr n = (this->*next)();
            if (!n) return nullptr;
            // The group is made only once a second operand has been parsed; first is moved into it
            // and is empty from then on.
            if (!group) {
                group = std::make_unique<Restriction::Node>();
                group->op = op;
                group->kids.push_back(std::move(first));
            }
            group->kids.push_back(std::move(n));
        }
        return group ? std::move(group) : std::move(first);
    }

    NodePtr orExpr() { return join(Restriction::Node::Op::Or, andExpr(), u"OR", &Parser::andExpr); }
    NodePtr andExpr() { return join(Restriction::Node::Op::And, unary(), u"AND", &Parser::unary); }

    NodePtr unary()
    {
        // NOT applies to the next unary alone, so NOT a AND b means (NOT a) AND b. The recursion
        // also admits NOT NOT a.
        if (keyword(u"NOT")) {
            NodePtr k = unary();
            if (!k) return nullptr;
            auto n = std::make_unique<Restriction::Node>();
            n->op = Restriction::Node::Op::Not;
            n->kids.push_back(std::move(k));
            return n;
        }
        skip();
        if (pos_ < s_.size() && s_[pos_] == u'(') {
            ++pos_;
            NodePtr n = orExpr();
            skip();
            if (!n) return nullptr;
            if (pos_ >= s_.size() || s_[pos_] != u')') {
                fail("missing )");
                return nullptr;
            }
            ++pos_;
            return n;
        }
        return comparison();
    }

    NodePtr comparison()
    {
        skip();
        if (pos_ >= s_.size() || s_[pos_] != u'[') {
            fail("expected [property] at offset " + std::to_string(pos_));
            return nullptr;
        }
        std::size_t close = s_.find(u']', pos_);
        if (close == std::u16string_view::npos) {
            fail("missing ]");
            return nullptr;
        }
        // The name is taken exactly as it stands between the brackets, so blanks inside them are
        // part of it.
        std::u16string_view name = s_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        auto n = std::make_unique<Restriction::Node>();
        n->property = findProperty(kind_, name);
        if (!n->property) {
            fail("unknown property [" + utf8(name) + "]");
            return nullptr;
        }
        skip();
        // The two-character operators have to come first. Otherwise <= would match as < and leave
        // the = to be read as part of the value.
        static const struct {
            std::u16string_view text;
            Cmp cmp;
        } kOps[] = {{u"<>", Cmp::Ne}, {u"<=", Cmp::Le}, {u">=", Cmp::Ge},
                    {u"=", Cmp::Eq},  {u"<", Cmp::Lt},  {u">", Cmp::Gt}};
        bool found = false;
        for (const auto& op : kOps) {
            if (s_.substr(pos_, op.text.size()) == op.text) {
                n->cmp = op.cmp;
                pos_ += op.text.size();
                found = true;
                break;
            }
        }
        if (!found) {
            fail("expected a comparison after [" + utf8(name) + "]");
            return nullptr;
        }
        if (!value(n)) return nullptr;
        return n;
    }

    // Reads the literal and stores it in the node in the form that the property's type asks for.
    // Returns false after recording an error.
    bool value(NodePtr& n)
    {
        skip();
        std::u16string literal;
        bool quoted = false;
        if (pos_ < s_.size() && s_[pos_] == u'"') {
            quoted = true;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size()) {
                    fail("unterminated text");
                    return false;
                }
                if (s_[pos_] == u'"') {
                    // A doubled quote stands for one quote inside the text: "a""b" yields a"b.
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'"') {
                        literal += u'"';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                literal += s_[pos_++];
            }
        } else {
            while (pos_ < s_.size() && s_[pos_] != u' ' && s_[pos_] != u'\t' && s_[pos_] != u')') literal += s_[pos_++];
            if (literal.empty()) {
                fail("missing value");
                return false;
            }
        }
        // Only the bare word means None. In quotes it is an ordinary literal, so a text property
        // can still be compared with the word itself.
        if (!quoted && sameName(literal, u"None")) {
            n->none = true;
            return true;
        }
        switch (n->property->type) {
        case ValueType::Text:
            if (!quoted) {
                fail("text value without quotes: " + utf8(literal));
                return false;
            }
            n->text = literal;
            return true;
        case ValueType::Date:
            // Dates are accepted with or without quotes, as long as an unquoted one contains no
            // blank.
            if (!parseShortDate(literal, n->number)) {
                fail("not a date: " + utf8(literal));
                return false;
            }
            return true;
        case ValueType::Bool:
            if (!quoted && sameName(literal, u"TRUE")) {
                n->number = 1;
                return true;
            }
            if (!quoted && sameName(literal, u"FALSE")) {
                n->number = 0;
                return true;
            }
            // Anything but a bare TRUE or FALSE is tried as a number, so a flag can also be
            // compared with 1 or 0.
            [[fallthrough]];
        case ValueType::Number: {
            std::string digits = utf8(literal);
            char* end = nullptr;
            double v = std::strtod(digits.c_str(), &end);
            // strtod stops at the first character it cannot use, so a remainder such as the x in
            // 12x shows up at end and the value is refused.
            if (quoted || digits.empty() || *end) {
                fail("not a number: " + digits);
                return false;
            }
            // A flag literal is reduced to 1 or 0 to equal what the getters return: 5 becomes 1.
            n->number = n->property->type == ValueType::Bool ? (v != 0 ? 1 : 0) : v;
            return true;
        }
        }
        return false;
    }

    // A view of the caller's text, needed only while parsing. The nodes copy their literals, so
    // the finished tree does not depend on it.
    std::u16string_view s_;
    PimKind kind_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// Orders two texts by their case-folded UTF-16 units and returns -1, 0 or 1. When one is the
// beginning of the other, the shorter comes first: "ab" sorts before "ABC".
int compareText(std::u16string_view a, std::u16string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = foldCase(a[i]), y = foldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

// Reads a property by name, using the item's own kind. Only the member of value that fits the type
// is written, and an unknown name leaves value untouched.
bool itemProperty(const ItemRecord& item, std::u16string_view name, PropertyValue& value)
{
    const NamedProperty* p = findProperty(item.kind, name);
    if (!p) return false;
    value.type = p->type;
    if (p->type == ValueType::Text) {
        value.text = p->text(item);
    } else {
        value.number = p->number(item);
    }
    return true;
}

// Tells the type of a property without needing an item; type is left as it was when the name is
// unknown.
bool propertyType(PimKind kind, std::u16string_view name, ValueType& type)
{
    const NamedProperty* p = findProperty(kind, name);
    if (!p) return false;
    type = p->type;
    return true;
}

bool parseShortDate(std::u16string_view text, double& day)
{
    // The order of the fields is learnt from the formatter itself: a probe date whose year, month and day
    // are told apart by their digits.
    SYSTEMTIME probe{};
    probe.wYear = 2033;
    probe.wMonth = 11;
    probe.wDay = 22;
    char16_t written[80] = {};
    int order[3] = {1, 2, 0};  // month, day, year when the probe cannot be read
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &probe, nullptr, written, 80) > 0) {
        std::u16string_view w(written);
        std::size_t y = w.find(u"33"), m = w.find(u"11"), d = w.find(u"22");
        if (y != std::u16string_view::npos && m != std::u16string_view::npos && d != std::u16string_view::npos) {
            // Sorting by position turns the written probe into a field order. For 22.11.2033 the
            // day is found at 0, the month at 3 and the year's 33 at 8, so order becomes 2, 1, 0:
            // day, month, year.
            std::pair<std::size_t, int> at[3] = {{y, 0}, {m, 1}, {d, 2}};
            std::sort(std::begin(at), std::end(at));
            for (int i = 0; i < 3; ++i) order[i] = at[i].second;
        }
    }
    int fields[3] = {0, 0, 0};  // year, month, day
    int digits[3] = {0, 0, 0};
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            // Any non-digit separates fields, so 1/2/2033 and 1-2-2033 read alike. A fourth group
            // of digits, such as a time after the date, makes the text invalid.
            if (count == 3) return false;
            int v = 0, n = 0;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
                // No field is longer than four digits, which also keeps v from overflowing.
                if (++n > 4) return false;
                v = v * 10 + (text[i++] - u'0');
            }
            fields[order[count]] = v;
            digits[order[count]] = n;
            ++count;
        } else {
            ++i;
        }
    }
    if (count != 3) return false;
    // A year written with one or two digits falls between 1930 and 2029: 29 gives 2029 and 30
    // gives 1930.
    if (digits[0] <= 2) fields[0] += fields[0] < 30 ? 2000 : 1900;
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(fields[0]);
    st.wMonth = static_cast<WORD>(fields[1]);
    st.wDay = static_cast<WORD>(fields[2]);
    if (fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31) return false;
    DATE d;
    if (!SystemTimeToVariantTime(&st, &d)) return false;
    SYSTEMTIME back;
    if (!VariantTimeToSystemTime(d, &back) || back.wDay != st.wDay) return false;  // 2/30 and the like
    // Written only on success, and always a whole day, which the comparison and the day arithmetic
    // of the restriction rely on.
    day = std::floor(d);
    return true;
}

Restriction::Restriction(std::unique_ptr<Node> root) : root_(std::move(root)) {}
// Defined here because destroying root_ needs the complete Node type.
Restriction::~Restriction() = default;

// Returns null and fills error when the text cannot be parsed; on success error is not touched. An
// empty text is an error too, since at least one comparison is expected. Property names are
// resolved for the given kind at this point, so the result fits items of that kind only.
std::unique_ptr<Restriction> Restriction::parse(std::u16string_view text, PimKind kind, std::string& error)
{
    Parser p(text, kind);
    auto root = p.parseAll(error);
    if (!root) return nullptr;
    return std::unique_ptr<Restriction>(new Restriction(std::move(root)));
}

bool Restriction::matches(const ItemRecord& item) const { return root_->matches(item); }

void Restriction::startDays(double& firstDay, double& lastDay) const { root_->startDays(firstDay, lastDay); }

}  // namespace ce::pim
