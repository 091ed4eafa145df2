// The cash-control page receiving datagrams on loopback, display off,
// against a bare QUdpSocket that reads the same datagrams; both in turn,
// several rounds, medians compared. The sender waits for the receiver after
// every batch, so the kernel drops none.
//
//   bench_sockets [--reps N] [--count N]
//
// Defaults: 5 rounds of 50000 datagrams. Goals: at least 20000 datagrams a
// second with the display off and a peak memory within 10 MB of the idle
// page; with the display on, the memory grows by about the text shown.

#include "bench/support/BenchTiming.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "testprog/receipts/fmuCashControl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Batch = 100;

// The resident and peak resident set of the process in KiB.
long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Sends count datagrams to port in batches, pumping events until received
// catches up after each; datagrams a second.
double Run(int count, quint16 port, const std::function<int()>& received)
{
    QUdpSocket sender;
    const int start = received();
    QElapsedTimer timer;
    timer.start();
    for (int sent = 0; sent < count;) {
        for (int i = 0; i < Batch; ++i, ++sent)
            sender.writeDatagram("packet " + QByteArray::number(sent) + "\r\n", QHostAddress::LocalHost, port);
        QElapsedTimer wait;
        wait.start();
        while (received() - start < sent) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (wait.elapsed() > 5000) {
                std::fprintf(stderr, "datagrams lost: %d of %d\n", received() - start, sent);
                return 0;
            }
        }
    }
    return count / (static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 1 || v > 10000000)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int reps = 5;
    int count = 50000;
    for (int i = 1; i < argc; ++i) {
        int* target = !std::strcmp(argv[i], "--reps") ? &reps : !std::strcmp(argv[i], "--count") ? &count : nullptr;
        if (!target || i + 1 >= argc || !ParseInt(argv[++i], *target)) {
            std::fprintf(stderr, "usage: bench_sockets [--reps N] [--count N]\n");
            return 2;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::Application app(argc, argv);

    TfmCashControl* page = vcl::CreateForm<TfmCashControl>(nullptr);
    page->show();
    page->rbUDP->setChecked(true);
    page->edtPort->setText(QStringLiteral("0"));
    page->chbShowData->setChecked(false);
    page->btnOpenPort->click();
    const quint16 pagePort = static_cast<quint16>(
        page->UDPServer()->SocketToPort(page->UDPServer()->LocalSocket()).toUInt());

    QUdpSocket bare;
    bare.bind(QHostAddress::LocalHost, 0);
    int bareCount = 0;
    QObject::connect(&bare, &QUdpSocket::readyRead, [&] {
        char data[2048];
        while (bare.hasPendingDatagrams())
            if (bare.readDatagram(data, sizeof data) >= 0)
                ++bareCount;
    });

    Run(count / 10 + Batch, pagePort, [&] { return page->LineCount(); });
    Run(count / 10 + Batch, bare.localPort(), [&] { return bareCount; });
    const long idle = StatusKiB("VmRSS:");
    ResetPeak();
    std::vector<double> pageRates, bareRates;
    for (int r = 0; r < reps; ++r) {
        pageRates.push_back(Run(count, pagePort, [&] { return page->LineCount(); }));
        bareRates.push_back(Run(count, bare.localPort(), [&] { return bareCount; }));
    }
    const long peak = StatusKiB("VmHWM:");
    const double pageRate = bench::Median(pageRates);
    const double bareRate = bench::Median(bareRates);
    const bool fast = pageRate >= 20000;
    const bool small = peak - idle <= 10 * 1024;
    std::printf("display off: page %.0f datagrams/s, bare Qt receiver %.0f datagrams/s, ratio %.2f "
                "(goal at least 20000/s): %s\n",
                pageRate, bareRate, bareRate > 0 ? pageRate / bareRate : 0.0, fast ? "met" : "NOT met");
    std::printf("display off: peak memory %+ld KiB over the idle page (goal at most 10240): %s\n", peak - idle,
                small ? "met" : "NOT met");

    page->chbShowData->setChecked(true);
    const long before = StatusKiB("VmRSS:");
    Run(count, pagePort, [&] { return page->LineCount(); });
    const long after = StatusKiB("VmRSS:");
    const long long shown = page->Memo->toPlainText().size();
    std::printf("display on: %lld characters shown, memory %+ld KiB, %.1f bytes a character\n", shown,
                after - before, shown > 0 ? (after - before) * 1024.0 / static_cast<double>(shown) : 0.0);

    delete page;
    return fast && small ? 0 : 1;
}
