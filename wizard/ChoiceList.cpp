/*
 * Builds the grid and the list for a choice page, then fills the list one entry at a time. The
 * list's height and each entry's size hint come from the same constant, so they must change
 * together.
 */
#include "wizard/ChoiceList.h"

#include "platform/vcl/Guard.h"
#include "wizard/Controller.h"

#include <QGridLayout>
#include <QListWidget>

namespace {

constexpr int ItemHeight = 30;

} // namespace

QGridLayout* NewCenteredGrid(QWidget* Page)
{
    auto* grid = new QGridLayout(Page);
    grid->setContentsMargins(20, 30, 20, 20);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return grid;
}

QListWidget* NewChoiceList(QWidget* Page, int Width, int Rows, bool NextOnDoubleClick)
{
    auto* list = new QListWidget(Page);
    list->setObjectName(QStringLiteral("listBox"));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    // The height is fixed by Rows and not by the entries added later: five rows give 5 * 30 + 2 =
    // 152 pixels.
    list->setFixedSize(Width, Rows * ItemHeight + 2);
    if (NextOnDoubleClick)
        QObject::connect(list, &QListWidget::itemDoubleClicked, Page,
                         [](QListWidgetItem*) { vcl::Guard([] { Controller()->Next(); }); });
    return list;
}

void AddChoice(QListWidget* List, const QString& Text)
{
    auto* item = new QListWidgetItem(Text, List);
    item->setSizeHint(QSize(0, ItemHeight));
}

void AddChoices(QListWidget* List, std::initializer_list<QString> Texts)
{
    for (const QString& text : Texts)
        AddChoice(List, text);
}
