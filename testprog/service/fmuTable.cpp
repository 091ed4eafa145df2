/*
 * Reads and writes single cells of the register's tables and passes whole-table work to the
 * driver. The structure and cell handlers share one pattern: clear the memo, put the numbers from
 * the spin boxes into driver properties, make the call, and on a zero result format what the
 * driver then holds. TableLines, FieldLines, WrittenFieldLines and CellValue make no request
 * themselves; they read the driver's properties, so they belong right after a successful call.
 * Export and import hand over just the file name.
 */
#include "testprog/service/fmuTable.h"

#include "foundation/untDriver.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdint>

namespace {

// Shows the int's 32 bits as an unsigned number, so values from 2^31 up do not appear negative: -1
// becomes 4294967295.
QString Unsigned(int Value)
{
    return QString::number(static_cast<uint32_t>(Value));
}

// Only Name goes through GetRes; the colon and Value are added afterwards, so a key used here has
// no colon of its own.
QString Named(const char* Name, const QString& Value)
{
    return GetRes(Name) + QStringLiteral(": ") + Value;
}

// FieldType true means text and false means a number; AddLimitLines and CellValue branch on the
// same flag.
QString TypeLine(TDriver& Driver)
{
    return Driver.FieldType() ? GetRes("Тип поля: строка") : GetRes("Тип поля: число");
}

void AddLimitLines(QStringList& Lines, TDriver& Driver)
{
    // A text field has no limits to show, so Lines stays as it was.
    if (Driver.FieldType())
        return;
    Lines << Named("Мин. значение", Unsigned(Driver.MINValueOfField()))
          << Named("Макс. значение", Unsigned(Driver.MAXValueOfField()));
}

} // namespace

TfmTable::TfmTable(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Таблицы"));

    auto* form = new QFormLayout;
    seTableNumber = vcl::NewSpin(this, "seTableNumber", {.Value = 1});
    vcl::AddRow(form, N_("Номер таблицы:"), seTableNumber);
    seRowNumber = vcl::NewSpin(this, "seRowNumber", {.Value = 1});
    vcl::AddRow(form, N_("Номер ряда:"), seRowNumber);
    seFieldNumber = vcl::NewSpin(this, "seFieldNumber", {.Value = 1});
    vcl::AddRow(form, N_("Номер поля:"), seFieldNumber);
    edtValue = vcl::NewEdit(this, "edtValue", {.Text = QStringLiteral("0123456789012345678901234567890123456789")});
    vcl::AddRow(form, N_("Значение:"), edtValue);
    Memo = vcl::NewMemo(this, "Memo", {.ReadOnly = true, .NeverStored = true});
    edtFileName = vcl::NewEdit(this, "edtFileName");
    QPushButton* btnFileName = vcl::NewButton(this, "btnFileName", QStringLiteral("..."), this,
                                              &TfmTable::btnFileNameClick);

    using THandler = void (TfmTable::*)();
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnGetTableStruct", N_("Получить структуру таблицы"), &TfmTable::btnGetTableStructClick},
            {"btnGetFieldStruct", N_("Получить структуру поля"), &TfmTable::btnGetFieldStructClick},
            {"btnReadTable", N_("Прочитать таблицу"), &TfmTable::btnReadTableClick},
            {"btnWriteTable", N_("Записать таблицу"), &TfmTable::btnWriteTableClick},
            {"btnInitTable", N_("Инициализировать таблицы"), &TfmTable::btnInitTableClick},
            {"btnShowTablesDlg", N_("Редактирование таблиц..."), &TfmTable::btnShowTablesDlgClick},
            {"btnExportTables", N_("Сохранить таблицы в файл"), &TfmTable::btnExportTablesClick},
            {"btnImportTables", N_("Загрузить таблицы из файла"), &TfmTable::btnImportTablesClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* file = new QFormLayout;
    vcl::AddRow(file, N_("Имя файла:"), {edtFileName, btnFileName});

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(Memo, 1);
    left->addLayout(file);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

QStringList TfmTable::TableLines(TDriver& Driver)
{
    // The row count key contains its own colon and blank, so it goes to GetRes directly; Named
    // would add a second colon.
    return {Named("Название таблицы", Driver.TableName()),
            GetRes("Количество рядов: ") + QString::number(Driver.RowNumber()),
            Named("Количество полей", QString::number(Driver.FieldNumber()))};
}

QStringList TfmTable::FieldLines(TDriver& Driver)
{
    QStringList lines{Named("Название поля", Driver.FieldName()), TypeLine(Driver),
                      Named("Размер поля", QString::number(Driver.FieldSize()))};
    AddLimitLines(lines, Driver);
    return lines;
}

// The variant of FieldLines for the memo after a write: a heading comes first and the name and
// size are indented by four blanks, while the type and limits start at the margin.
QStringList TfmTable::WrittenFieldLines(TDriver& Driver)
{
    const QString indent(4, QLatin1Char(' '));
    QStringList lines{GetRes("Структура поля") + QLatin1Char(':'),
                      indent + Named("Название поля", Driver.FieldName()), TypeLine(Driver),
                      indent + Named("Размер поля", QString::number(Driver.FieldSize()))};
    AddLimitLines(lines, Driver);
    return lines;
}

// Picks the property that matches the field type, so FieldType must already describe the cell just
// read or written.
QString TfmTable::CellValue(TDriver& Driver)
{
    return Driver.FieldType() ? Driver.ValueOfFieldString() : Unsigned(Driver.ValueOfFieldInteger());
}

void TfmTable::btnGetTableStructClick()
{
    TPageAction action(this);
    // Cleared before the call, so after a failure no lines of an earlier table remain.
    Memo->clear();
    TDriver& d = Driver();
    d.setTableNumber(seTableNumber->value());
    if (d.GetTableStruct() == 0)
        Memo->setPlainText(TableLines(d).join(QLatin1Char('\n')));
}

void TfmTable::btnGetFieldStructClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    d.setTableNumber(seTableNumber->value());
    d.setFieldNumber(seFieldNumber->value());
    if (d.GetFieldStruct() == 0)
        Memo->setPlainText(FieldLines(d).join(QLatin1Char('\n')));
}

void TfmTable::btnReadTableClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    d.setTableNumber(seTableNumber->value());
    d.setFieldNumber(seFieldNumber->value());
    d.setRowNumber(seRowNumber->value());
    // On failure edtValue keeps its text, though the memo is already empty.
    if (d.ReadTable() != 0)
        return;
    Memo->setPlainText(FieldLines(d).join(QLatin1Char('\n')));
    edtValue->setText(CellValue(d));
}

