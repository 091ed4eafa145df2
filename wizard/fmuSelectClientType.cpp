#include "wizard/fmuSelectClientType.h"

#include "platform/vcl/Guard.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"

#include <QGridLayout>
#include <QListWidget>

namespace {

constexpr int ItemHeight = 30;
constexpr int ListWidth = 360;
constexpr int ListRows = 2;

} // namespace

TfmSelectClientType::TfmSelectClientType()
{
    setWindowTitle(QStringLiteral("Выберите тип работы"));
    // The stretching columns keep the list in the middle as the page resizes.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 30, 20, 20);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    listBox = new QListWidget(this);
    listBox->setObjectName(QStringLiteral("listBox"));
    listBox->setFrameShape(QFrame::NoFrame);
    listBox->setUniformItemSizes(true);
    listBox->setFixedSize(ListWidth, ListRows * ItemHeight + 2);
    for (const QString& text : {QStringLiteral("Юридическое лицо"), QStringLiteral("Индивидуальный предприниматель")}) {
        auto* item = new QListWidgetItem(text, listBox);
        item->setSizeHint(QSize(0, ItemHeight));
    }
    connect(listBox, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem*) { vcl::Guard([] { Controller()->Next(); }); });
    grid->addWidget(listBox, 0, 1);
    grid->setRowStretch(1, 1);
}

void TfmSelectClientType::FormShow()
{
    listBox->setCurrentRow(0);
    listBox->setFocus();
}

void TfmSelectClientType::Next()
{
    Controller()->Yur = listBox->currentRow() == 0;
    Controller()->NextPageClass = PageClass::TfmFFD;
}
