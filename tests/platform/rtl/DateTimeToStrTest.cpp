/*
 * Pins the text that date, time and fixed-decimal formatting give for a locale passed in by the
 * caller, so the expected strings do not depend on the locale of the machine running the tests.
 */
#include "platform/rtl/RtlQt.h"

#include <gtest/gtest.h>

TEST(DateTimeToStr, ShortDateAndLongTimeWithoutZone)
{
    const TDateTime t = EncodeDateTime({2026, 3, 7, 9, 5, 4, 0});
    EXPECT_EQ(rtl::DateTimeToStr(t, QLocale(QLocale::Russian, QLocale::Russia)), "07.03.2026 09:05:04");
    // The date half of the C locale is left open here; the checks cover the time at the end and
    // the absence of a zone name.
    const QString c = rtl::DateTimeToStr(t, QLocale::c());
    EXPECT_TRUE(c.endsWith("09:05:04")) << c.toStdString();
    EXPECT_FALSE(c.contains("UTC")) << c.toStdString();
}

TEST(DateTimeToStr, HalvesAndFixedDecimals)
{
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const TDateTime t = EncodeDateTime({2026, 3, 7, 9, 5, 4, 0});
    EXPECT_EQ(rtl::DateToStr(t, ru), "07.03.2026");
    EXPECT_EQ(rtl::TimeToStr(t, ru), "09:05:04");
    EXPECT_EQ(rtl::FormatFixed(12345.678, 2, ru), "12345,68");   // no group separator
    EXPECT_EQ(rtl::FormatFixed(3.05, 2, QLocale::c()), "3.05");
    EXPECT_EQ(rtl::FormatFixed(-0.5, 2, QLocale::c()), "-0.50");
}
