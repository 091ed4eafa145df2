// The handlers' strict parameter readers, in-process.

#include "addin1c/HostParams.h"
#include "tests/addin1c/TestHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using onec::V8Variant;

// Value-initialising clears the payload before the tag is set, so tags that carry no payload, such
// as vtEmpty, vtNull and vtBlob, can be passed on as they come from here.
V8Variant Typed(uint32_t type)
{
    V8Variant v{};
    v.vt = type;
    return v;
}

V8Variant I2(int16_t value)
{
    V8Variant v = Typed(onec::vtI2);
    v.Value.I2 = value;
    return v;
}

V8Variant UI4(uint32_t value)
{
    V8Variant v = Typed(onec::vtUI4);
    v.Value.UI4 = value;
    return v;
}

V8Variant Date(double days)
{
    V8Variant v = Typed(onec::vtDate);
    v.Value.R8 = days;
    return v;
}

TEST(HostParams, TextsTakeEveryValueThatHasAText)
{
    testhost::Memory memory;
    V8Variant text = testhost::WText(memory, u"Касса №1");
    EXPECT_EQ(hostparams::Text(text, "p"), "Касса №1");
    testhost::Clear(memory, text);
    // An 8-bit text is in the ANSI code page; both kinds end at a zero.
    char ansi[] = "\xCA\xE0\xF1\xF1\xE0\0x";
    V8Variant pstr = Typed(onec::vtPStr);
    // The length 7 spans five letters, the embedded zero and the x, so a reader that went by the
    // length alone would return seven characters. The wide case below does the same with length 4.
    pstr.Value.Str = {ansi, 7};
    EXPECT_EQ(hostparams::Text(pstr, "p"), "Касса");
    char16_t wide[] = u"12\0x";
    V8Variant pwstr = Typed(onec::vtPWStr);
    pwstr.Value.WStr = {wide, 4};
    EXPECT_EQ(hostparams::Text(pwstr, "p"), "12");
    EXPECT_EQ(hostparams::Int(pwstr, "p"), 12);
    EXPECT_EQ(hostparams::Text(testhost::Int(9600), "p"), "9600");
    EXPECT_EQ(hostparams::Text(I2(-2), "p"), "-2");
    // This value is above the signed 32-bit maximum of 2147483647; read through a signed member it
    // would come out as -294967296.
    EXPECT_EQ(hostparams::Text(UI4(4000000000u), "p"), "4000000000");
    EXPECT_EQ(hostparams::Text(testhost::Double(15.5), "p"), "15.5");
    EXPECT_EQ(hostparams::Text(testhost::Double(0.1), "p"), "0.1");
    EXPECT_EQ(hostparams::Text(testhost::Bool(false), "p"), "false");
    // The value counts days from 1899-12-30: 46000 days lead to 2025-12-09 and the remaining 0.5
    // is noon.
    EXPECT_EQ(hostparams::Text(Date(46000.5), "p"), "2025-12-09T12:00:00");
    EXPECT_EQ(hostparams::Text(Typed(onec::vtEmpty), "p"), "");
    EXPECT_EQ(hostparams::Text(Typed(onec::vtNull), "p"), "");
    EXPECT_THROW(hostparams::Text(Typed(onec::vtBlob), "p"), std::exception);
    // 1.0 / 0.0 is infinity, a double that has no decimal text, so the reader has to throw.
    EXPECT_THROW(hostparams::Text(testhost::Double(1.0 / 0.0), "p"), std::exception);
}

TEST(HostParams, NumbersAreNumbersOrTheCallFails)
{
    testhost::Memory memory;
    V8Variant twelve = testhost::WText(memory, u" 12 ");
    V8Variant letters = testhost::WText(memory, u"12a");
    V8Variant comma = testhost::WText(memory, u"2,5");
    EXPECT_EQ(hostparams::Int(twelve, "p"), 12);
    EXPECT_EQ(hostparams::Int(testhost::Double(30000), "p"), 30000);
    EXPECT_EQ(hostparams::Int64(testhost::Double(5e9), "p"), 5000000000);
    EXPECT_DOUBLE_EQ(hostparams::Double(comma, "p"), 2.5);
    EXPECT_DOUBLE_EQ(hostparams::Double(I2(-3), "p"), -3);
    try {
        // The reader must throw here, because reaching FAIL() ends the test. The message has to
        // carry both the parameter name given by the caller and the refused text in quotes.
        hostparams::Int(letters, "Timeout");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Параметр Timeout: не целое число: \"12a\"");
    }
    EXPECT_THROW(hostparams::Int(testhost::Double(1.5), "p"), std::exception);
    EXPECT_THROW(hostparams::Int(UI4(4000000000u), "p"), std::exception);
    // An empty variant is an empty text to Text but no number to Int, so a parameter left out does
    // not turn into 0.
    EXPECT_THROW(hostparams::Int(Typed(onec::vtEmpty), "p"), std::exception);
    EXPECT_THROW(hostparams::Double(letters, "p"), std::exception);
    EXPECT_THROW(hostparams::Double(testhost::Bool(true), "p"), std::exception);
    // The list holds pointers so that Clear gets the original variants and not copies of them.
    for (V8Variant* v : {&twelve, &letters, &comma})
        testhost::Clear(memory, *v);
}

TEST(HostParams, BooleansFromBooleansNumbersAndWords)
{
    testhost::Memory memory;
    V8Variant yes = testhost::WText(memory, u"TRUE");
    V8Variant zero = testhost::WText(memory, u"0");
    V8Variant word = testhost::WText(memory, u"да");
    EXPECT_TRUE(hostparams::Bool(testhost::Bool(true), "p"));
    EXPECT_TRUE(hostparams::Bool(testhost::Int(5), "p"));
    EXPECT_FALSE(hostparams::Bool(testhost::Double(0), "p"));
    EXPECT_TRUE(hostparams::Bool(yes, "p"));
    EXPECT_FALSE(hostparams::Bool(zero, "p"));
    EXPECT_THROW(hostparams::Bool(word, "p"), std::exception);
    EXPECT_THROW(hostparams::Bool(Typed(onec::vtEmpty), "p"), std::exception);
    // A host that stores true with every bit set.
    V8Variant allBits = Typed(onec::vtBool);
    // The byte is written through UI1 because a C++ bool cannot validly hold 0xFF. The readers
    // must therefore test the byte for nonzero and not compare it with 1.
    allBits.Value.UI1 = 0xFF;
    EXPECT_TRUE(hostparams::Bool(allBits, "p"));
    EXPECT_EQ(hostparams::Text(allBits, "p"), "true");
    for (V8Variant* v : {&yes, &zero, &word})
        testhost::Clear(memory, *v);
}

} // namespace
