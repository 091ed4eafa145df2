/*
 * Shows three network types and, on Next, stores the selected row number as the controller's
 * NetType and names the parameter page that goes with it.
 */
#include "wizard/fmuSelectNetType.h"

#include "wizard/ChoiceList.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"

#include <QGridLayout>
#include <QListWidget>

namespace {

constexpr int ListWidth = 300;

} // namespace

TfmSelectNetType::TfmSelectNetType()
{
    setWindowTitle(QStringLiteral("Выберите тип подключения к ОФД"));
    QGridLayout* grid = NewCenteredGrid(this);
    listBox = NewChoiceList(this, ListWidth, 3, true);
    AddChoices(listBox, {QStringLiteral("Ethernet"), QStringLiteral("WiFi"), QStringLiteral("RNDIS")});
    grid->addWidget(listBox, 0, 1);
    grid->setRowStretch(1, 1);
}

void TfmSelectNetType::FormShow()
{
    listBox->setCurrentRow(0);
    listBox->setFocus();
}

void TfmSelectNetType::Next()
{
    TController& c = *Controller();
    const int index = listBox->currentRow();
    c.NetType = index;
    // Cleared before the switch, so that coming back and choosing another type drops an RNDIS flag
    // set earlier; row 2 alone sets it again.
    c.IsRNDIS = false;
    switch (index) {
    case 0:
        c.NextPageClass = PageClass::TfmEthernetParams;
        break;
    case 1:
        c.NextPageClass = PageClass::TfmWiFiParams;
        break;
    case 2:
        c.IsRNDIS = true;
        c.NextPageClass = PageClass::TfmRNDISParams;
        break;
    default:
        break;
    }
}
