/*
 * Keeps typed, named values in text files below a root folder, one file for each key. OpenKey
 * parses the whole file into a map, the read and write methods work on that map alone, and
 * CloseKey puts it back on disk in one go if something changed. One key is open at a time, so
 * opening another first closes, and if need be saves, the one before. Reading a value that is
 * absent or of another type raises an exception, as does writing without a key open for writing.
 */
#include "platform/vcl/Registry.h"

#include "platform/vcl/AtomicFile.h"
#include "platform/vcl/StoreText.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <cstring>

namespace vcl {

namespace {

const QByteArray kHeader = "KelvoRegistry 1";

QString TypeToken(TRegDataType type)
{
    switch (type) {
    case TRegDataType::rdInteger: return QStringLiteral("dword");
    case TRegDataType::rdString: return QStringLiteral("sz");
    case TRegDataType::rdBinary: return QStringLiteral("binary");
    default: return {};
    }
}

[[noreturn]] void Raise(const QString& message)
{
    throw ERegistryException(message.toStdString());
}

} // namespace

TRegistry::TRegistry()
    : TRegistry(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
}

TRegistry::TRegistry(QString rootFolder) : FRoot(std::move(rootFolder)) {}

TRegistry::~TRegistry()
{
    // An exception leaving a destructor would end the program, so a failed save goes unreported
    // here; call CloseKey first to learn of it.
    try {
        CloseKey();
    } catch (...) {
    }
}

// Each backslash starts a subfolder and the last part names the file: with the root /cfg,
// \Soft\App gives /cfg/Soft/App.reg. Leading and doubled backslashes vanish. An empty result means
// the key cannot be used.
QString TRegistry::KeyFileName(const QString& key) const
{
    if (FRoot.isEmpty()) return {};
    QStringList parts;
    for (const QString& part : key.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        // A key name is a name, never a way out of the store's folder.
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char('/'))
            || part.contains(QChar(0)))
            return {};
        parts << part;
    }
    if (parts.isEmpty()) return {};
    return FRoot + QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1String(".reg");
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    // The key opened before is given up even if this call then fails, and a failed save of it
    // raises from here.
    CloseKey();
    const QString fileName = KeyFileName(key);
    if (fileName.isEmpty()) return false;

    // Filled apart from the object and moved in only at the end, so a damaged file leaves no key
    // open rather than a half-read one.
    QMap<QString, TValue> values;
    QFile file(fileName);
    if (file.exists()) {
        // With canCreate a bad store gives false; without it an exception, which tells it from a
        // key that does not exist.
        auto unusable = [&](const QString& why) {
            // A store we cannot read is never replaced by a save.
            if (canCreate) return false;
            Raise(QStringLiteral("Registry key \"%1\" cannot be read: %2").arg(key, why));
        };
        if (!file.open(QIODevice::ReadOnly)) return unusable(file.errorString());
        const QByteArray text = file.readAll();
        const QList<QByteArray> lines = text.split('\n');
        if (lines.isEmpty() || lines.first().trimmed() != kHeader) return unusable(QStringLiteral("not a registry store file"));
        for (qsizetype n = 1; n < lines.size(); ++n) {
            QByteArray line = lines[n];
            if (line.endsWith('\r')) line.chop(1);
            if (line.isEmpty()) continue;
            const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
            // n counts from 0 with the header at 0, so n + 1 is the line number a text editor
            // shows.
            const auto bad = [&] { return unusable(QStringLiteral("line %1 is damaged").arg(n + 1)); };
            // A line holds type, name and data with tabs between them, such as dword, Port and
            // 9600.
            if (fields.size() != 3) return bad();
            const auto name = UnescapeStoreText(fields[1]);
            if (!name) return bad();
            TValue v;
            if (fields[0] == QLatin1String("dword")) {
                bool ok = false;
                const int i = fields[2].toInt(&ok);
                if (!ok) return bad();
                v = {TRegDataType::rdInteger, i};
            } else if (fields[0] == QLatin1String("sz")) {
                const auto s = UnescapeStoreText(fields[2]);
                if (!s) return bad();
                v = {TRegDataType::rdString, *s};
            } else if (fields[0] == QLatin1String("binary")) {
                const QByteArray hex = fields[2].toLatin1();
                const auto decoded = QByteArray::fromHex(hex);
                // fromHex skips characters that are not hex digits, so the result is turned back
                // and compared: 12GG decodes to the one byte 12 and is refused.
                if (hex.size() % 2 != 0 || decoded.toHex().toUpper() != hex.toUpper()) return bad();
                v = {TRegDataType::rdBinary, decoded};
            } else {
                return bad();
            }
            // When a name stands in the file twice, the later line wins.
            values.insert(*name, v);
        }
    } else {
        if (!canCreate) return false;
        // A new key gets its file at once, holding the header alone, so it exists even if no value
        // is ever written.
        if (!WriteFileAtomic(fileName, kHeader + '\n', nullptr, true)) return false;
    }
    FFileName = fileName;
    FValues = std::move(values);
    FOpen = true;
    FReadOnly = false;
    FModified = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    if (!OpenKey(key, false)) return false;
    // Set after OpenKey, which clears the flag.
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    if (!FOpen) return;
    const bool write = FModified && !FReadOnly;
    const QString fileName = FFileName;
    QByteArray text = kHeader + '\n';
    if (write) {
        for (auto it = FValues.cbegin(); it != FValues.cend(); ++it) {
            QString data;
            switch (it->Type) {
            case TRegDataType::rdInteger: data = QString::number(it->Data.toInt()); break;
            case TRegDataType::rdString: data = EscapeStoreText(it->Data.toString()); break;
            case TRegDataType::rdBinary: data = QString::fromLatin1(it->Data.toByteArray().toHex().toUpper()); break;
            // This goes on with the next value of the loop, so a type that has no token leaves no
            // line in the file.
            default: continue;
            }
            text += (TypeToken(it->Type) + QLatin1Char('\t') + EscapeStoreText(it.key()) + QLatin1Char('\t') + data)
                        .toUtf8()
                + '\n';
        }
    }
    // The object is reset before the write, so if that raises, the key is already closed and the
    // destructor does not try again. The file name and text were copied out above for this reason.
    FOpen = false;
    FReadOnly = false;
    FModified = false;
    FFileName.clear();
    FValues.clear();
    QString error;
    if (write && !WriteFileAtomic(fileName, text, &error, true))
        Raise(QStringLiteral("Registry store \"%1\" cannot be written: %2").arg(fileName, error));
}

