#pragma once
// OFD templates: small XML files with the OFD's settings, kept in a shared
// folder so that the same values need not be typed on every register.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <OFDParams>
//     <OFDServer>...</OFDServer>  ...nine children in the order below
//   </OFDParams>
//
// A file is outside input: one over 64 KiB is refused unread, a document
// type declaration (and so any entity of its own) is refused, and a file
// that is not well-formed gives the parser's message and line.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct TOFDTemplate {
    QString OFDServer;
    QString OFDPort;
    QString OFDName;
    QString OFDUrl;
    QString INNOFD;
    QString TaxOfficeURL;
    QString ServerKM;
    QString PortKM;
    QString SenderEmail;

    bool operator==(const TOFDTemplate&) const = default;
};

inline constexpr qint64 MaxOFDTemplateSize = 64 * 1024;

// The document's fields; nothing when its root is not OFDParams. A missing
// child gives an empty field; other elements are ignored. Raises Exception
// for a document that is not well-formed or declares a document type;
// FileName names the file in the message.
std::optional<TOFDTemplate> ParseOFDTemplate(const QByteArray& Data, const QString& FileName);
// The document of the fields, indented, in UTF-8.
QByteArray FormatOFDTemplate(const TOFDTemplate& T);

// Reads a template file; raises Exception for a file that cannot be read or
// is too large, and as ParseOFDTemplate.
std::optional<TOFDTemplate> LoadOFDTemplateFile(const QString& FileName);
// Replaces the file at once (never half-written); raises Exception on failure.
void SaveOFDTemplateFile(const QString& FileName, const TOFDTemplate& T);

// The full paths of the files directly in Folder (not in its subfolders)
// whose names match one of the ";"-separated masks, sorted by name; none
// when the folder is missing.
QStringList ListTemplateFiles(const QString& Folder, const QString& Masks);
