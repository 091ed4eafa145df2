// Start-up of the test program's main window, with every page of the
// registry, against a bare Qt window holding the same widgets of the same
// kinds (counted from the real window in the same run). Each start is a
// fresh process on the offscreen platform with an empty configuration
// folder; what every Qt process pays once (style, font database) is paid
// before the clock starts; the start ends when the shown window has been
// painted and the event loop is idle. The two are started in turn, several times; the medians and
// their ratio are printed.
//
//   bench_startup [--reps N] [--scale N] [--callgrind]
//
// --reps: starts of each window (default 7). --scale N: every page of the
// registry N times, to see the ratio hold as pages are added. --callgrind
// counts instructions under valgrind instead of wall time (much steadier,
// and slower). The child modes --window, --census FILE and --bare FILE are
// what the driver starts.

#include "bench/startup/WidgetCensus.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "testprog/frame/PageRegistry.h"
#include "testprog/frame/fmuMain.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Notes the first paint of the window.
class TPaintWatch : public QObject {
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

// Shows the window made by make and runs the event loop until the window
// has been painted and nothing is left to do. The window stays, so its
// shutdown is not measured. Not inlined: callgrind collects inside it only.
__attribute__((noinline)) QWidget* MeasuredStartUp(const std::function<QWidget*()>& make)
{
    QWidget* window = make();
    TPaintWatch watch;
    window->installEventFilter(&watch);
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (watch.Painted)
            loop.quit();
    });
    // A platform that never paints must not hang the run.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
    window->removeEventFilter(&watch);
    if (!watch.Painted)
        throw std::runtime_error("the window was not painted within 5 seconds");
    return window;
}

// The main window; with Scale above 1, every page of the registry is added
// Scale - 1 more times to its group and initialised, as if the program had
// that many more pages.
QWidget* MakeMainWindow(int Scale)
{
    auto* fm = vcl::CreateForm<TfmMain>();
    const int made = fm->Pages()->Count();
    const std::vector<TPageGroup> groups = PageRegistry();
    for (int copy = 1; copy < Scale; ++copy)
        for (size_t group = 0; group < groups.size(); ++group)
            for (TPageClass page : groups[group].Pages)
                fm->AddTabItem(fm->GroupAt(int(group)), page);
    for (int i = made; i < fm->Pages()->Count(); ++i)
        fm->Pages()->GetItem(i)->Initialize();
    return fm;
}

// What any Qt window pays once per process, whatever it holds, is paid
// before the measurement, so the ratio compares the windows themselves.
void WarmUpPlatform()
{
    QApplication::style();
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Тест Test"));
}

// One start in this process; prints its wall time.
int RunChild(const std::function<QWidget*()>& make, const std::function<void(QWidget*)>& after = {})
{
    WarmUpPlatform();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> window(MeasuredStartUp(make));
    const qint64 elapsed = timer.nsecsElapsed();
    std::printf("elapsed_ns %lld\n", static_cast<long long>(elapsed));
    if (after)
        after(window.get());
    return 0;
}

int RunWindow(int argc, char* argv[], int scale, const QString& censusFile)
{
    vcl::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TornikTst"));
    vcl::Application::SetTitle(QStringLiteral("QZ: Driver test"));
    return RunChild([scale] { return MakeMainWindow(scale); }, [&](QWidget* window) {
        if (!censusFile.isEmpty())
            bench::WriteCensus(bench::TakeCensus(window), censusFile);
    });
}

int RunBare(int argc, char* argv[], const QString& censusFile)
{
    QApplication app(argc, argv);
    const bench::TWidgetCensus census = bench::ReadCensus(censusFile);
    int result = RunChild([&] { return bench::BuildBareWindow(census); }, [&](QWidget* window) {
        // The baseline must hold what the real window holds.
        const QMap<QString, int> wanted = bench::CountKinds(census);
        const QMap<QString, int> made = bench::CountKinds(bench::TakeCensus(window));
        if (made != wanted) {
            std::fprintf(stderr, "the bare window does not hold the same widgets:\n");
            for (const QString& kind : QStringList(wanted.keys()) + made.keys())
                if (wanted.value(kind) != made.value(kind))
                    std::fprintf(stderr, "  %s: %d, not %d\n", qPrintable(kind), made.value(kind), wanted.value(kind));
            std::exit(2);
        }
    });
    return result;
}