bool TRegistry::ValueExists(const QString& name) const
{
    return FOpen && FValues.contains(name);
}

TRegDataType TRegistry::GetDataType(const QString& name) const
{
    const auto it = FValues.constFind(name);
    return FOpen && it != FValues.cend() ? it->Type : TRegDataType::rdUnknown;
}

QStringList TRegistry::GetValueNames() const
{
    return FOpen ? FValues.keys() : QStringList();
}

bool TRegistry::DeleteValue(const QString& name)
{
    RequireWritable();
    // Removing an absent name changes nothing and so causes no save.
    if (!FValues.remove(name)) return false;
    FModified = true;
    return true;
}

const TRegistry::TValue& TRegistry::Get(const QString& name, TRegDataType type) const
{
    const auto it = FValues.constFind(name);
    // Raise does not return, so below this line the iterator points to a value.
    if (!FOpen || it == FValues.cend()) Raise(QStringLiteral("Registry value '%1' not found").arg(name));
    if (it->Type != type) Raise(QStringLiteral("Registry value '%1' has the wrong data type").arg(name));
    return *it;
}

void TRegistry::Put(const QString& name, TRegDataType type, QVariant data)
{
    RequireWritable();
    // Replaces a value of the same name, whatever type it had.
    FValues.insert(name, TValue{type, std::move(data)});
    FModified = true;
}

void TRegistry::RequireWritable() const
{
    if (!FOpen || FReadOnly) Raise(QStringLiteral("No registry key is open for writing"));
}

int TRegistry::ReadInteger(const QString& name) const
{
    return Get(name, TRegDataType::rdInteger).Data.toInt();
}

QString TRegistry::ReadString(const QString& name) const
{
    return Get(name, TRegDataType::rdString).Data.toString();
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const
{
    return Get(name, TRegDataType::rdBinary).Data.toByteArray();
}

TDateTime TRegistry::ReadDateTime(const QString& name) const
{
    const QByteArray data = ReadBinaryData(name);
    // A date is stored as binary data of exactly 8 bytes, so binary data of any other length is
    // refused as a wrong type.
    if (data.size() != sizeof(double)) Raise(QStringLiteral("Registry value '%1' has the wrong data type").arg(name));
    const quint64 bits = qFromLittleEndian<quint64>(data.constData());
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return TDateTime(value);
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    Put(name, TRegDataType::rdInteger, value);
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    Put(name, TRegDataType::rdString, value);
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value)
{
    Put(name, TRegDataType::rdBinary, value);
}

void TRegistry::WriteDateTime(const QString& name, TDateTime value)
{
    // The bits of the double are copied, not converted, and stored lowest byte first so that the
    // file reads the same on every machine: 1.5 is saved as 000000000000F83F.
    quint64 bits = 0;
    std::memcpy(&bits, &value.Value, sizeof bits);
    QByteArray data(sizeof bits, Qt::Uninitialized);
    qToLittleEndian<quint64>(bits, data.data());
    WriteBinaryData(name, data);
}

} // namespace vcl
