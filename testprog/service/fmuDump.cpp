/*
 * Shows a byte dump as a hex table in a modal window and lets the user save it or compare it with
 * a file. ShowDumpDlg sets the order: create the form, store the dump, fill the grid, then run the
 * window, because SetDump only keeps the bytes and the grid changes in UpdatePage. The buttons
 * work on the stored bytes, not on the table, through free functions that need no window.
 */
#include "testprog/service/fmuDump.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/AtomicFile.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/service/DumpModel.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

QString DumpFilter()
{
    return GetRes("Все файлы(*.*)|*.*");
}
constexpr int ColumnWidth = 20;
constexpr int RowHeight = 18;
constexpr int OffsetColumnWidth = 60;

// Without an owner the window stays where it is. Frame rectangles are used on both sides, so title
// bars and borders count towards the centre.
void CentreOnWindow(QWidget* Window, const QWidget* Owner)
{
    const QWidget* host = Owner ? Owner->window() : nullptr;
    if (!host)
        return;
    QRect frame = Window->frameGeometry();
    frame.moveCenter(host->frameGeometry().center());
    Window->move(frame.topLeft());
}

} // namespace

// The form is the model's parent, so Qt deletes the model together with the window.
TfmDump::TfmDump(QWidget* AOwner)
    : TBaseForm(AOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FModel(new TDumpModel(this))
{
    setWindowTitle(N_("Дамп"));

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(FModel);
    // Fixed sizes: nothing is measured per row, so large dumps open at once.
    QHeaderView* columns = Grid->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum is set along with the default, since a style's own minimum may be wider than
    // these narrow byte columns.
    columns->setMinimumSectionSize(ColumnWidth);
    columns->setDefaultSectionSize(ColumnWidth);
    QHeaderView* rows = Grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(RowHeight);
    rows->setDefaultSectionSize(RowHeight);
    rows->setFixedWidth(OffsetColumnWidth);
    Grid->setWordWrap(false);

    btnSave = vcl::NewButton(this, "btnSave", N_("Сохранить"), this, &TfmDump::btnSaveClick);
    btnCompare = vcl::NewButton(this, "btnCompare", N_("Сравнить с эталоном"), this, &TfmDump::btnCompareClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCompare);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    // Wide enough for the offsets and sixteen byte columns: 60 + 16 * 20 + 60 = 440 pixels, the
    // last 60 being room beside the columns.
    resize(OffsetColumnWidth + 16 * ColumnWidth + 60, 480);
}

void TfmDump::FormCreate()
{
    // The language has to be chosen before the captions are translated.
    UseLanguage(GetLanguage());
    TranslateComponent(this);
}

void TfmDump::UpdatePage()
{
    FModel->SetDump(FDump);
}

void TfmDump::btnSaveClick()
{
    SaveDump(FDump);
}

void TfmDump::btnCompareClick()
{
    vcl::FileDialogOptions options;
    options.Caption = GetRes("Выбрать эталонный файл");
    options.Filter = DumpFilter();
    options.FileMustExist = true;
    const std::optional<QString> file = vcl::Dialogs().OpenFile(options);
    // No file means the user cancelled, so no verdict is shown.
    if (!file)
        return;
    // A file that cannot be read raises an exception here, so it is never reported as a mismatch.
    const QString text = DumpMatchesFile(FDump, *file) ? GetRes("Прошивка совпадает с эталонной.")
                                                       : GetRes("Прошивка не совпадает с эталонной.");
    vcl::Dialogs().Message(vcl::MessageKind::Plain, text, QString());
}

void ShowDumpDlg(QWidget* Owner, const QByteArray& Dump)
{
    std::unique_ptr<TfmDump> dialog(vcl::CreateForm<TfmDump>(Owner));
    dialog->SetDump(Dump);
    dialog->UpdatePage();
    CentreOnWindow(dialog.get(), Owner);
    dialog->ShowModal();
}

void SaveDump(const QByteArray& Dump)
{
    vcl::FileDialogOptions options;
    options.Filter = DumpFilter();
    options.OverwritePrompt = true;
    const std::optional<QString> file = vcl::Dialogs().SaveFile(options);
    if (!file)
        return;
    QString error;
    if (!vcl::WriteFileAtomic(*file, Dump, &error))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(*file, error).toStdString());
}

bool DumpMatchesFile(const QByteArray& Dump, const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
    // An empty dump matches an empty file: both sizes are 0, and the comparison below finds equal
    // data.
    if (file.size() != Dump.size())
        return false;
    const QByteArray data = file.readAll();
    // After a read error readAll returns just what it got. Checking the error before comparing
    // keeps a failed read from passing as a difference in content.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
    return data == Dump;
}
