#pragma once
// A driver object with a result check of its own.

#include "foundation/TornikLib_TLB.h"

class TKelvoDevice : public TKelvo {
public:
    using TKelvo::TKelvo;

    // Nothing for 0; otherwise raises "<code>, <ResultCodeDescription>".
    void Check(int ResultCode);
};
