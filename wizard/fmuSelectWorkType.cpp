/*
 * Lets the user pick the kind of work for the connected register. FormShow clears the registration
 * parameters, fills the list, reads one model parameter to decide whether a sixth entry appears,
 * and then disconnects. Next maps the selected row to a page, so the order in which the entries
 * are added fixes the meaning of the row numbers in its switch.
 */
#include "wizard/fmuSelectWorkType.h"

#include "platform/vcl/PageKit.h"
#include "wizard/ChoiceList.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace {

constexpr int ListWidth = 360;
constexpr int ListRows = 6;

// Must run after the five fixed entries are in: the entry added here then lands on row 5, which
// Next takes as the OFD settings.
void ReadOFDEnabled(QListWidget* List)
{
    TKelvo& d = RequireDriver();
    d.setModelParamNumber(73);
    CheckDriverResult(d.ReadModelParamValue());
    TRegParams& r = Controller()->RegParams;
    // A parameter of 0 adds no entry and leaves the flag false; 1 or more adds the entry and sets
    // it.
    r.OFDEnabled = false;
    if (d.ModelParamValue().AsInt() > 0) {
        AddChoice(List, QStringLiteral("Настройка связи с ОФД"));
        r.OFDEnabled = true;
    }
}

} // namespace

TfmSelectWorkType::TfmSelectWorkType()
{
    setWindowTitle(QStringLiteral("Выберите тип работы"));
    // The list in the middle; the device line starts at its left edge.
    QGridLayout* grid = NewCenteredGrid(this);
    grid->setVerticalSpacing(20);
    lblDevice = vcl::NewLabel(this, "lblDevice", QString());
    grid->addWidget(lblDevice, 0, 1);
    listBox = NewChoiceList(this, ListWidth, ListRows, true);
    grid->addWidget(listBox, 1, 1);
    grid->setRowStretch(2, 1);
}

void TfmSelectWorkType::FormShow()
{
    TController& c = *Controller();
    PrevPage = c.FindPageByClass(PageClass::TfmConnectDevice);
    // OFDEnabled is part of this record, so the clearing has to come before ReadOFDEnabled sets
    // it.
    c.ClearRegParams();
    try {
        listBox->clear();
        AddChoices(listBox, {QStringLiteral("Регистрация новой ККТ"), QStringLiteral("Перерегистрация ККТ без замены ФН"),
                             QStringLiteral("Перерегистрация ККТ с заменой ФН"),
                             QStringLiteral("Отчет о текущем состоянии расчетов"), QStringLiteral("Закрытие архива ФН")});
        // Nothing is selected while the driver is read, so a failure there leaves the list without
        // a choice.
        listBox->setCurrentRow(-1);
        ReadOFDEnabled(listBox);
        listBox->setCurrentRow(0);
        listBox->setFocus();
        lblDevice->setText(c.KKTName + QStringLiteral(", зав. номер ") + c.KKTSN);
    } catch (...) {
        // There may be no driver object at this point, hence the test before disconnecting; the
        // exception then goes on to the caller.
        if (WizardDriver)
            WizardDriver->Disconnect();
        throw;
    }
    RequireDriver().Disconnect();
}

void TfmSelectWorkType::Next()
{
    TController& c = *Controller();
    TRegParams& r = c.RegParams;
    // Reset on each Next, so a mode left from an earlier pass survives only if row 5 is chosen
    // again.
    c.IsOFDSettingMode = false;
    switch (listBox->currentRow()) {
    case 0:
        r.FirstTime = true;
        // A new FN left from an earlier re-registration would give this
        // registration a reason.
        r.NewFN = false;
        c.NextPageClass = PageClass::TFmCheckStatusBeforeRegistration;
        break;
    case 1:
    case 2:
        r.FirstTime = false;
        // Row 1 gives false and row 2 true; the rest of the step is the same for both.
        r.NewFN = listBox->currentRow() == 2;
        c.NextPageClass = c.N7Mode ? PageClass::TfmKKTParamsN7 : PageClass::TFmCheckStatusBeforeReRegistration;
        break;
    case 3:
        c.NextPageClass = PageClass::TfmCalculationStateReport;
        break;
    case 4:
        c.NextPageClass = PageClass::TFmCheckStatusBeforeCloseFN;
        break;
    case 5:
        c.IsOFDSettingMode = true;
        c.NextPageClass = PageClass::TfmOFDParams;
        break;
    default:
        break;
    }
}
