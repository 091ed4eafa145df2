// Ini files: whatever a file holds, every name listed is found, the file
// written back reads the same, and a value written is read back under the
// names as given, blanks around them or not.

#include "fuzz/FuzzCheck.h"

#include "platform/vcl/IniFiles.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

struct TContent {
    QStringList Sections;
    QList<QStringList> Keys;
    QList<QStringList> Values;
    bool operator==(const TContent&) const = default;
};

TContent Read(const vcl::TIniFile& ini)
{
    TContent c;
    c.Sections = ini.ReadSections();
    for (const QString& section : c.Sections) {
        FUZZ_CHECK(ini.SectionExists(section));
        c.Keys << ini.ReadSection(section);
        QStringList values;
        for (const QString& key : c.Keys.last()) {
            FUZZ_CHECK(ini.ValueExists(section, key));
            values << ini.ReadString(section, key, QString());
        }
        c.Values << values;
    }
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    FUZZ_CHECK(root.isValid());
    const QString name = root.filePath("a.ini");
    {
        QFile file(name);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    vcl::TIniFile ini(name);
    const TContent before = Read(ini);
    ini.UpdateFile();
    FUZZ_CHECK(Read(vcl::TIniFile(name)) == before);

    // The input's first three lines as a section, a key and a value.
    const QStringList parts = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
                                  .split(QLatin1Char('\n'));
    if (parts.size() < 3) return 0;
    try {
        ini.WriteString(parts[0], parts[1], parts[2]);
    } catch (const EIniFileException&) {
        return 0;
    }
    const QString value = parts[2].trimmed();
    const auto finds = [&](const vcl::TIniFile& f) {
        FUZZ_CHECK(f.ValueExists(parts[0], parts[1]));
        FUZZ_CHECK(f.ReadString(parts[0], parts[1], QString()) == value);
        FUZZ_CHECK(f.ReadString(parts[0].trimmed(), parts[1].trimmed(), QString()) == value);
        FUZZ_CHECK(f.ReadString(QLatin1Char(' ') + parts[0], parts[1] + QLatin1Char('\t'), QString()) == value);
    };
    finds(ini);
    finds(vcl::TIniFile(name));
    return 0;
}
