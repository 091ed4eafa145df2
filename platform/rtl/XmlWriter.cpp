#include "platform/rtl/XmlWriter.h"

namespace rtl {

XmlElement& XmlElement::Attr(std::string name, std::string value)
{
    FAttributes.emplace_back(std::move(name), std::move(value));
    return *this;
}

XmlElement& XmlElement::Add(std::string name)
{
    FChildren.push_back(std::make_unique<XmlElement>(std::move(name)));
    return *FChildren.back();
}

std::string XmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\xEF\xBF\xBD";
            else
                out += c;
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
