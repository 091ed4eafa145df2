/*
 * Keeps the text of a line edit within the shape of an IPv4 address. One validator judges typed
 * text, text given to setText and completeness, so they agree on what an address is. The octets
 * are not stored apart: Octet and SetOctet split and rebuild the text.
 */
#include "wizard/IPAddressEdit.h"

#include <QStringList>
#include <QValidator>

#include <algorithm>

namespace {

constexpr int OctetCount = 4;

class TIPv4Validator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& Input, int&) const override
    {
        const QStringList parts = Input.split(QLatin1Char('.'));
        if (parts.size() > OctetCount)
            return Invalid;
        // Too few parts or an empty part is a start that typing may still finish: "10.0." splits
        // into 10, 0 and an empty part and stays Intermediate, while "10.256" is Invalid at once.
        bool complete = parts.size() == OctetCount;
        for (const QString& part : parts) {
            if (part.size() > 3)
                return Invalid;
            // After this test a part holds at most three ASCII digits, so toInt below cannot fail
            // or overflow.
            for (QChar c : part)
                if (c < u'0' || c > u'9')
                    return Invalid;
            if (part.isEmpty())
                complete = false;
            else if (part.toInt() > 255)
                return Invalid;
        }
        return complete ? Acceptable : Intermediate;
    }
};

} // namespace

TIPAddressEdit::TIPAddressEdit(QWidget* Parent) : QLineEdit(Parent)
{
    setValidator(new TIPv4Validator(this));
    setMaxLength(15);
}

int TIPAddressEdit::Octet(int Index) const
{
    const QStringList parts = text().split(QLatin1Char('.'));
    if (Index < 0 || Index >= parts.size())
        return 0;
    return parts[Index].toInt();
}

void TIPAddressEdit::SetOctet(int Index, int Value)
{
    if (Index < 0 || Index >= OctetCount)
        return;
    QStringList parts;
    for (int i = 0; i < OctetCount; ++i)
        parts << QString::number(i == Index ? std::clamp(Value, 0, 255) : Octet(i));
    QLineEdit::setText(parts.join(QLatin1Char('.')));
}

void TIPAddressEdit::setText(const QString& Text)
{
    QString candidate = Text.trimmed();
    // The loopback's name stands for its address.
    if (candidate.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        candidate = QStringLiteral("127.0.0.1");
    int pos = 0;
    if (validator()->validate(candidate, pos) != QValidator::Acceptable)
        candidate = QStringLiteral("0.0.0.0");
    QLineEdit::setText(candidate);
}

bool TIPAddressEdit::IsComplete() const
{
    QString copy = text();
    int pos = 0;
    return validator()->validate(copy, pos) == QValidator::Acceptable;
}
