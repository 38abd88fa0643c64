// Checks of Italian identifiers (IBAN, fiscal code, VAT number), e-mail addresses, times and
// digit strings, and Gregorian calendar arithmetic (leap years, month lengths, Easter, Italian
// public holidays, adding months, Italian day and month names). Pure functions: no table, no
// window, no setting. Dates are day numbers (0 = the empty date).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/value.h"

namespace lib {

bool ISIBAN(std::string_view iban);       // an Italian IBAN (27 characters) whose check is right
bool ISCOD(std::string_view code);        // a 16-character fiscal code, or else a VAT number
bool ISIVA(std::string_view vat);         // an 11-digit VAT number whose check digit is right
bool ISEMAIL(std::string_view address);
bool ISTIME(std::string_view time);       // "hh:mm:ss"
bool ISNUMBER(std::string_view text);     // not empty, digits only

// Of a date (its year) or of a year number.
bool ISLEAP(const xbase::Value& dateOrYear);
// Days in the date's month; 0 for the empty date.
int MDAYS(std::int32_t date);
// Easter Sunday of the date's year or of a year number; the empty date for years before 1000.
std::int32_t EASTER(const xbase::Value& dateOrYear);
// An Italian public holiday, Easter Monday, a Sunday, or (when they count) a Saturday.
bool ISFEST(std::int32_t date, bool countSaturdays = true);
// The same day `months` months later (or earlier); the empty date when that day does not exist.
std::int32_t ADDMONTH(std::int32_t date, long months);
// "Domenica" ... "Sabato"; empty for the empty date.
std::string CDAY(std::int32_t date);
// "Gennaio" ... "Dicembre" of a date or a month number; empty for the empty date or month 0.
std::string CMNT(const xbase::Value& dateOrMonth);

}  // namespace lib
