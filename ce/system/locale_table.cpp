// The built-in locale, English (United States): the common names and the default date and time pictures
// of that locale.
#include "locale_table.h"

namespace ce::sys {

const LocaleTable kEnglishUnitedStates = {
    {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
    {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
     u"October", u"November", u"December"},
    {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
    u"AM",
    u"PM",
    u"A.D.",
    u"M/d/yyyy",
    u"dddd, MMMM dd, yyyy",
    u"h:mm:ss tt",
};

}  // namespace ce::sys
