#pragma once
// The test program's shared driver object.

#include "foundation/TornikLib_TLB.h"

#include <memory>

class TDriver : public TKelvo {
public:
    explicit TDriver(QObject* owner = nullptr) : TKelvo(owner) {}

    // Cancels the current action silently (Abort) on any non-zero code.
    static void Check(int code);
};

// The shared object, created on first use. A failed creation raises its
// error prefixed with "Ошибка создания объекта драйвера: " and stores
// nothing, so the next call tries again.
TDriver& Driver();
// A reference of one's own (a worker holds it for its run, so that
// FreeDriver on the GUI thread does not free the object under it).
std::shared_ptr<TDriver> DriverRef();
// Drops the shared reference; the next Driver() creates a new object.
void FreeDriver();
bool DriverExists();
