/*
 * Looks the baud-rate code up as a table index, so code 6 gives 115200.
 */
#include "testprog/frame/ComPort.h"

#include <iterator>

int IntToBaudRate(int Code)
{
    static const int rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    if (Code < 0 || Code >= static_cast<int>(std::size(rates))) return 4800;
    return rates[Code];
}
