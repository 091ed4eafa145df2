/*
 * Asks for a file name, converts the memo to ANSI line by line and writes the result with a single
 * call.
 */
#include "testprog/fn/untFNMemoFile.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/AtomicFile.h"
#include "platform/vcl/DialogService.h"
#include "testprog/frame/LangUtils.h"

#include <QPlainTextEdit>

void SaveMemoToTextFile(const QPlainTextEdit* Memo)
{
    vcl::FileDialogOptions options;
    options.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    options.DefaultExt = QStringLiteral("txt");
    options.OverwritePrompt = true;
    const std::optional<QString> path = vcl::Dialogs().SaveFile(options);
    if (!path)
        return;
    QByteArray data;
    const QString text = Memo->toPlainText();
    // Splitting an empty text gives one empty line, which would write a lone CR LF; the test
    // leaves the file empty instead.
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n')))
            data += rtl::QStringToAnsi(line) + "\r\n";
    QString error;
    if (!vcl::WriteFileAtomic(*path, data, &error))
        throw EInOutError(GetRes("Не удалось записать файл \"%1\": %2").arg(*path, error).toStdString());
}
