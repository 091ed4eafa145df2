/*
 * Takes the cashier's name, closes the FN archive and, in N7 mode, offers to save the closure's
 * data to a file. TfmBeforeCloseFN writes the name to the register and leads to TfmCloseFN, which
 * closes the archive as soon as it is shown. GatherN7Params fills FN7Params while the driver still
 * holds the results, and btnSaveN7Click later writes the file from that record alone, without the
 * driver.
 */
#include "wizard/fmuCloseFN.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString CloseFNCaption = QStringLiteral("Закрытие архива ФН");

} // namespace

TfmBeforeCloseFN::TfmBeforeCloseFN()
{
    setWindowTitle(CloseFNCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    layout->setSpacing(15);
    lblInfo = vcl::NewLabel(this, "lblInfo",
                            QStringLiteral("Перед закрытием архива ФН введите имя и должность кассира"));
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    edtCashier = vcl::NewEdit(this, "edtCashier", {.MaxLength = 64});
    lblCashier = vcl::NewLabel(this, "lblCashier", QStringLiteral("Имя и должность кассира:"), edtCashier);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(lblCashier);
    row->addWidget(edtCashier, 1);
    layout->addLayout(row);
    layout->addStretch(1);
}

void TfmBeforeCloseFN::Next()
{
    if (edtCashier->text().isEmpty())
        throw Exception("Введите имя и должность кассира");
    // Written before the next page is named: a failed write raises, so the run does not reach the
    // closure without the cashier stored.
    WriteTableStr(2, 30, 2, edtCashier->text());
    Controller()->NextPageClass = PageClass::TfmCloseFN;
}

TfmCloseFN::TfmCloseFN()
{
    setWindowTitle(CloseFNCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    layout->setSpacing(15);
    lblStatus = vcl::NewLabel(this, "lblStatus", QString());
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);
    edtN7FactoryCode = vcl::NewEdit(this, "edtN7FactoryCode");
    edtN7FactoryCode->setFixedWidth(100);
    lblN7FactoryCode = vcl::NewLabel(this, "lblN7FactoryCode", QStringLiteral("Код завода:"), edtN7FactoryCode);
    btnSaveN7 = vcl::NewButton(this, "btnSaveN7", QStringLiteral("Сохранить в формате N7..."), this,
                               &TfmCloseFN::btnSaveN7Click);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(lblN7FactoryCode);
    row->addWidget(edtN7FactoryCode);
    row->addWidget(btnSaveN7);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    btnSaveN7->hide();
    lblN7FactoryCode->hide();
    edtN7FactoryCode->hide();
}

void TfmCloseFN::FormShow()
{
    // Showing the page is itself the closing step, so each show first returns the controls and
    // Back to their starting state.
    btnSaveN7->hide();
    lblN7FactoryCode->hide();
    edtN7FactoryCode->hide();
    HoldPrev(false);
    TKelvo& d = RequireDriver();
    try {
        // The code is kept rather than passed to CheckDriverResult, so a refusal appears in the
        // label and Back stays usable for another try.
        const int code = d.FNCloseFiscalMode();
        if (code != 0) {
            SetFontColor(lblStatus, Qt::red);
            lblStatus->setText(QStringLiteral("Ошибка при закрытии архива ФН: %1, %2")
                                   .arg(code)
                                   .arg(d.ResultCodeDescription()));
        } else {
            // The archive is closed once: Back then Next would try again.
            HoldPrev(true);
            SetFontColor(lblStatus, Qt::black);
            lblStatus->setText(QStringLiteral("Архив ФН успешно закрыт "));
            if (Controller()->N7Mode) {
                // Comes before the controls are shown: if a read raises, they stay hidden and no
                // half-filled record can be saved, while Back remains held because the archive is
                // already closed.
                GatherN7Params();
                btnSaveN7->show();
                lblN7FactoryCode->show();
                edtN7FactoryCode->show();
            }
        }
    } catch (...) {
        d.Disconnect();
        throw;
    }
    d.Disconnect();
}

void TfmCloseFN::Next()
{
    Controller()->NextPageClass = PageClass::TfmSelectWorkType;
}

void TfmCloseFN::GatherN7Params()
{
    TKelvo& d = RequireDriver();
    TN7CloseFNRec& r = FN7Params;
    r = TN7CloseFNRec();
    // These two are read first, since the table reads and FN calls below go through the same
    // driver object and may replace its properties.
    r.DocNumber = d.DocumentNumber();
    r.FiscalSign = d.FiscalSignAsString();
    // Table 18 is a logical number that the helper maps to the register's own. ReadTableStr is the
    // strict variant: a missing field raises instead of giving an empty text.
    const auto field = [](int Field) { return ReadTableStr(18, 1, Field).trimmed(); };
    r.Address = field(9);
    r.PayPlace = field(14);
    r.UserName = field(7);
    r.INN = field(2);
    r.RNM = field(3);
    r.KKTSerial = field(1);
    r.FFD = ReadFFD();
    r.Cashier = field(8);
    r.FNSerial = field(4);
    CheckDriverResult(d.FNGetStatus());
    CheckDriverResult(d.FNFindDocument());
    // Read between the two calls, so that the date and time are those FNFindDocument left.
    r.DateTime = TDateTime(d.Date().Value + d.Time().Value);
    CheckDriverResult(d.FNGetCurrentSessionParams());
    r.SessionNumber = d.SessionNumber();
}

void TfmCloseFN::btnSaveN7Click()
{
    vcl::FileDialogOptions options;
    options.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    options.DefaultExt = QStringLiteral("txt");
    options.OverwritePrompt = true;
    // The factory code is taken at the click, so it can be edited between saves; the other parts
    // come from the gathered record.
    options.FileName = N7FileName(3, edtN7FactoryCode->text(), FN7Params.KKTSerial, FN7Params.DateTime);
    // An empty result means no file was chosen, and nothing is written.
    if (const std::optional<QString> file = vcl::Dialogs().SaveFile(options))
        WriteN7CloseFN(FN7Params, *file);
}
