#include "platform/rtl/RtlQt.h"

#include <gtest/gtest.h>

TEST(DateTimeToStr, ShortDateAndLongTimeWithoutZone)
{
    const TDateTime t = EncodeDateTime({2026, 3, 7, 9, 5, 4, 0});
    EXPECT_EQ(rtl::DateTimeToStr(t, QLocale(QLocale::Russian, QLocale::Russia)), "07.03.2026 09:05:04");
    const QString c = rtl::DateTimeToStr(t, QLocale::c());
    EXPECT_TRUE(c.endsWith("09:05:04")) << c.toStdString();
    EXPECT_FALSE(c.contains("UTC")) << c.toStdString();
}
