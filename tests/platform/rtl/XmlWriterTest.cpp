#include "platform/rtl/XmlWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlWriter, AttributesInOrderChildrenIndented)
{
    rtl::XmlElement root("Root");
    root.Attr("b", "2").Attr("a", 1).Attr("on", true);
    rtl::XmlElement& group = root.Add("Group");
    group.Add("Item").Attr("Name", "x");
    root.Add("Empty");
    EXPECT_EQ(rtl::XmlDocumentText(root),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Root b=\"2\" a=\"1\" on=\"true\">\n"
              "  <Group>\n"
              "    <Item Name=\"x\"/>\n"
              "  </Group>\n"
              "  <Empty/>\n"
              "</Root>\n");
}

TEST(XmlWriter, ValuesAreDataNotMarkup)
{
    EXPECT_EQ(rtl::XmlEscape("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;");
    // Line breaks survive attribute normalisation; other control characters
    // cannot be held by XML 1.0 at all.
    EXPECT_EQ(rtl::XmlEscape("1\t2\r\n3\x01"), "1&#9;2&#13;&#10;3\xEF\xBF\xBD");
    EXPECT_EQ(rtl::XmlEscape("ОФД"), "ОФД");
    rtl::XmlElement e("E");
    e.Attr("v", "\"/><x y=\"");
    EXPECT_EQ(rtl::XmlDocumentText(e), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E v=\"&quot;/&gt;&lt;x y=&quot;\"/>\n");
}

TEST(XmlWriter, WhatXmlCannotHoldBecomesTheReplacementCharacter)
{
    struct Case { const char* text; const char* escaped; };
    const Case cases[] = {
        {"a\xEF\xBF\xBE" "b", "a\xEF\xBF\xBD" "b"}, // U+FFFE
        {"\xEF\xBF\xBF", "\xEF\xBF\xBD"},            // U+FFFF
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},            // U+FFFD itself is a character
        {"\xED\xA0\x80", "\xEF\xBF\xBD"},            // an encoded surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},    // an overlong '/'
        {"x\xFFy", "x\xEF\xBF\xBDy"},                 // no UTF-8 byte at all
        {"\xD0", "\xEF\xBF\xBD"},                     // a cut sequence
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD"},        // past U+10FFFF
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},   // U+1F600 stays
        {"\x7F\xC2\x85", "\x7F\xC2\x85"},            // allowed by XML 1.0
    };
    for (const Case& c : cases) EXPECT_EQ(rtl::XmlEscape(c.text), c.escaped) << c.text;
    EXPECT_EQ(rtl::XmlEscape(std::string_view("a\0b", 3)), "a\xEF\xBF\xBD" "b");
}

} // namespace
