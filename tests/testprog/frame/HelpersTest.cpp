/*
 * Checks four small helpers against fixed tables and temporary files: the baud rate lookup, the
 * bit test, the whole-file read and the program's own file name. The tests share no state and can
 * run in any order.
 */
#include "testprog/frame/ComPort.h"
#include "testprog/frame/FileUtils.h"
#include "testprog/frame/untTypes.h"
#include "testprog/frame/untVInfo.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ComPort, BaudRateCodes)
{
    const int rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    for (int code = 0; code < 10; ++code) EXPECT_EQ(IntToBaudRate(code), rates[code]) << code;
    // A code outside 0 to 9 gives 4800, the rate of code 1, even at both ends of the int range.
    for (int code : {10, -1, 100, INT32_MIN, INT32_MAX}) EXPECT_EQ(IntToBaudRate(code), 4800) << code;
}

TEST(untTypes, TestBitCountsBitsModulo32)
{
    struct Case { int value, bit; bool set; };
    // Bit 33 is bit 1, so value 2 has it set; bit -1 is bit 31, the only one set in INT32_MIN.
    for (Case c : {Case{5, 2, true}, Case{5, 1, false}, Case{1, 32, true}, Case{2, 33, true},
                   Case{INT32_MIN, 31, true}, Case{INT32_MIN, -1, true}, Case{1, 0, true}, Case{0, 64, false}})
        EXPECT_EQ(untTypes::TestBit(c.value, c.bit), c.set) << c.value << " " << c.bit;
}

TEST(FileUtils, ReadsTheWholeFileOrRaises)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.bin";
    QByteArray all;
    // With each byte value present, a text conversion or a stop at the zero byte would show.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(all);
    }
    EXPECT_EQ(ReadFileData(path), all);
    const QString empty = dir.path() + "/empty";
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ReadFileData(empty), QByteArray());
    EXPECT_THROW(ReadFileData(dir.path() + "/missing"), EInOutError);
    try {
        ReadFileData(dir.path() + "/missing");
    } catch (const EInOutError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("missing")) << e.what();
    }
}

TEST(untVInfo, ModuleFileNameIsThisProgram)
{
    const QFileInfo self(GetModuleFileName());
    EXPECT_TRUE(self.isAbsolute());
    EXPECT_EQ(self.fileName(), "test_frame");
}
