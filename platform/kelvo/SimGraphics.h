#pragma once
// The simulated register's graphics memory, kept as the printer keeps it:
// the extended buffer (lines of at most the print width, loaded one line
// at a time, in blocks of 40-byte lines, in one command or from a picture
// file) and the buffer of graphics 512. Lines are numbered from the
// model's first graphics line. Bytes are what the caller packed: one
// character of LineData a byte through the ANSI code page, the leftmost dot
// in the lowest bit.

#include "platform/kelvo/SimPrintRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

class SimDriver;

struct SimGraphicsMemory {
    // The model's first graphics line (its model parameter 27).
    static constexpr int FirstLine = 1;
    static constexpr int LineCount = 1200;
    static constexpr int LastLine = FirstLine + LineCount - 1;
    // The old one-line load reaches only the first 200 lines.
    static constexpr int BasicLineCount = 200;
    // A printed line: 576 dots (the model's parameter 55).
    static constexpr int PrintWidth = 72;
    // The lines of the block and one-command loads.
    static constexpr int ExtendedLineLength = 40;
    static constexpr int Line512Length = 64;

    // The block memory of two-dimensional barcodes: 256 blocks of at most
    // 64 bytes; an empty block was never loaded.
    static constexpr int BarcodeBlockCount = 256;
    static constexpr int BarcodeBlockSize = 64;

    std::vector<std::string> Extended = std::vector<std::string>(LineCount);
    std::vector<std::string> Buffer512 = std::vector<std::string>(LineCount);
    std::vector<std::string> BarcodeBlocks = std::vector<std::string>(BarcodeBlockCount);
    SimPrintRecord Printed;

    // The line of that number; empty outside the buffer or before a load.
    static const std::string& Line(const std::vector<std::string>& Buffer, int Number);
};

// The graphics methods of the model, working on a memory of their own,
// which the caller may keep to read it back.
// The barcode methods, the raster line, the feed and the cut are part of it.
std::shared_ptr<SimGraphicsMemory> InstallGraphicsMemory(SimDriver& sim);

// The line, barcode, feed and cut methods on that memory (SimBarcode.cpp).
void InstallBarcodes(SimDriver& sim, const std::shared_ptr<SimGraphicsMemory>& memory);
// The bytes a QR symbol of that version (1..40) and correction level
// (0..3: L, M, Q, H) holds in byte mode; 0 outside those.
int QRCapacity(int Version, int Level);

// A BMP picture as printer lines: uncompressed, 1, 4, 8, 24 or 32 bits a
// pixel, at most MaxLines rows, no wider than the print width, each row
// packed into bytes (dark pixels print), centred on the print width when
// asked. A missing file or anything else leaves Lines empty and says why
// in Error.
struct SimPicture {
    std::vector<std::string> Lines;
    std::string Error;
};
SimPicture ReadPictureLines(const std::string& FileName, int MaxLines, bool Center);

} // namespace kelvo
