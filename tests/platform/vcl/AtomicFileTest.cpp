/*
 * Saves files through WriteFileAtomic in a fresh temporary folder per test, then compares both the
 * content and the folder listing, since a stray temporary file is as much a failure as wrong data.
 * A save writes a neighbour named after the target plus ".tmp-" and six characters, and renames it
 * over the target. Leftovers of that pattern are cleared by the next save unless a lock shows that
 * their writer is still alive.
 */
#include "platform/vcl/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so comparing with non-empty content also proves
// that it exists.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Hidden files are listed so that a dot-named temporary would be noticed. Folders are left out.
QStringList Entries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(AtomicFile, WritesTheWholeFileAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Param.reg");
    ASSERT_TRUE(vcl::WriteFileAtomic(file, "one"));
    ASSERT_TRUE(vcl::WriteFileAtomic(file, "two"));
    EXPECT_EQ(ReadAll(file), "two");
    EXPECT_EQ(Entries(dir), QStringList{"Param.reg"});
}

TEST(AtomicFile, TheNextSaveRemovesTheLeftoversOfAKilledOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Param.reg");
    // What a save killed before its rename leaves, and names that are not
    // such leftovers.
    const QStringList leftovers = {"Param.reg.tmp-Ab3dE9", "Param.reg.tmp-000000"};
    // These differ from a leftover in one respect each: five or seven characters after ".tmp-",
    // another infix, or another base name.
    const QStringList others = {"Param.reg.tmp-Ab3dE", "Param.reg.tmp-Ab3dE99", "Param.reg.backup",
                                "Param.reg.AbCdEf", "Other.reg.tmp-Ab3dE9", "xParam.reg.tmp-Ab3dE9"};
    for (const QString& name : leftovers + others) Put(dir.filePath(name), "old");
    ASSERT_TRUE(vcl::WriteFileAtomic(file, "new"));
    EXPECT_EQ(ReadAll(file), "new");
    QStringList expected = others;
    expected << "Param.reg";
    expected.sort();
    EXPECT_EQ(Entries(dir), expected);
}

TEST(AtomicFile, LeftoversOfANameWithWildcardCharacters)
{
    QTemporaryDir dir;
    Put(dir.filePath("a[1]*.ini.tmp-Ab3dE9"), "old");
    // Used as a wildcard pattern, "a[1]*.ini" would match "a1x.ini" and miss its own literal
    // brackets, so this file would be deleted in place of the real leftover.
    Put(dir.filePath("a1x.ini.tmp-Ab3dE9"), "not ours");
    ASSERT_TRUE(vcl::WriteFileAtomic(dir.filePath("a[1]*.ini"), "new"));
    EXPECT_EQ(Entries(dir), (QStringList{"a1x.ini.tmp-Ab3dE9", "a[1]*.ini"}));
}

TEST(AtomicFile, ATemporaryFileAnotherSaveIsWritingStays)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Param.reg");
    const QString busy = dir.filePath("Param.reg.tmp-Busy01");
    Put(busy, "half");
    // Its writer holds the lock, as a save does until its rename.
    const int fd = ::open(QFile::encodeName(busy).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so it conflicts with a descriptor the
    // save opens itself, even within one process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(vcl::WriteFileAtomic(file, "new"));
    EXPECT_TRUE(QFile::exists(busy));
    ::close(fd);
    // Closing the descriptor released the lock, so the same file now counts as abandoned.
    EXPECT_TRUE(vcl::WriteFileAtomic(file, "newer"));
    EXPECT_FALSE(QFile::exists(busy));
}

TEST(AtomicFile, KeepsThePermissionsAndFollowsALink)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.ini");
    Put(file, "x");
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.ini")));
    // A rename onto the link's own path would replace the link with a plain file, so the save has
    // to work on the file it points to.
    ASSERT_TRUE(vcl::WriteFileAtomic(dir.filePath("link.ini"), "y"));
    EXPECT_EQ(ReadAll(file), "y");
    EXPECT_TRUE(QFileInfo(dir.filePath("link.ini")).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, AFailureLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    QString why;
    EXPECT_FALSE(vcl::WriteFileAtomic(dir.filePath("no/such/folder/a.ini"), "x", &why));
    EXPECT_FALSE(why.isEmpty());
    // The final argument lets the save create the missing folders; the same path failed without
    // it.
    EXPECT_TRUE(vcl::WriteFileAtomic(dir.filePath("no/such/folder/a.ini"), "x", &why, true));
    EXPECT_EQ(ReadAll(dir.filePath("no/such/folder/a.ini")), "x");
    // A folder where the file should be: the rename fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    EXPECT_FALSE(vcl::WriteFileAtomic(dir.filePath("taken"), "x", &why));
    // The listing covers files directly in the folder, so "taken" and "no" do not appear and an
    // empty list means that no temporary remained.
    EXPECT_EQ(Entries(dir), QStringList());
}
