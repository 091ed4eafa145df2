#include "platform/vcl/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

namespace {

constexpr char TempMark[] = ".tmp-";
constexpr int TempSuffixLength = 6;

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A descriptor closed when it goes out of scope.
class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    int Close()
    {
        const int result = FFd >= 0 ? ::close(FFd) : 0;
        FFd = -1;
        return result;
    }

private:
    int FFd;
};

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of earlier saves of path that nobody holds:
// their writer ended before its rename. A file whose lock cannot be taken
// is still being written.
void RemoveLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QRegularExpression pattern(QStringLiteral("^%1%2[A-Za-z0-9]{%3}$")
                                         .arg(QRegularExpression::escape(info.fileName()),
                                              QRegularExpression::escape(QLatin1String(TempMark)))
                                         .arg(TempSuffixLength));
    const QDir dir = info.absoluteDir();
    // The pattern decides; the filter only narrows the listing (a file name
    // may hold characters that a filter takes for wildcards).
    const QStringList candidates = dir.entryList({QLatin1Char('*') + QLatin1String(TempMark) + QLatin1Char('*')},
                                                 QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        if (!pattern.match(name).hasMatch()) continue;
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        TFd fd(::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        // Still the file we locked, and still a regular one: not renamed
        // into place in the meantime, nor replaced.
        struct stat held {}, named {};
        if (::fstat(fd.Get(), &held) == 0 && S_ISREG(held.st_mode) && ::lstat(file.constData(), &named) == 0
            && SameFile(held, named))
            ::unlink(file.constData());
    }
}

QByteArray RandomSuffix()
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix;
    for (int k = 0; k < TempSuffixLength; ++k)
        suffix += chars[QRandomGenerator::global()->bounded(static_cast<int>(sizeof chars - 1))];
    return suffix;
}

// Creates and locks a fresh temporary file beside target; -1 and errno on
// failure. A cleaner that removed the file between its creation and the
// lock makes us start again with another name.
int CreateTemporary(const QByteArray& target, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + TempMark + RandomSuffix();
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        struct stat st {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return -1;
        }
        if (st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error, bool createFolders)
{
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo info(path);
    if (createFolders && !QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create folder \"%1\"").arg(info.absolutePath()));
    // A link is followed: the file it points to is replaced, the link stays.
    const QString file = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath()
                                                                                 : info.absoluteFilePath();
    const QByteArray target = QFile::encodeName(file);
    if (::access(target.constData(), F_OK) == 0 && ::access(target.constData(), W_OK) != 0)
        return fail(QStringLiteral("Existing file %1 is not writable").arg(file));
    RemoveLeftovers(file);

    QByteArray tempName;
    TFd fd(CreateTemporary(target, tempName));
    if (fd.Get() < 0) return fail(SystemError(errno));
    const auto discard = [&](int code) {
        ::unlink(tempName.constData());
        return fail(SystemError(code));
    };
    // An existing file keeps its permissions; a new one gets the usual ones.
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0 && ::fchmod(fd.Get(), existing.st_mode & 07777) != 0)
        return discard(errno);
    if (!WriteAll(fd.Get(), data) || ::fsync(fd.Get()) != 0) return discard(errno);
    // The lock is held until the rename is done, so no cleaner takes the
    // file for a leftover.
    if (::rename(tempName.constData(), target.constData()) != 0) return discard(errno);
    fd.Close();
    return true;
}

} // namespace vcl
