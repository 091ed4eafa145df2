#pragma once
// The reasons for changing the register's registration data (the extended
// reason codes of a re-registration): a bit of a 32-bit mask each, its
// number the bit plus 1. Both programs list them from this one table.

#include <vector>

struct TFNReasonCode {
    int Bit;
    const char* Text; // UTF-8, Russian (the test program translates it)
};

// Bits 0 to 21 and 31, in that order; bits 22 to 30 have no reason.
const std::vector<TFNReasonCode>& FNReasonCodes();
// The Russian text of the reason of that bit; nullptr when it has none.
const char* FNReasonCodeText(int Bit);
