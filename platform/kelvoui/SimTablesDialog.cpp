/*
 * Browses and edits the register's tables by running driver methods, with the driver's property
 * bag carrying both the arguments and the answers. Selecting a table leads to ShowTable, which
 * resets the row and calls ShowRow; that one fills the grid through ReadField. An edited cell goes
 * to WriteField. Because one bag serves all these calls, each sets its numbers just before Work
 * and takes the answers before the next Work overwrites them. Changes the code itself makes to the
 * row box and the grid are done with their signals blocked, so they are not taken for the user's.
 */
#include "platform/kelvoui/SimTablesDialog.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvoui/SimUiText.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/Guard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvoui {

namespace {

namespace prop = kelvo::prop;
namespace method = kelvo::method;

// The order must match the header labels and the column count of 3 set in the constructor.
enum Column { ColNumber, ColName, ColValue };

QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

SimTablesDialog::SimTablesDialog(kelvo::SimDriver& sim) : FSim(sim)
{
    setObjectName(QStringLiteral("SimTablesDialog"));
    setWindowTitle(UiText("Таблицы"));

    lbTables = new QListWidget(this);
    lbTables->setObjectName(QStringLiteral("lbTables"));
    seRow = new QSpinBox(this);
    seRow->setObjectName(QStringLiteral("seRow"));
    seRow->setRange(1, 1);
    auto* lblRow = new QLabel(UiText("Ряд:"), this);
    lblRow->setBuddy(seRow);
    tblFields = new QTableWidget(0, 3, this);
    tblFields->setObjectName(QStringLiteral("tblFields"));
    tblFields->setHorizontalHeaderLabels({UiText("Поле"), UiText("Название"), UiText("Значение")});
    tblFields->verticalHeader()->hide();
    tblFields->horizontalHeader()->setStretchLastSection(true);
    btnClose = new QPushButton(UiText("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* rowLine = new QHBoxLayout;
    rowLine->addWidget(lblRow);
    rowLine->addWidget(seRow);
    rowLine->addStretch();
    rowLine->addWidget(btnClose);
    auto* right = new QVBoxLayout;
    right->addLayout(rowLine);
    right->addWidget(tblFields);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbTables, 2);
    layout->addLayout(right, 3);
    resize(900, 440);

    vcl::Connect(lbTables, &QListWidget::currentRowChanged, this, [this] { ShowTable(); });
    vcl::Connect(seRow, &QSpinBox::valueChanged, this, [this] { ShowRow(); });
    vcl::Connect(tblFields, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { WriteField(item); });
    vcl::Connect(btnClose, &QPushButton::clicked, this, [this] { SetModalResult(vcl::mrOk); });

    // This comes after the connections because selecting the first table inside it is what fills
    // the grid, through currentRowChanged.
    FillTables();
}

void SimTablesDialog::FillTables()
{
    kelvo::PropertyBag& p = FSim.Props();
    // The number of tables is not asked for: numbers are tried from 1 up and the first failing one
    // ends the list.
    for (int table = 1;; ++table) {
        p.Set(prop::TableNumber, int32_t{table});
        if (FSim.Work(method::GetTableStruct) != kelvo::code::Ok)
            break;
        auto* item = new QListWidgetItem(
            QStringLiteral("%1. %2").arg(table).arg(QString::fromStdString(p.Str(prop::TableName))), lbTables);
        item->setData(Qt::UserRole, table);
    }
    if (lbTables->count() > 0)
        lbTables->setCurrentRow(0);
}

int SimTablesDialog::CurrentTable() const
{
    // The number comes from the item's data rather than its position; 0 means that nothing is
    // selected, as tables count from 1.
    const QListWidgetItem* item = lbTables->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void SimTablesDialog::ShowTable()
{
    kelvo::PropertyBag& p = FSim.Props();
    p.Set(prop::TableNumber, int32_t{CurrentTable()});
    // After GetTableStruct, RowNumber holds the count of rows, while for ReadTable the same
    // property is the row to read.
    const int rows = FSim.Work(method::GetTableStruct) == kelvo::code::Ok ? p.Int(prop::RowNumber) : 1;
    // Without the blocker a changed value would run ShowRow a second time. The explicit call below
    // is still needed, since a box already at 1 would send no signal.
    const QSignalBlocker blocker(seRow);
    seRow->setRange(1, std::max(rows, 1));
    seRow->setValue(1);
    ShowRow();
}

int SimTablesDialog::ReadField(int table, int row, int field, QString& value)
{
    kelvo::PropertyBag& p = FSim.Props();
    p.Set(prop::TableNumber, int32_t{table});
    p.Set(prop::RowNumber, int32_t{row});
    p.Set(prop::FieldNumber, int32_t{field});
    const int code = FSim.Work(method::ReadTable);
    if (code == kelvo::code::Ok)
        value = QString::fromStdString(p.Str(prop::ValueOfFieldString));
    return code;
}

void SimTablesDialog::ShowRow()
{
    kelvo::PropertyBag& p = FSim.Props();
    const int table = CurrentTable();
    p.Set(prop::TableNumber, int32_t{table});
    // The count is copied out at once because ReadField reuses FieldNumber for the field it asks
    // for.
    const int fields = FSim.Work(method::GetTableStruct) == kelvo::code::Ok ? p.Int(prop::FieldNumber) : 0;
    // Filling the cells would otherwise raise itemChanged and send each value to WriteField. The
    // grid's model is a separate object, so the view still updates.
    const QSignalBlocker blocker(tblFields);
    tblFields->setRowCount(fields);
    for (int field = 1; field <= fields; ++field) {
        QString value;
        // A failed read leaves the text empty, and the cell is shown blank.
        ReadField(table, seRow->value(), field, value);
        const int r = field - 1;
        tblFields->setItem(r, ColNumber, FixedItem(QString::number(field)));
        tblFields->setItem(r, ColName, FixedItem(QString::fromStdString(p.Str(prop::FieldName))));
        tblFields->setItem(r, ColValue, new QTableWidgetItem(value));
    }
    tblFields->resizeColumnToContents(ColNumber);
    tblFields->resizeColumnToContents(ColName);
}

void SimTablesDialog::WriteField(QTableWidgetItem* item)
{
    if (!item || item->column() != ColValue)
        return;
    const int table = CurrentTable();
    const int row = seRow->value();
    // Fields count from 1 and grid rows from 0, so an edit in grid row 4 is for field 5.
    const int field = item->row() + 1;
    // Read first, so the write sees the value as shown and takes the text.
    QString shown;
    int code = ReadField(table, row, field, shown);
    if (code == kelvo::code::Ok) {
        FSim.Props().Set(prop::ValueOfFieldString, item->text().toStdString());
        code = FSim.Work(method::WriteTable);
    }
    QString stored = shown;
    // Reading again shows what the register really holds: the accepted value in its own form, or
    // the old one after a refusal. The result is dropped so that it cannot hide the write's error
    // code.
    ReadField(table, row, field, stored);
    {
        // Setting the text would raise itemChanged and enter this method again.
        const QSignalBlocker blocker(tblFields);
        item->setText(stored);
    }
    if (code != kelvo::code::Ok)
        vcl::Dialogs().Error(QString::fromStdString(kelvo::ResultCodeDescription(code)));
}

} // namespace kelvoui
