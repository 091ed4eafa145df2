/*
 * Turns the bytes of a text file into a string with its encoding, and back. In memory lines end in
 * a bare LF; the CR is dropped when decoding and put back when encoding. The writer encodes as it
 * is told, so a caller that has changed the text asks EncodingFor first.
 */
#include "testprog/service/EncodedTextFile.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "testprog/frame/FileUtils.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray Utf16LEBom("\xFF\xFE", 2);
const QByteArray Utf16BEBom("\xFE\xFF", 2);

QString Decode(QStringConverter::Encoding Encoding, const QByteArray& Data)
{
    // The mark is taken off already: a second one is text, not another mark.
    QStringDecoder decoder(Encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder(Data);
}

} // namespace

TEncodedText DecodeText(const QByteArray& Data)
{
    TEncodedText result;
    if (Data.startsWith(Utf8Bom)) {
        result = {Decode(QStringConverter::Utf8, Data.mid(3)), TTextEncoding::Utf8};
    } else if (Data.startsWith(Utf16LEBom)) {
        result = {Decode(QStringConverter::Utf16LE, Data.mid(2)), TTextEncoding::Utf16LE};
    } else if (Data.startsWith(Utf16BEBom)) {
        result = {Decode(QStringConverter::Utf16BE, Data.mid(2)), TTextEncoding::Utf16BE};
    } else {
        // Empty data has no mark either and comes out as an empty ANSI text.
        result = {rtl::AnsiToQString(Data), TTextEncoding::Ansi};
    }
    result.Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QByteArray EncodeText(const QString& Text, TTextEncoding Encoding)
{
    QString text = Text;
    // Expects lines that end in a bare LF: a CR LF already in Text would become CR CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    switch (Encoding) {
    case TTextEncoding::Ansi: return rtl::QStringToAnsi(text);
    case TTextEncoding::Utf8: return Utf8Bom + text.toUtf8();
    // The encoder writes no mark with its default flags, so the mark is put in front by hand.
    case TTextEncoding::Utf16LE: return Utf16LEBom + QStringEncoder(QStringConverter::Utf16LE)(text);
    case TTextEncoding::Utf16BE: return Utf16BEBom + QStringEncoder(QStringConverter::Utf16BE)(text);
    }
    return {};
}

TTextEncoding EncodingFor(const QString& Text, TTextEncoding Read)
{
    if (Read != TTextEncoding::Ansi)
        return Read;
    // A character the code page lacks does not survive the way there and back, so the comparison
    // fails and UTF-8 is chosen.
    return rtl::AnsiToQString(rtl::QStringToAnsi(Text)) == Text ? TTextEncoding::Ansi : TTextEncoding::Utf8;
}

TEncodedText ReadEncodedTextFile(const QString& FileName)
{
    return DecodeText(ReadFileData(FileName, MaxEncodedTextFileSize));
}

void WriteEncodedTextFile(const QString& FileName, const QString& Text, TTextEncoding Encoding)
{
    QSaveFile file(FileName);
    const QByteArray data = EncodeText(Text, Encoding);
    // A failed open or a short write skips the commit, and the old file then stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EInOutError(QStringLiteral("%1: %2").arg(FileName, file.errorString()).toStdString());
}
