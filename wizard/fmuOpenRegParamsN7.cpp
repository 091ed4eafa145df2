/*
 * Lets the user choose a parameter file, loads it into the controller's registration record, and
 * completes the record with two serial numbers read through the driver.
 */
#include "wizard/fmuOpenRegParamsN7.h"

#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/untN7.h"

#include <QLabel>
#include <QVBoxLayout>

TfmOpenRegParamsN7::TfmOpenRegParamsN7()
{
    setWindowTitle(QStringLiteral("Открыть файл с парметрами (N7)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    lblInfo = vcl::NewLabel(this, "lblInfo",
                            QStringLiteral("Нажмите \"Далее\", чтобы выбрать файл с параметрами регистрации"));
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    layout->addStretch(1);
}

void TfmOpenRegParamsN7::Next()
{
    vcl::FileDialogOptions options;
    options.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    options.DefaultExt = QStringLiteral("txt");
    options.FileMustExist = true;
    const std::optional<QString> file = vcl::Dialogs().OpenFile(options);
    // Cancelling leaves the record, the driver and NextPageClass untouched.
    if (!file)
        return;
    TController& c = *Controller();
    TRegParams& r = c.RegParams;
    ReadN7RegParams(r, *file);
    TKelvo& d = RequireDriver();
    CheckDriverResult(d.FNGetSerial());
    // Both driver calls deliver their result through the same SerialNumber property, so each value
    // must be copied before the next call. Swapping the steps would put one number into the
    // other's field.
    r.FNSerial = d.SerialNumber();
    CheckDriverResult(d.ReadSerialNumber());
    r.KKTSerial = d.SerialNumber();
    // Set last, so a failure in the file or the driver does not name a next page.
    c.NextPageClass = PageClass::TfmRegParamsN7;
}