struct TOptions {
    int Reps = 7;
    int Scale = 1;
    bool Callgrind = false;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Starts this program in a child mode in a fresh configuration folder and
// returns its cost: wall nanoseconds, or instructions under callgrind.
std::optional<double> Measure(const TOptions& options, const QStringList& mode)
{
    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The first paint follows at once instead of on the platform's 5 ms timer.
    env.insert(QStringLiteral("QT_QPA_UPDATE_IDLE_TIME"), QStringLiteral("0"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    QProcess child;
    child.setProcessEnvironment(env);
    const QString self = QCoreApplication::applicationFilePath();
    const QString profile = folder.filePath(QStringLiteral("callgrind.out"));
    if (options.Callgrind) {
        child.start(QStringLiteral("valgrind"), QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("-q"),
                                                            QStringLiteral("--collect-atstart=no"),
                                                            QStringLiteral("--toggle-collect=*MeasuredStartUp*"),
                                                            QStringLiteral("--callgrind-out-file=") + profile, self}
                                                    + mode);
    } else {
        child.start(self, mode);
    }
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed:\n%s\n", options.Callgrind ? "valgrind" : "child",
                     qPrintable(mode.join(QLatin1Char(' '))), child.readAllStandardError().constData());
        return std::nullopt;
    }
    if (options.Callgrind) {
        QFile file(profile);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        static const QRegularExpression totals(QStringLiteral("^(?:totals|summary):\\s*(\\d+)"),
                                               QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = totals.match(QString::fromLatin1(file.readAll()));
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toDouble();
    }
    static const QRegularExpression elapsed(QStringLiteral("elapsed_ns (\\d+)"));
    const QRegularExpressionMatch match = elapsed.match(QString::fromLatin1(child.readAllStandardOutput()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

int RunDriver(int argc, char* argv[], const TOptions& options)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString censusFile = folder.filePath(QStringLiteral("census.json"));
    const QStringList scale{QStringLiteral("--scale"), QString::number(options.Scale)};
    if (!Measure(TOptions{}, scale + QStringList{QStringLiteral("--census"), censusFile}))
        return 1;
    const bench::TWidgetCensus census = bench::ReadCensus(censusFile);
    const QMap<QString, int> kinds = bench::CountKinds(census);
    std::printf("widgets in the main window (pages x%d): %lld\n", options.Scale,
                static_cast<long long>(census.size()));
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        std::printf("  %-16s %5d\n", qPrintable(it.key()), it.value());
    std::fflush(stdout);

    std::vector<double> window, bare;
    for (int i = 0; i < options.Reps; ++i) {
        // In turn, so a slow spell of the machine hits both sides.
        const std::optional<double> w = Measure(options, scale + QStringList{QStringLiteral("--window")});
        const std::optional<double> b = Measure(options, {QStringLiteral("--bare"), censusFile});
        if (!w || !b)
            return 1;
        window.push_back(*w);
        bare.push_back(*b);
    }
    // Nanoseconds and instructions alike are shown in millions.
    const double million = 1e6;
    const char* unit = options.Callgrind ? "M instructions" : "ms";
    const double w = Median(window), b = Median(bare);
    std::printf("%d repetitions, medians:\n", options.Reps);
    std::printf("  main window  %10.1f %s\n", w / million, unit);
    std::printf("  bare window  %10.1f %s\n", b / million, unit);
    std::printf("ratio %.2f (goal: at most 1.50)\n", w / b);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        TOptions options;
        for (int i = 1; i < argc; ++i) {
            const QString arg = QString::fromLocal8Bit(argv[i]);
            const QString next = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
            if (arg == QLatin1String("--window"))
                return RunWindow(argc, argv, options.Scale, {});
            if (arg == QLatin1String("--census"))
                return RunWindow(argc, argv, options.Scale, next);
            if (arg == QLatin1String("--bare"))
                return RunBare(argc, argv, next);
            if (arg == QLatin1String("--reps") || arg == QLatin1String("--scale")) {
                (arg == QLatin1String("--reps") ? options.Reps : options.Scale) = std::max(1, next.toInt());
                ++i;
            } else if (arg == QLatin1String("--callgrind")) {
                options.Callgrind = true;
            } else {
                std::fprintf(stderr, "usage: %s [--reps N] [--scale N] [--callgrind]\n", argv[0]);
                return 2;
            }
        }
        return RunDriver(argc, argv, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        return 1;
    }
}
