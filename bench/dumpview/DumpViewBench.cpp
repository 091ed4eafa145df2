// Opening the dump viewer on a 1 MiB dump (65,536 rows) against opening it
// on an empty dump, in the same process: each opening makes the viewer,
// fills it, shows it and runs the event loop until the window is painted
// and idle. Prints both medians and their ratio; the goal is well under
// half a second for the 1 MiB dump.
//
//   bench_dumpview [--reps N] [--size BYTES]

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "testprog/service/fmuDump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double OpenViewer(const QByteArray& dump)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TfmDump> viewer(vcl::CreateForm<TfmDump>(nullptr));
    viewer->SetDump(dump);
    viewer->UpdatePage();
    viewer->show();
    viewer->Grid->scrollToBottom();
    QApplication::processEvents();
    viewer->repaint();
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    int reps = 7;
    qsizetype size = 1 << 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--size") == 0)
            size = std::max(0, std::atoi(argv[++i]));
    }
    vcl::Application app(argc, argv);
    QByteArray dump(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        dump[i] = static_cast<char>(i * 7 + i / 256);

    // What every first window pays (style, fonts) is paid before the clock.
    OpenViewer({});
    std::vector<double> full, empty;
    for (int i = 0; i < reps; ++i) {
        empty.push_back(OpenViewer({}));
        full.push_back(OpenViewer(dump));
    }
    const double f = Median(full);
    const double e = Median(empty);
    std::printf("dump viewer, %lld bytes (%lld rows): median %.1f ms over %d openings\n",
                static_cast<long long>(size), static_cast<long long>(std::max<qsizetype>(1, (size + 15) / 16)), f, reps);
    std::printf("dump viewer, empty: median %.1f ms\n", e);
    std::printf("ratio: %.2f (goal: the full dump under 500 ms)\n", e > 0 ? f / e : 0.0);
    return 0;
}
