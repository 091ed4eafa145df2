/*
 * Prints the settlement state report when the user goes on, then leads back to the work type page.
 * Next names the following page before the driver call and takes that choice back on a non-zero
 * result.
 */
#include "wizard/fmuCalculationStateReport.h"

#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QLabel>
#include <QVBoxLayout>

TfmCalculationStateReport::TfmCalculationStateReport()
{
    setWindowTitle(QStringLiteral("Отчет о текущем состоянии расчетов"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    lblInfo = vcl::NewLabel(this, "lblInfo",
                            QStringLiteral("Нажмите \"Далее\" чтобы распечатать отчет о состоянии расчетов"));
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    layout->addStretch(1);
}

void TfmCalculationStateReport::Next()
{
    TController& c = *Controller();
    const TParamPageClass stay = c.NextPageClass;
    c.NextPageClass = PageClass::TfmSelectWorkType;
    const int code = RequireDriver().FNBuildCalculationStateReport();
    if (code != 0) {
        // Must come before CheckDriverResult, which raises for any non-zero code and so also skips
        // the success message.
        c.NextPageClass = stay;
        CheckDriverResult(code);
    }
    vcl::Dialogs().Information(QStringLiteral("Отчет успешно распечатан"));
}
