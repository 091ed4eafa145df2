// Packing a picture into printer lines, as the picture page's loaders do
// (GetLineData of every row, 512 dots a line), against Qt converting the
// same picture to one bit per pixel with its threshold conversion. Both run
// in turn, several rounds; the medians and their ratio are printed.
//
//   bench_printing [--reps N] [--width N] [--height N]
//
// Defaults: 9 rounds of a 512 x 8000 picture. Goal: packing within twice
// the time of Qt's conversion.

#include "testprog/printing/fmuPrintImage.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TOptions {
    int Reps = 9;
    int Width = 512;
    int Height = 8000;
};

// Black, white and greys in runs, so neither side meets one colour only.
QImage MakePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int kind = static_cast<int>(seed >> 29);
            line[x] = kind < 3 ? qRgb(0, 0, 0) : kind < 6 ? qRgb(255, 255, 255) : qRgb(90, 90, 90);
        }
    }
    return image;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A checksum, so that neither side can be left out by the compiler.
unsigned Sum(const QByteArray& bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum = sum * 31 + static_cast<unsigned char>(c);
    return sum;
}

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 1 || v > 1000000)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        int* target = arg == "--reps" ? &options.Reps : arg == "--width" ? &options.Width
                                                      : arg == "--height" ? &options.Height : nullptr;
        if (!target || i + 1 >= argc || !ParseInt(argv[++i], *target)) {
            std::fprintf(stderr, "usage: %s [--reps N] [--width N] [--height N]\n", argv[0]);
            return 2;
        }
    }

    const QImage picture = MakePicture(options.Width, options.Height);
    std::vector<double> packing, conversion;
    unsigned sink = 0;
    for (int round = 0; round < options.Reps; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int row = 0; row < picture.height(); ++row)
            sink += Sum(GetLineData(picture, row, 1, false));
        packing.push_back(static_cast<double>(timer.nsecsElapsed()));

        timer.restart();
        const QImage mono = picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        const auto* bits = reinterpret_cast<const char*>(mono.constBits());
        sink += Sum(QByteArray(bits, static_cast<qsizetype>(mono.sizeInBytes())));
        conversion.push_back(static_cast<double>(timer.nsecsElapsed()));
    }

    const double p = Median(packing), c = Median(conversion);
    std::printf("picture %dx%d, %d rounds, medians:\n", options.Width, options.Height, options.Reps);
    std::printf("  GetLineData, every row   %9.3f ms\n", p / 1e6);
    std::printf("  Qt threshold to 1 bit    %9.3f ms\n", c / 1e6);
    std::printf("ratio %.2f (goal: at most 2.00)   [checksum %u]\n", p / c, sink);
    return 0;
}
