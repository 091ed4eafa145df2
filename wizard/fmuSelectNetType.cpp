#include "wizard/fmuSelectNetType.h"

#include "platform/vcl/Guard.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"

#include <QGridLayout>
#include <QListWidget>

namespace {

constexpr int ItemHeight = 30;
constexpr int ListWidth = 300;

} // namespace

TfmSelectNetType::TfmSelectNetType()
{
    setWindowTitle(QStringLiteral("Выберите тип подключения к ОФД"));
    // The list stays in the middle when the page is resized.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 30, 20, 20);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    listBox = new QListWidget(this);
    listBox->setObjectName(QStringLiteral("listBox"));
    listBox->setFrameShape(QFrame::NoFrame);
    listBox->setUniformItemSizes(true);
    for (const char* text : {"Ethernet", "WiFi", "RNDIS"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(text), listBox);
        item->setSizeHint(QSize(0, ItemHeight));
    }
    listBox->setFixedSize(ListWidth, 3 * ItemHeight + 2);
    connect(listBox, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem*) { vcl::Guard([] { Controller()->Next(); }); });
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
