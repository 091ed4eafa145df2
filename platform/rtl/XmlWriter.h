#pragma once
// Writing small XML documents (the add-in's description, the driver's
// output packages) without a DOM library: elements with attributes in the
// order they are given, nested elements, automatic indentation. Plain C++.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

class XmlElement {
public:
    explicit XmlElement(std::string name) : FName(std::move(name)) {}

    // Appends an attribute; the value is any UTF-8 text.
    XmlElement& Attr(std::string name, std::string value);
    XmlElement& Attr(std::string name, bool value) { return Attr(std::move(name), std::string(value ? "true" : "false")); }
    XmlElement& Attr(std::string name, int value) { return Attr(std::move(name), std::to_string(value)); }
    XmlElement& Attr(std::string name, const char* value) { return Attr(std::move(name), std::string(value)); }
    // Appends a child element and returns it.
    XmlElement& Add(std::string name);

    const std::string& Name() const { return FName; }
    const std::vector<std::pair<std::string, std::string>>& Attributes() const { return FAttributes; }
    const std::vector<std::unique_ptr<XmlElement>>& Children() const { return FChildren; }

private:
    std::string FName;
    std::vector<std::pair<std::string, std::string>> FAttributes;
    std::vector<std::unique_ptr<XmlElement>> FChildren;
};

// The document: the declaration (version 1.0, UTF-8), then the root, each
// element on a line of its own indented by two blanks per level; lines end
// with LF.
std::string XmlDocumentText(const XmlElement& root);

// A text as an attribute value or character data: & < > " ' as entities,
// tab, LF and CR as character references (so attribute values keep them).
// Whatever XML 1.0 cannot hold at all (the other control characters,
// U+FFFE, U+FFFF, surrogates) and bytes that are not UTF-8 become U+FFFD,
// so the document always parses.
std::string XmlEscape(std::string_view text);

} // namespace rtl
