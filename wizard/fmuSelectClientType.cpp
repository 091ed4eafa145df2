/*
 * Offers two client types in a list and turns the selected row into the controller's Yur flag
 * before naming the FFD page as the next one.
 */
#include "wizard/fmuSelectClientType.h"

#include "wizard/ChoiceList.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"

#include <QGridLayout>
#include <QListWidget>

namespace {

constexpr int ListWidth = 360;

} // namespace

TfmSelectClientType::TfmSelectClientType()
{
    setWindowTitle(QStringLiteral("Выберите тип работы"));
    QGridLayout* grid = NewCenteredGrid(this);
    listBox = NewChoiceList(this, ListWidth, 2, true);
    AddChoices(listBox, {QStringLiteral("Юридическое лицо"), QStringLiteral("Индивидуальный предприниматель")});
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
    // True for row 0 alone: row 1 gives false, and so does -1, the value when nothing is selected.
    Controller()->Yur = listBox->currentRow() == 0;
    Controller()->NextPageClass = PageClass::TfmFFD;
}
