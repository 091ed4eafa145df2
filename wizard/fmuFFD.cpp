/*
 * Lets the user pick the FFD version and stores its code in the registration record. FormShow
 * preselects what ReadFFD returns; Next questions the firmware where that is needed, then saves
 * the code and moves on to the OFD page.
 */
#include "wizard/fmuFFD.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// These codes tie the combo's entries to what ReadFFD returns and to the FFD field of the record.
constexpr int FFD105 = 2;
constexpr int FFD12 = 4;

// Firmware that knows FFD 1.2: versions starting with "D" and these three.
bool FirmwareKnowsFFD12(const QString& Version)
{
    return Version.startsWith(QLatin1Char('D')) || Version == QLatin1String("C.4") ||
           Version == QLatin1String("C.3") || Version == QLatin1String("E.3");
}

} // namespace

TfmFFD::TfmFFD()
{
    setWindowTitle(QStringLiteral("Версия ФФД"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    auto* form = new QFormLayout;
    cbbFFD = vcl::NewCombo(this, "cbbFFD");
    cbbFFD->setMinimumWidth(200);
    vcl::FillCodes(cbbFFD, {{QStringLiteral("ФФД 1.05"), FFD105}, {QStringLiteral("ФФД 1.2"), FFD12}});
    vcl::AddRow(form, QStringLiteral("Версия ФФД:"), cbbFFD);
    layout->addLayout(form);
    layout->addStretch(1);
}

void TfmFFD::FormShow()
{
    if (!vcl::SelectCode(cbbFFD, ReadFFD()))
        cbbFFD->setCurrentIndex(0);
}

void TfmFFD::Next()
{
    const int code = vcl::SelectedCode(cbbFFD);
    TKelvo& d = RequireDriver();
    CheckDriverResult(d.GetDeviceMetrics());
    // Model 152 and registers with the cash core skip the firmware question altogether.
    if (d.UModel() != 152 && !CapCashCore()) {
        CheckDriverResult(d.GetECRStatus());
        // The dialog comes last in the condition, so it opens only for FFD 1.2 on unlisted
        // firmware: "C.2" is asked about, "C.4" or "D.1" is not. A refusal aborts before the
        // record is changed.
        if (code == FFD12 && !FirmwareKnowsFFD12(d.ECRSoftVersion()) &&
            !vcl::Dialogs().AskOkCancel(QStringLiteral("Установленная в ККТ версия прошивки\n"
                                                       "скорее всего несовместима ФФД 1.2\n"
                                                       "Вы уверены, что хотите продолжить?"),
                                        QStringLiteral("Внимание!"), vcl::DialogButton::Cancel))
            Abort();
    }
    Controller()->RegParams.FFD = code;
    Controller()->NextPageClass = PageClass::TfmOFDParams;
}
