// The XML writer: whatever texts a host or a driver hands over, the
// document parses, and texts XML can hold come back as they were.

#include "fuzz/FuzzCheck.h"

#include "platform/rtl/XmlWriter.h"

#include <QString>
#include <QXmlStreamReader>

#include <string>
#include <vector>

namespace {

// Whether XML 1.0 holds the text as it is (valid UTF-8, allowed characters).
bool Holdable(const std::string& text)
{
    const QString s = QString::fromStdString(text);
    if (s.toStdString() != text) return false;
    for (qsizetype k = 0; k < s.size(); ++k) {
        const char16_t c = s[k].unicode();
        if (QChar::isHighSurrogate(c) && k + 1 < s.size() && QChar::isLowSurrogate(s[k + 1].unicode())) {
            ++k;
            continue;
        }
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input cut at zero bytes: attribute values, each on an element one
    // level deeper than the one before while the next byte is odd.
    std::vector<std::string> values;
    std::string current;
    for (size_t k = 0; k < size; ++k) {
        if (data[k] == 0) {
            values.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[k]);
        }
    }
    values.push_back(current);

    rtl::XmlElement root("Root");
    rtl::XmlElement* e = &root;
    for (size_t k = 0; k < values.size() && k < 64; ++k) {
        e->Attr("v" + std::to_string(k), values[k]);
        if (!values[k].empty() && (values[k][0] & 1)) e = &e->Add("Child");
    }
    const std::string text = rtl::XmlDocumentText(root);

    QXmlStreamReader reader(QByteArray::fromStdString(text));
    size_t next = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            FUZZ_CHECK(next < values.size());
            if (Holdable(values[next])) FUZZ_CHECK(a.value().toString().toStdString() == values[next]);
            ++next;
        }
    }
    if (reader.hasError()) std::fprintf(stderr, "%s\n", qPrintable(reader.errorString()));
    FUZZ_CHECK(!reader.hasError());
    FUZZ_CHECK(next == std::min<size_t>(values.size(), 64));
    return 0;
}
