/*
 * Checks a CRC-16 against its published check value and empty input.
 */
#include "foundation/Crc16.h"

#include <gtest/gtest.h>

TEST(Crc16, CcittFalseCheckValues)
{
    EXPECT_EQ(Crc16Msb("123456789", 0x1021, 0xFFFF), 0x29B1);
    EXPECT_EQ(Crc16Msb("", 0x1021, 0xFFFF), 0xFFFF);
}
