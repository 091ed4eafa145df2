#pragma once
// The first page: the register's long and short status, its metrics, model
// parameters and error texts, the driver's version, the driver's table
// editor, a reset of the register's state and its serial number. Each
// answer is written into the memo as a text report.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;
class TDriver;
class TReportWriter;

class TfmDeviceStatus : public TPage {
    Q_OBJECT
public:
    explicit TfmDeviceStatus(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;

private:
    void btnEcrStatusClick();
    void btnShortEcrStatusClick();
    void btnDeviceMetricsClick();
    void btnResetPrinterClick();
    void btnGetModelParamsClick();
    void btnDriverVersionClick();
    void btnTablesClick();
    void btnErrorListClick();
    void btnSerialClick();

    void AddDeviceFlags(TReportWriter& Report, bool HasFN);
    void AddSKNOStatus(TReportWriter& Report, int Status);
};

// The device flags of a status report, one yes/no line each with labels
// Width characters wide (fourteen when the register works with an FN,
// which has no EKLZ).
void AddDeviceFlagLines(TReportWriter& Report, int Width, TDriver& d, bool HasFN);
// The fiscal memory's seven yes/no lines, at the report's yes/no width.
void AddFiscalMemoryLines(TReportWriter& Report, TDriver& d);

// The name of the interface the register reports it is connected through.
QString PortNumberToStr(int PortNumber);
// The text of a key update's result code R with the status S.
QString UpdateKeysResultToStr(int ResultCode, int Status);
// What the key-update status asks for; empty when nothing.
QString UpdateKeysStatusToStr(int Status);
