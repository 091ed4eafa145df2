/*
 * Reads and writes whole text files, turning each detected failure into one EInOutError with the
 * file name and a reason or limit.
 */
#include "testprog/printing/TextFiles.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "testprog/frame/LangUtils.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

[[noreturn]] void Fail(const QString& Format, const QString& FileName, const QString& Reason)
{
    // The two-argument form fills both places in one pass, so a "%2" inside a file name stays as
    // it is.
    throw EInOutError(Format.arg(FileName, Reason).toStdString());
}

} // namespace

QString LoadTextFile(const QString& FileName, int MaxChars)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(GetRes("Не удалось открыть файл %1: %2"), FileName, file.errorString());
    // A file far larger than any text the memo holds is not read at all.
    if (file.size() > qint64{MaxChars} * 4 + 3)
        Fail(GetRes("Файл %1 длиннее %2 символов"), FileName, QString::number(MaxChars));
    const QByteArray bytes = file.readAll();
    // readAll can return part of the data on an error, so the error state is checked separately.
    if (file.error() != QFileDevice::NoError)
        Fail(GetRes("Не удалось открыть файл %1: %2"), FileName, file.errorString());
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = rtl::AnsiToQString(bytes);
    // The size test above is coarse: with MaxChars 100, a file of 150 Latin letters passes its 403
    // bytes and is refused here.
    if (text.size() > MaxChars)
        Fail(GetRes("Файл %1 длиннее %2 символов"), FileName, QString::number(MaxChars));
    return text;
}

void SaveTextFile(const QString& FileName, const QString& Text)
{
    QSaveFile file(FileName);
    // Without a successful commit the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(Text.toUtf8()) < 0 || !file.commit())
        Fail(GetRes("Не удалось записать файл %1: %2"), FileName, file.errorString());
}

QString TextFileFilter()
{
    return GetRes("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*");
}
