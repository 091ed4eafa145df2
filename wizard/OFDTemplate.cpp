/*
 * Reads and writes OFD templates as XML. One table pairs element names with struct fields, and
 * both ParseOFDTemplate and FormatOFDTemplate walk it, so the two directions use the same names.
 * Loading caps the size first, then passes the bytes through a stream reader before the DOM parser
 * sees them. Load failures become an exception that names the file, whereas a well-formed document
 * with another root gives nullopt.
 */
#include "wizard/OFDTemplate.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/AtomicFile.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <array>

namespace {

using TField = QString TOFDTemplate::*;

// Field is a pointer to member, applied as t.*Field. A new setting needs a member in TOFDTemplate
// and a row in the table below, whose written-out size has to grow with it.
struct TChild {
    const char* Name;
    TField Field;
};

// The children in the order they are written.
constexpr std::array<TChild, 9> Children {{
    {"OFDServer", &TOFDTemplate::OFDServer},
    {"OFDPort", &TOFDTemplate::OFDPort},
    {"OFDName", &TOFDTemplate::OFDName},
    {"OFDUrl", &TOFDTemplate::OFDUrl},
    {"INNOFD", &TOFDTemplate::INNOFD},
    {"TaxOfficeURL", &TOFDTemplate::TaxOfficeURL},
    {"ServerKM", &TOFDTemplate::ServerKM},
    {"PortKM", &TOFDTemplate::PortKM},
    {"SenderEmail", &TOFDTemplate::SenderEmail},
}};

const QString RootName = QStringLiteral("OFDParams");

[[noreturn]] void Refuse(const QString& FileName, const QString& Reason)
{
    throw Exception(QStringLiteral("Шаблон \"%1\" не загружен: %2").arg(FileName, Reason).toStdString());
}

// The whole document is checked by the stream reader first: it reports
// what is not well-formed with its line, and a document type declaration,
// the only place entities of the file's own can come from, is refused
// before anything could expand them.
void CheckDocument(const QByteArray& Data, const QString& FileName)
{
    QXmlStreamReader reader(Data);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            Refuse(FileName, QStringLiteral("объявление типа документа (DTD) не допускается (строка %1)")
                                 .arg(reader.lineNumber()));
    }
    // atEnd also turns true on an error, so the end of the loop alone does not tell a good
    // document from a broken one.
    if (reader.hasError())
        Refuse(FileName, QStringLiteral("%1 (строка %2)").arg(reader.errorString()).arg(reader.lineNumber()));
}

} // namespace

std::optional<TOFDTemplate> ParseOFDTemplate(const QByteArray& Data, const QString& FileName)
{
    CheckDocument(Data, FileName);
    QDomDocument doc;
    QString message;
    int line = 0;
    if (!doc.setContent(Data, &message, &line))
        Refuse(FileName, QStringLiteral("%1 (строка %2)").arg(message).arg(line));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != RootName)
        return std::nullopt;
    TOFDTemplate t;
    // A missing child gives a null element whose text is empty, so no test is needed; of repeated
    // children the first counts. Values are taken as text, the port included, without trimming or
    // range checks.
    for (const TChild& child : Children)
        t.*child.Field = root.firstChildElement(QString::fromLatin1(child.Name)).text();
    return t;
}

QByteArray FormatOFDTemplate(const TOFDTemplate& T)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(RootName);
    doc.appendChild(root);
    for (const TChild& child : Children) {
        QDomElement e = doc.createElement(QString::fromLatin1(child.Name));
        // A text node has its special characters escaped on output, so a value may contain & or <.
        e.appendChild(doc.createTextNode(T.*child.Field));
        root.appendChild(e);
    }
    return doc.toByteArray(2);
}

std::optional<TOFDTemplate> LoadOFDTemplateFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(FileName, file.errorString());
    // Read one byte more than allowed: the size a file reports may change.
    const QByteArray data = file.read(MaxOFDTemplateSize + 1);
    // The limit is 65536 and the read asks for 65537 bytes: a file of exactly 65536 passes, while
    // a longer one fills the extra byte and is refused.
    if (data.size() > MaxOFDTemplateSize)
        Refuse(FileName, QStringLiteral("файл больше 64 КБ"));
    // Checked before parsing, so that a read that broke off is reported as a file error and not as
    // broken XML.
    if (file.error() != QFileDevice::NoError)
        Refuse(FileName, file.errorString());
    return ParseOFDTemplate(data, FileName);
}

void SaveOFDTemplateFile(const QString& FileName, const TOFDTemplate& T)
{
    QString error;
    if (!vcl::WriteFileAtomic(FileName, FormatOFDTemplate(T), &error))
        throw Exception(QStringLiteral("Шаблон \"%1\" не сохранен: %2").arg(FileName, error).toStdString());
}

QStringList ListTemplateFiles(const QString& Folder, const QString& Masks)
{
    const QDir dir(Folder);
    QStringList files;
    // A list such as "*.xml;*.txt;" becomes two masks, as the empty part after the last separator
    // is dropped. The result holds bare names, so the folder is put in front below.
    const QStringList names =
        dir.entryList(Masks.split(u';', Qt::SkipEmptyParts), QDir::Files, QDir::Name);
    for (const QString& name : names)
        files << dir.filePath(name);
    return files;
}
