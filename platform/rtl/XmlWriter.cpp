/*
 * Builds a tree of elements and writes it out as indented text. Add hands back the new child and
 * Attr the same element, so calls can be chained. XmlDocumentText puts the declaration first and
 * lets WriteElement descend from the root; attribute values pass through XmlEscape, while names
 * are written as they are.
 */
#include "platform/rtl/XmlWriter.h"

#include "platform/rtl/CodePage.h"

namespace rtl {

XmlElement& XmlElement::Attr(std::string name, std::string value)
{
    FAttributes.emplace_back(std::move(name), std::move(value));
    return *this;
}

XmlElement& XmlElement::Add(std::string name)
{
    // Children sit behind unique_ptr, so a reference from an earlier Add stays valid when the
    // vector grows.
    FChildren.push_back(std::make_unique<XmlElement>(std::move(name)));
    return *FChildren.back();
}

namespace {

// The characters XML 1.0 lets a document hold.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

std::string XmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // NextUtf8 must move i forward, since the loop has no step of its own.
        const char32_t c = NextUtf8(text, i);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: AppendUtf8(out, IsXmlChar(c) ? c : 0xFFFD);
        }
    }
    return out;
}

namespace {

void WriteElement(std::string& out, const XmlElement& e, int level)
{
    out.append(static_cast<size_t>(level) * 2, ' ');
    out += '<';
    out += e.Name();
    for (const auto& [name, value] : e.Attributes()) {
        out += ' ';
        out += name;
        out += "=\"";
        out += XmlEscape(value);
        out += '"';
    }
    if (e.Children().empty()) {
        // Without children the tag closes itself, and no end tag may follow.
        out += "/>\n";
        return;
    }
    out += ">\n";
    for (const auto& child : e.Children())
        WriteElement(out, *child, level + 1);
    out.append(static_cast<size_t>(level) * 2, ' ');
    out += "</";
    out += e.Name();
    out += ">\n";
}

} // namespace

std::string XmlDocumentText(const XmlElement& root)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    WriteElement(out, root, 0);
    return out;
}

} // namespace rtl
