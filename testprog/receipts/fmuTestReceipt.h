#pragma once
// The page "Тестовый чек": one fixed receipt of the older receipt protocol
// with a chosen number of sales (0.001 at 0.01 each), each followed by a
// chosen number of text lines. The driver's port is held for the whole run;
// the register's busy answers to the sale and the close are asked again at
// once, for a bounded time.

#include "testprog/frame/untPages.h"

#include <cstdint>
#include <functional>

class QSpinBox;

class TfmTestReceipt : public TPage {
    Q_OBJECT
public:
    explicit TfmTestReceipt(QWidget* AOwner = nullptr);

    // How long a busy register is asked again before its answer stands.
    static constexpr int64_t BusyRetryMs = 30000;
    // Milliseconds of a steady clock; tests give their own.
    using TClock = std::function<int64_t()>;
    void SetClock(TClock Clock) { FClock = std::move(Clock); }

    QSpinBox* seSaleCount;
    QSpinBox* seLineCount;

private:
    void btnTestReceiptClick();
    void PrintTestReceipt();
    // Calls Method again while it answers "busy", until the bound is passed.
    int RepeatWhileBusy(const std::function<int()>& Method);

    TClock FClock;
};
