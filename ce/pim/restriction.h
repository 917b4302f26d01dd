// Restrictions of item collections: parsing "[Property] op value" terms with AND, OR, NOT and parentheses,
// named item properties, and matching.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pim_record.h"

namespace ce::pim {

enum class ValueType { Text, Date, Bool, Number };

// The value of a named property of an item; false when the kind has no such property. Names compare
// without regard to case.
struct PropertyValue {
    ValueType type = ValueType::Text;
    std::u16string text;
    double number = 0;  // dates, flags (0 or 1) and numbers
};
bool itemProperty(const ItemRecord& item, std::u16string_view name, PropertyValue& value);
// The type of a property of `kind`; false when it has none.
bool propertyType(PimKind kind, std::u16string_view name, ValueType& type);

// The whole OLE day of a date written as the clock's short date (the fields in the order the clock's
// formatter writes them, any separators); false for any other text or a day that does not exist.
bool parseShortDate(std::u16string_view text, double& day);

// Three-way comparison of texts without regard to case (then exactly).
int compareText(std::u16string_view a, std::u16string_view b);

class Restriction {
public:
    // Null with `error` set for a text that is not a restriction over properties of `kind`.
    static std::unique_ptr<Restriction> parse(std::u16string_view text, PimKind kind, std::string& error);
    ~Restriction();
    bool matches(const ItemRecord& item) const;
    // Narrows [firstDay, lastDay] to the days every match's "Start" must lie in.
    void startDays(double& firstDay, double& lastDay) const;

    struct Node;

private:
    explicit Restriction(std::unique_ptr<Node> root);
    std::unique_ptr<Node> root_;
};

}  // namespace ce::pim
