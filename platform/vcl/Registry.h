#pragma once
// The current user's registry as typed store files under the XDG config
// folder. A key path mirrors the folders: "\SOFTWARE\QZ\Param" is the file
// <config>/SOFTWARE/QZ/Param.reg. Values keep their types (32-bit integer,
// string, binary); reading a value as another type raises
// ERegistryException. Changes are written when the key is closed, in one
// atomic replace of the file.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

namespace vcl {

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

class TRegistry {
public:
    // The root is the user's XDG config folder unless one is given.
    TRegistry();
    explicit TRegistry(QString rootFolder);
    // Closes the key; a failed write is lost here, so call CloseKey first
    // where it must be reported.
    ~TRegistry();

    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens the key; with canCreate a missing key is created. False when
    // the key does not exist (and may not be created) or cannot be used.
    // A store file that cannot be read raises ERegistryException.
    bool OpenKey(const QString& key, bool canCreate);
    // Opens an existing key for reading only; never creates anything.
    bool OpenKeyReadOnly(const QString& key);
    // Writes pending changes (raises ERegistryException when that fails)
    // and closes the key.
    void CloseKey();

    bool HasCurrentKey() const { return FOpen; }
    QString RootFolder() const { return FRoot; }
    // The store file of a key path; empty for a path that names no key.
    QString KeyFileName(const QString& key) const;

    bool ValueExists(const QString& name) const;
    TRegDataType GetDataType(const QString& name) const;
    QStringList GetValueNames() const;
    bool DeleteValue(const QString& name);

    int ReadInteger(const QString& name) const;
    QString ReadString(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;
    // An 8-byte binary value holding the day count as a double.
    TDateTime ReadDateTime(const QString& name) const;

    void WriteInteger(const QString& name, int value);
    void WriteString(const QString& name, const QString& value);
    void WriteBinaryData(const QString& name, const QByteArray& value);
    void WriteDateTime(const QString& name, TDateTime value);

private:
    struct TValue {
        TRegDataType Type = TRegDataType::rdUnknown;
        QVariant Data;
    };

    const TValue& Get(const QString& name, TRegDataType type) const;
    void Put(const QString& name, TRegDataType type, QVariant data);
    void RequireWritable() const;

    QString FRoot;
    QString FFileName;
    bool FOpen = false;
    bool FReadOnly = false;
    bool FModified = false;
    QMap<QString, TValue> FValues;
};

} // namespace vcl
