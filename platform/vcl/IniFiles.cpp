/*
 * Reads an ini file once into memory, as a list of sections that hold lines, and rebuilds the
 * whole file from that list after a change. The constructor fills the list, and lookups go through
 * FindSection and FindLine, falling back to the caller's default when nothing matches. Writers and
 * erasers change the list first and then call UpdateFile. A line that is not a key line is held
 * raw with an empty Key, so searches skip it and a rewrite puts it back in its place.
 */
#include "platform/vcl/IniFiles.h"

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/AtomicFile.h"

#include <QFile>

namespace vcl {

namespace {

[[noreturn]] void Raise(const QString& message)
{
    throw EIniFileException(message.toStdString());
}

// Section and key names are compared, stored and read back trimmed: a name
// with blanks around it is the same name in every call.
QString IniName(const QString& name)
{
    return name.trimmed();
}

// Trims just the wanted name, because stored names went through IniName when they were read or
// written.
bool SameName(const QString& stored, const QString& wanted)
{
    return stored.compare(IniName(wanted), Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

// A missing file leaves FSections empty, and the first write then creates the section it needs. An
// unreadable file also reads as empty, but FUnreadable makes UpdateFile refuse to replace it.
TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName))
{
    QFile file(FFileName);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        FUnreadable = true;
        return;
    }
    QByteArray data = file.readAll();
    // Left in place, the byte order mark would join the first line and keep a "[Section]" there
    // from being recognised.
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    // The headless section takes lines that come before any "[...]" line, and it makes
    // FSections.last() valid throughout the loop.
    FSections.append(TSection{QString(), false, false, {}});
    for (QString line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // The trimmed copy serves to recognise headers and comments; a raw line is stored with its
        // own blanks.
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            FSections.append(TSection{IniName(t.mid(1, t.size() - 2)), true, false, {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const bool comment = t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
        // The first "=" splits the line, so "Path = a=b" gives key "Path" and value "a=b". A line
        // with nothing before the "=" stays raw.
        if (eq > 0 && !comment && !IniName(line.left(eq)).isEmpty())
            FSections.last().Lines.append(TLine{IniName(line.left(eq)), line.mid(eq + 1).trimmed()});
        else
            FSections.last().Lines.append(TLine{QString(), line});
    }
    // split() leaves one empty piece after the final line break.
    if (!FSections.last().Lines.isEmpty() && FSections.last().Lines.last().Key.isEmpty()
        && FSections.last().Lines.last().Value.isEmpty())
        FSections.last().Lines.removeLast();
}

// Returns the first match when a name occurs twice, and skips the headless section. The pointer is
// good until FSections changes.
const TIniFile::TSection* TIniFile::FindSection(const QString& section) const
{
    for (const TSection& s : FSections)
        if (s.Head && SameName(s.Name, section)) return &s;
    return nullptr;
}

TIniFile::TSection* TIniFile::FindSection(const QString& section)
{
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

const TIniFile::TLine* TIniFile::FindLine(const QString& section, const QString& ident) const
{
    const TSection* s = FindSection(section);
    if (!s) return nullptr;
    for (const TLine& l : s->Lines)
        if (!l.Key.isEmpty() && SameName(l.Key, ident)) return &l;
    return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const TLine* l = FindLine(section, ident);
    return l ? l->Value : def;
}

// A missing key and a value that is not an integer both end in def.
int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    const TLine* l = FindLine(section, ident);
    return l ? StrToIntDef(l->Value, def) : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

// The names and the value are checked before anything changes, so a refused call leaves the list
// as it was. After that the list changes before the file does, and an error from UpdateFile leaves
// the new value in memory.
void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const QString sec = IniName(section);
    const QString key = IniName(ident);
    if (sec.isEmpty() || HasLineBreak(sec) || sec.contains(QLatin1Char(']')))
        Raise(QStringLiteral("Invalid ini section name \"%1\"").arg(section));
    // A key holding "=" would be split at the wrong place on the next read, and one starting with
    // ";" or "#" would come back as a comment.
    if (key.isEmpty() || HasLineBreak(key) || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('['))
        || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('#')))
        Raise(QStringLiteral("Invalid ini key name \"%1\"").arg(ident));
    if (HasLineBreak(value)) Raise(QStringLiteral("Ini value of \"%1\" holds a line break").arg(ident));

    TSection* s = FindSection(sec);
    if (!s) {
        FSections.append(TSection{sec, true, true, {}});
        s = &FSections.last();
    }
    bool found = false;
    // Changes the first matching line, the same one that FindLine reads.
    for (TLine& l : s->Lines)
        if (!l.Key.isEmpty() && SameName(l.Key, key)) {
            l.Value = value.trimmed();
            found = true;
            break;
        }
    if (!found) {
        // New keys go after the section's last key, before its trailing blank lines.
        qsizetype at = s->Lines.size();
        while (at > 0 && s->Lines[at - 1].Key.isEmpty() && s->Lines[at - 1].Value.trimmed().isEmpty()) --at;
        // For the lines A=1, blank, blank, at drops from 3 to 1, so the new key lands right under
        // A=1.
        s->Lines.insert(at, TLine{key, value.trimmed()});
    }
    UpdateFile();
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return FindLine(section, ident) != nullptr;
}

QStringList TIniFile::ReadSections() const
{
    QStringList out;
    for (const TSection& s : FSections)
        if (s.Head) out << s.Name;
    return out;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList out;
    if (const TSection* s = FindSection(section))
        for (const TLine& l : s->Lines)
            if (!l.Key.isEmpty()) out << l.Key;
    return out;
}

// Removes every section of that name, not just the first one that lookups use. Going from the back
// keeps the remaining indexes right after a removal.
void TIniFile::EraseSection(const QString& section)
{
    bool changed = false;
    for (qsizetype i = FSections.size() - 1; i >= 0; --i)
        if (FSections[i].Head && SameName(FSections[i].Name, section)) {
            FSections.removeAt(i);
            changed = true;
        }
    if (changed) UpdateFile();
}

// Works in the first matching section and removes repeated lines of the key there too. The file is
// left alone when nothing matched.
void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    TSection* s = FindSection(section);
    if (!s) return;
    const auto n = s->Lines.removeIf([&](const TLine& l) {
        return !l.Key.isEmpty() && SameName(l.Key, ident);
    });
    if (n) UpdateFile();
}

// Lines end in a bare "\n" here, since the constructor cut off any "\r".
void TIniFile::UpdateFile()
{
    if (FUnreadable) Raise(QStringLiteral("Ini file \"%1\" cannot be read, so it is not overwritten").arg(FFileName));
    QString text;
    for (const TSection& s : FSections) {
        if (s.Head) {
            // Sets a section added by this object off with a blank line, unless one is already
            // there. The text is rebuilt from nothing on each call, so Fresh stays set and gives
            // the same blank line again.
            if (s.Fresh && !text.isEmpty() && !text.endsWith(QLatin1String("\n\n"))) text += QLatin1Char('\n');
            text += QLatin1Char('[') + s.Name + QLatin1String("]\n");
        }
        for (const TLine& l : s.Lines)
            text += (l.Key.isEmpty() ? l.Value : l.Key + QLatin1Char('=') + l.Value) + QLatin1Char('\n');
    }
    QString error;
    if (!WriteFileAtomic(FFileName, text.toUtf8(), &error))
        Raise(QStringLiteral("Ini file \"%1\" cannot be written: %2").arg(FFileName, error));
}

} // namespace vcl
