/*
 * Both save functions build dialog options and hand them with the text to SaveFNTextFile, which
 * asks for a path, converts the text and writes it in one atomic step.
 */
#include "testprog/fn/FNDocFile.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/AtomicFile.h"
#include "platform/vcl/DialogService.h"
#include "testprog/frame/LangUtils.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <optional>

QString FNDocFileName(const QString& DocNumber)
{
    return QStringLiteral("Doc") + DocNumber + QStringLiteral(".hex");
}

QByteArray FNDocFileData(const QString& Text)
{
    QByteArray data;
    // Splitting an empty text gives one empty piece, which would otherwise be written as a lone CR
    // LF.
    if (Text.isEmpty())
        return data;
    // A final newline yields an extra empty line: "A\n" splits into "A" and "", giving "A", CR LF,
    // CR LF.
    for (const QString& line : Text.split(QLatin1Char('\n')))
        data += rtl::QStringToAnsi(line) + QByteArrayLiteral("\r\n");
    return data;
}

namespace {

bool SaveFNTextFile(const vcl::FileDialogOptions& Options, const QString& Text)
{
    const std::optional<QString> path = vcl::Dialogs().SaveFile(Options);
    if (!path)
        return false;
    QString error;
    if (!vcl::WriteFileAtomic(*path, FNDocFileData(Text), &error))
        throw EInOutError(GetRes("Не удалось записать файл \"%1\": %2").arg(*path, error).toStdString());
    return true;
}

} // namespace

bool SaveFNDocFile(const QString& DocNumber, const QString& Text)
{
    vcl::FileDialogOptions options;
    options.Filter = QStringLiteral("Hex files (*.hex)|*.hex|") + GetRes("Все файлы (*.*)") + QStringLiteral("|*.*");
    options.FileName = FNDocFileName(DocNumber);
    options.OverwritePrompt = true;
    return SaveFNTextFile(options, Text);
}

void SaveMemoToTextFile(const QPlainTextEdit* Memo)
{
    vcl::FileDialogOptions options;
    options.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    options.DefaultExt = QStringLiteral("txt");
    options.OverwritePrompt = true;
    // The result is dropped, so a cancel passes silently, while a failed write still raises.
    SaveFNTextFile(options, Memo->toPlainText());
}
