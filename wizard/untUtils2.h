#pragma once
// The driver's baud-rate codes.

class TKelvoBaudrate {
public:
    // 2400 -> 0 ... 921600 -> 9; any other rate (115200 among them) -> 6.
    static int BaudrateToCode(int ABaudrate);
    // The reverse; any other code -> 115200.
    static int CodeToBaudrate(int ACode);
};
