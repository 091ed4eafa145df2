// The settings store loader: any file is either refused with the registry
// error or loaded, and what it loaded is saved and loaded again unchanged.

#include "fuzz/FuzzCheck.h"

#include "platform/vcl/Registry.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Parallel lists: index k in each of them describes the same value.
struct TSnapshot {
    QStringList Names;
    QList<vcl::TRegDataType> Types;
    QList<QVariant> Values;
};

TSnapshot Take(const vcl::TRegistry& reg)
{
    TSnapshot s;
    s.Names = reg.GetValueNames();
    for (const QString& name : s.Names) {
        const vcl::TRegDataType type = reg.GetDataType(name);
        s.Types << type;
        switch (type) {
        case vcl::TRegDataType::rdInteger: s.Values << reg.ReadInteger(name); break;
        case vcl::TRegDataType::rdString: s.Values << reg.ReadString(name); break;
        case vcl::TRegDataType::rdBinary: s.Values << reg.ReadBinaryData(name); break;
        // A listed name must have one of the three types above, so later code may treat whatever
        // is not an integer or a string as binary.
        default: FUZZ_CHECK(false);
        }
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One directory serves all runs in the process, so files of an earlier run are still there and
    // must be truncated or removed.
    static QTemporaryDir root;
    FUZZ_CHECK(root.isValid());
    {
        // The inner scope closes the file, so its bytes are written out before the registry reads
        // it.
        QFile file(root.filePath("In.reg"));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    vcl::TRegistry reg(root.path());
    try {
        if (!reg.OpenKeyReadOnly(QStringLiteral("\\In"))) return 0;
    } catch (const ERegistryException&) {
        // Refused for loading: refused for saving too, and the file stays.
        vcl::TRegistry again(root.path());
        FUZZ_CHECK(!again.OpenKey(QStringLiteral("\\In"), true));
        return 0;
    }
    const TSnapshot loaded = Take(reg);
    // Any 8 bytes must be readable as a date; the result is dropped, and an exception here would
    // end the run.
    for (qsizetype k = 0; k < loaded.Names.size(); ++k)
        if (loaded.Types[k] == vcl::TRegDataType::rdBinary && loaded.Values[k].toByteArray().size() == 8)
            (void)reg.ReadDateTime(loaded.Names[k]);
    // Take and ReadDateTime read through the open key, so it is closed only after both.
    reg.CloseKey();

    // Values left in Out.reg by an earlier run would show up among the saved names and break the
    // comparison.
    QFile::remove(root.filePath("Out.reg"));
    vcl::TRegistry out(root.path());
    FUZZ_CHECK(out.OpenKey(QStringLiteral("\\Out"), true));
    for (qsizetype k = 0; k < loaded.Names.size(); ++k) {
        const QString& name = loaded.Names[k];
        switch (loaded.Types[k]) {
        case vcl::TRegDataType::rdInteger: out.WriteInteger(name, loaded.Values[k].toInt()); break;
        case vcl::TRegDataType::rdString: out.WriteString(name, loaded.Values[k].toString()); break;
        default: out.WriteBinaryData(name, loaded.Values[k].toByteArray()); break;
        }
    }
    // The key is closed and opened again, so the second snapshot does not come from the key just
    // written through.
    out.CloseKey();
    FUZZ_CHECK(out.OpenKeyReadOnly(QStringLiteral("\\Out")));
    const TSnapshot saved = Take(out);
    // The lists are compared in order, so the order of the names must survive saving too.
    FUZZ_CHECK(saved.Names == loaded.Names);
    FUZZ_CHECK(saved.Types == loaded.Types);
    FUZZ_CHECK(saved.Values == loaded.Values);
    return 0;
}
