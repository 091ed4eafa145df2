/*
 * Checks the two file-backed stores: TRegistry, which keeps each key in a file of its own, and
 * TIniFile. The registry tests open a key, write, close it and read it back, since changes reach
 * the file only on closing. The INI tests expect each write to be in the file at once. Each test
 * works in a temporary folder and often compares the exact file bytes, so a change of format
 * breaks them.
 */
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("\\SOFTWARE\\QZ\\Tests\\Tornik\\P9\\Param");

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Registry, KeyMirrorsFoldersUnderTheConfigFolder)
{
    QTemporaryDir root;
    // A TRegistry made without a root takes this variable as its base folder, so it has to be set
    // before the object is built.
    qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
    vcl::TRegistry reg;
    EXPECT_EQ(reg.KeyFileName(kKey), root.path() + "/SOFTWARE/QZ/Tests/Tornik/P9/Param.reg");
    // Refused are paths with no part at all, parts that are . or .., and parts containing a slash.
    // Such a key could otherwise name a file outside its folder, so the answer is an empty name.
    for (const char* bad : {"", "\\", "\\SOFTWARE\\..\\x", "\\a\\.\\b", "\\a/b"})
        EXPECT_TRUE(reg.KeyFileName(QString::fromUtf8(bad)).isEmpty()) << bad;
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\..\\x"), true));
}

TEST(Registry, OpeningForLoadingNeverCreates)
{
    QTemporaryDir root;
    vcl::TRegistry reg(root.path());
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    EXPECT_FALSE(reg.OpenKeyReadOnly(kKey));
    EXPECT_FALSE(QDir(root.path() + "/SOFTWARE").exists());
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.CloseKey();
    // Creating and closing a key is enough to make its file, even with no value written.
    EXPECT_TRUE(QFile::exists(reg.KeyFileName(kKey)));
    EXPECT_TRUE(reg.OpenKeyReadOnly(kKey));
}

TEST(Registry, ValuesKeepTheirTypesAcrossRuns)
{
    QTemporaryDir root;
    // The text holds tab, line break and backslash, which the line-based, tab-separated file must
    // escape to get back unchanged.
    const QString text = QStringLiteral("Строка\twith tab\r\nnext line \\ end");
    {
        vcl::TRegistry reg(root.path());
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteInteger("a.int", -7);
        reg.WriteString("a.str", text);
        reg.WriteString("a.empty", "");
        reg.WriteDateTime("a.date", TDateTime(45000.75));
        // The length is given because the data starts with a zero byte, which would end a plain C
        // string.
        reg.WriteBinaryData("name\twith\nbreaks", QByteArray("\x00\xFF", 2));
        reg.CloseKey();
    }
    // A second object reads the key from disk, so nothing can come from the memory of the first.
    vcl::TRegistry reg(root.path());
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadInteger("a.int"), -7);
    EXPECT_EQ(reg.ReadString("a.str"), text);
    EXPECT_EQ(reg.ReadString("a.empty"), "");
    EXPECT_EQ(reg.ReadDateTime("a.date"), TDateTime(45000.75));
    // A date is stored as the 8 bytes of its value, which is why its type is reported as binary.
    EXPECT_EQ(reg.ReadBinaryData("a.date").size(), 8);
    EXPECT_EQ(reg.ReadBinaryData("name\twith\nbreaks"), QByteArray("\x00\xFF", 2));
    EXPECT_EQ(reg.GetDataType("a.int"), vcl::TRegDataType::rdInteger);
    EXPECT_EQ(reg.GetDataType("a.str"), vcl::TRegDataType::rdString);
    EXPECT_EQ(reg.GetDataType("a.date"), vcl::TRegDataType::rdBinary);
    EXPECT_EQ(reg.GetDataType("missing"), vcl::TRegDataType::rdUnknown);
    EXPECT_THROW(reg.WriteInteger("x", 1), ERegistryException); // read-only
}

TEST(Registry, ReadingTheWrongTypeRaises)
{
    QTemporaryDir root;
    vcl::TRegistry reg(root.path());
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("s", "12");
    reg.WriteInteger("i", 12);
    reg.WriteBinaryData("b4", QByteArray(4, '\0'));
    // Types are not converted: the string 12 is not accepted as an integer, nor the integer as a
    // string.
    EXPECT_THROW(reg.ReadInteger("s"), ERegistryException);
    EXPECT_THROW(reg.ReadString("i"), ERegistryException);
    EXPECT_THROW(reg.ReadDateTime("i"), ERegistryException);
    EXPECT_THROW(reg.ReadDateTime("b4"), ERegistryException); // binary, but not 8 bytes
    EXPECT_THROW(reg.ReadInteger("missing"), ERegistryException);
    try {
        reg.ReadInteger("s");
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Registry value 's' has the wrong data type");
    }
}

TEST(Registry, WriteReplacesTheFileWhole)
{
    QTemporaryDir root;
    vcl::TRegistry reg(root.path());
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("v", 1);
    reg.CloseKey();
    const QString file = reg.KeyFileName(kKey);
    const QByteArray before = ReadAll(file);
    // A hard link keeps the old file: an in-place rewrite would change it too.
    const QString link = root.path() + "/old.reg";
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);

    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("v", 2);
    EXPECT_EQ(ReadAll(file), before); // nothing reaches the file before the key closes
    reg.CloseKey();
    // The link still has the old bytes, so closing put a new file in place of the old one instead
    // of rewriting it.
    EXPECT_EQ(ReadAll(link), before);
    EXPECT_EQ(ReadAll(file), "KelvoRegistry 1\ndword\tv\t2\n");
    // No temporary file may stay beside the key's file. The link does not show up because it lies
    // in the root folder.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{"Param.reg"});
}

