#pragma once
// Ini files: "[Section]" lines and "Key=Value" lines, UTF-8. Section and key
// names compare without regard to case; values are kept as written. Every
// write goes to the file at once, atomically; comments and lines this class
// does not understand are kept.

#include "platform/rtl/Exception.h"

#include <QList>
#include <QString>
#include <QStringList>

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

namespace vcl {

class TIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file reads as
    // empty (and an unreadable one is never overwritten).
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // A value that is not an integer gives def; "$1F" and "0x1F" are hex.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    bool ReadBool(const QString& section, const QString& ident, bool def) const;

    // Raise EIniFileException when the file cannot be written, or when a
    // name or value cannot be stored in an ini file (line breaks, a key
    // with "=", a section with "]").
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    // Writes the file as it stands.
    void UpdateFile();

private:
    struct TLine {
        QString Key;   // empty for a raw line
        QString Value; // the raw text for a raw line
    };
    struct TSection {
        QString Name;     // empty for the lines before the first section
        bool Head = true; // false for the lines before the first section
        bool Fresh = false; // added by this object, not read from the file
        QList<TLine> Lines;
    };

    const TSection* FindSection(const QString& section) const;
    TSection* FindSection(const QString& section);
    const TLine* FindLine(const QString& section, const QString& ident) const;

    QString FFileName;
    bool FUnreadable = false;
    QList<TSection> FSections;
};

} // namespace vcl
