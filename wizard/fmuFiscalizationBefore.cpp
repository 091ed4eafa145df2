/*
 * Previews the registration and then writes it. FormShow completes the controller's record with
 * both serial numbers and renders it into the memo; Next passes the same record to
 * WriteRegistration, so the preview and the write share one source. Both disconnect on success and
 * on failure.
 */
#include "wizard/fmuFiscalizationBefore.h"

#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The preview has a fixed width of 80 characters, 24 of them for the labels, and does not depend
// on the printer's font.
constexpr int SlipWidth = 80;
constexpr int LabelWidth = 24;

// The driver may be absent when an error handler calls this, so the pointer is tested first.
void Disconnect()
{
    if (WizardDriver)
        WizardDriver->Disconnect();
}

} // namespace

TfmFiscalizationBefore::TfmFiscalizationBefore()
{
    setWindowTitle(QStringLiteral("Регистрация ККТ"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 5);
    lbl1 = vcl::NewLabel(this, "lbl1", QString());
    layout->addWidget(lbl1);
    Memo = vcl::NewReportMemo(this, "Memo");
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(Memo, 1);
}

void TfmFiscalizationBefore::FormShow()
{
    TRegParams& r = Controller()->RegParams;
    lbl1->setText(r.FirstTime ? QStringLiteral("Будет произведена регистрация ККТ со следующими параметрами:")
                              : QStringLiteral("Будет произведена перерегистрация ККТ со следующими параметрами:"));
    try {
        TKelvo& d = RequireDriver();
        CheckDriverResult(d.ReadSerialNumber());
        r.KKTSerial = d.SerialNumber();
        CheckDriverResult(d.FNGetSerial());
        // FNGetSerial answers through the same SerialNumber property, so the register's own serial
        // has to be copied before that call.
        r.FNSerial = d.SerialNumber();
        FSlip.setWidth(SlipWidth);
        FSlip.setWidth2(LabelWidth);
        FSlip.setRightAligned(false);
        FSlip.Clear();
        RegParamsToSlip(FSlip, r, false);
        Memo->setPlainText(FSlip.Lines().join(QLatin1Char('\n')));
    } catch (...) {
        Disconnect();
        throw;
    }
    Disconnect();
}

void TfmFiscalizationBefore::Next()
{
    try {
        WriteRegistration(Controller()->RegParams);
    } catch (...) {
        Disconnect();
        throw;
    }
    Disconnect();
    // Reached only after a successful write; a failure keeps the wizard on this page.
    Controller()->NextPageClass = PageClass::TfmFiscalizationInfo;
}