void TfmTable::btnWriteTableClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    d.setTableNumber(seTableNumber->value());
    d.setFieldNumber(seFieldNumber->value());
    d.setRowNumber(seRowNumber->value());
    // The text for every field type: the driver turns it into a number.
    d.setValueOfFieldString(edtValue->text());
    if (d.WriteTable() != 0)
        return;
    Memo->setPlainText(WrittenFieldLines(d).join(QLatin1Char('\n')));
    // The field is refilled from the driver, so what it shows is the driver's value and not
    // necessarily the text typed.
    edtValue->setText(CellValue(d));
}

void TfmTable::btnInitTableClick()
{
    TPageAction action(this);
    // No is the default button, and any answer but Yes leaves before InitTable.
    if (vcl::Dialogs().Question(vcl::QuestionKind::YesNo, GetRes("Вы уверены?"),
                                GetRes("Инициализировать таблицы"), vcl::DialogButton::No)
        != vcl::DialogButton::Yes)
        return;
    Driver().InitTable();
}

void TfmTable::btnShowTablesDlgClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The driver gets the handle of the top-level window, not of the page; winId creates the
    // native window if there is none yet. The cast fits the handle to the property's int.
    d.setParentWnd(static_cast<int>(window()->winId()));
    d.ShowTablesDlg();
}

void TfmTable::btnFileNameClick()
{
    vcl::FileDialogOptions options;
    options.Filter = GetRes("Файлы CSV (*.csv)") + QStringLiteral("|*.csv|") + GetRes("Все файлы (*.*)")
                     + QStringLiteral("|*.*");
    options.DefaultExt = QStringLiteral("csv");
    options.FileName = edtFileName->text();
    // The name chosen here serves both export and import, so picking an existing file asks about
    // overwriting in either case. Nothing is written yet: the path only goes to the field, and a
    // cancel leaves the field as it was.
    options.OverwritePrompt = true;
    if (const std::optional<QString> path = vcl::Dialogs().SaveFile(options))
        edtFileName->setText(*path);
}

void TfmTable::btnExportTablesClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setFileName(edtFileName->text());
    d.ExportTables();
}

void TfmTable::btnImportTablesClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Taken from the same field as for export, so a file just exported can be loaded again without
    // another choice.
    d.setFileName(edtFileName->text());
    d.ImportTables();
}
