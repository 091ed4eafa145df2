// The program itself, ended by a signal as a desktop session or a terminal
// ends it.

#include "platform/vcl/Registry.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>

namespace {

// Whether the process has its own handler for the signal yet (the
// "SigCgt" mask of its status), i.e. has come far enough to close cleanly.
bool Catches(qint64 pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (sig - 1) & 1) != 0;
        }
    return false;
}

} // namespace

TEST(Shutdown, SigtermClosesTheProgramAndItsSettingsAreSaved)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir config, data;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(KELVO_TORNIKTST), {});
        ASSERT_TRUE(program.waitForStarted());

        // A generous bound for a loaded machine; the test does not time anything.
        for (int k = 0; k < 600 && !Catches(program.processId(), sig); ++k) QThread::msleep(100);
        ASSERT_TRUE(Catches(program.processId(), sig)) << "the program never got ready";
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), sig), 0);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << sig;
        EXPECT_EQ(program.exitCode(), 0) << sig;

        vcl::TRegistry store(config.path());
        ASSERT_TRUE(store.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\QZ\\Tests\\Tornik\\P9\\Param"))) << sig;
        EXPECT_TRUE(store.ValueExists(QStringLiteral("MPWidth"))) << sig;
        EXPECT_TRUE(store.ValueExists(QStringLiteral("PageIndex"))) << sig;
    }
}