TEST(Registry, DamagedStoreIsReportedOnLoadAndKeptOnSave)
{
    QTemporaryDir root;
    vcl::TRegistry reg(root.path());
    const QString file = reg.KeyFileName(kKey);
    // The four texts fail in different ways: a wrong header, a number that is not one, an unknown
    // escape, and an odd count of hex digits.
    for (const QByteArray& text : {QByteArray("not a store\n"), QByteArray("KelvoRegistry 1\ndword\tv\tx\n"),
                                   QByteArray("KelvoRegistry 1\nsz\tv\tbad\\q\n"),
                                   QByteArray("KelvoRegistry 1\nbinary\tv\tABC\n")}) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // Opening for loading raises so the damage is noticed; opening for saving returns false,
        // so the damaged file is not overwritten.
        EXPECT_THROW(reg.OpenKey(kKey, false), ERegistryException) << text.constData();
        EXPECT_FALSE(reg.OpenKey(kKey, true)) << text.constData();
        EXPECT_EQ(ReadAll(file), text);
    }
}

TEST(IniFile, ReadsWritesAndKeepsWhatItDoesNotKnow)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/locale.ini";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; comment\n[Locale]\nLang = EN\n\n[Other]\nx=$1F\nbad=12a\n");
    }
    vcl::TIniFile ini(file);
    // Section and key names ignore case, and the blanks around the equals sign are not part of the
    // value.
    EXPECT_EQ(ini.ReadString("locale", "LANG", "RU"), "EN");
    EXPECT_EQ(ini.ReadString("Locale", "Missing", "RU"), "RU");
    EXPECT_EQ(ini.ReadString("Nowhere", "Lang", "RU"), "RU");
    // The $ prefix marks hexadecimal: 1F is 16 + 15 = 31. Text that is not a number, such as 12a,
    // gives the default instead.
    EXPECT_EQ(ini.ReadInteger("Other", "x", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Other", "bad", 5), 5);
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Locale", "Other"}));
    EXPECT_EQ(ini.ReadSection("Other"), (QStringList{"x", "bad"}));

    ini.WriteString("Locale", "Lang", "RU");
    ini.WriteBool("Locale", "Flag", true);
    ini.WriteInteger("New", "n", -3);
    // A known key is replaced on its own line, a new key follows the last one of its section, and
    // a new section goes to the end after a blank line. The comment and the unreadable number stay
    // as they were.
    EXPECT_EQ(ReadAll(file), "; comment\n[Locale]\nLang=RU\nFlag=1\n\n[Other]\nx=$1F\nbad=12a\n\n[New]\nn=-3\n");
    vcl::TIniFile again(file);
    EXPECT_TRUE(again.ReadBool("Locale", "Flag", false));
    EXPECT_EQ(again.ReadInteger("New", "n", 0), -3);
}

TEST(IniFile, MissingFileIsEmptyAndCreatedOnWrite)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/locale.ini";
    vcl::TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Locale", "Lang", "RU"), "RU");
    EXPECT_FALSE(QFile::exists(file));
    ini.WriteString("Locale", "Lang", "EN");
    EXPECT_EQ(ReadAll(file), "[Locale]\nLang=EN\n");
}

TEST(IniFile, WhatCannotBeWrittenRaises)
{
    QTemporaryDir dir;
    vcl::TIniFile missingFolder(dir.path() + "/no/such/folder/locale.ini");
    // Missing folders are not created; the write raises instead.
    EXPECT_THROW(missingFolder.WriteString("Locale", "Lang", "EN"), EIniFileException);
    vcl::TIniFile ini(dir.path() + "/a.ini");
    // Each of these would change the meaning of the file when read back: a line break ends the
    // value, an equals sign ends the key, and a closing bracket ends the section name.
    EXPECT_THROW(ini.WriteString("Locale", "Lang", "two\nlines"), EIniFileException);
    EXPECT_THROW(ini.WriteString("Locale", "a=b", "x"), EIniFileException);
    EXPECT_THROW(ini.WriteString("Sec]tion", "a", "x"), EIniFileException);
    EXPECT_FALSE(QFile::exists(dir.path() + "/a.ini"));
}

TEST(IniFile, NamesWithBlanksAroundThemAreTheSameNamesInEveryCall)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/a.ini";
    vcl::TIniFile ini(file);
    ini.WriteString(" S ", " K ", " v ");
    EXPECT_EQ(ReadAll(file), "[S]\nK=v\n");
    // Run on the object that wrote the value and on one that reloads the file, so both views must
    // trim names alike.
    const auto finds = [](const vcl::TIniFile& f) {
        EXPECT_EQ(f.ReadString(" S ", " K ", "none"), "v");
        EXPECT_EQ(f.ReadString("s", "k", "none"), "v");
        EXPECT_EQ(f.ReadString("\tS", "K\t", "none"), "v");
        EXPECT_TRUE(f.ValueExists(" S ", " K "));
        EXPECT_TRUE(f.SectionExists(" S "));
        EXPECT_EQ(f.ReadSection(" S "), QStringList{"K"});
    };
    finds(ini);
    finds(vcl::TIniFile(file));
    ini.WriteString("S", " K", "w"); // the same key, not a second one
    EXPECT_EQ(ReadAll(file), "[S]\nK=w\n");
    ini.DeleteKey(" S ", " K ");
    EXPECT_FALSE(ini.ValueExists("S", "K"));
    // Deleting the last key leaves the section header; only EraseSection removes that.
    EXPECT_EQ(ReadAll(file), "[S]\n");
    ini.EraseSection(" S ");
    EXPECT_FALSE(ini.SectionExists("S"));
    EXPECT_EQ(ReadAll(file), "");
}
