#pragma once
// The driver's serial-port settings as people read them.

// The baud-rate code as bits per second; an unknown code gives 4800.
int IntToBaudRate(int Code);
