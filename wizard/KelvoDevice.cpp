/*
 * Turns a non-zero driver result code into a raised error carrying the driver's own description.
 */
#include "wizard/KelvoDevice.h"

#include "platform/rtl/Exception.h"

void TKelvoDevice::Check(int ResultCode)
{
    if (ResultCode != 0)
        RaiseError(std::to_string(ResultCode) + ", " + ResultCodeDescription().toStdString());
}
