/*
 * Shows the register's factory serial number, or lets the user enter one while the register
 * reports none. FormShow reads the serial and locks the edit when there is one; Next reads it
 * again and calls WriteSerial if it is still missing. Input is narrowed twice: the key filter and
 * the textEdited handler drop unwanted characters, and ExtractSerial picks the serial out of a
 * scanned list. Each method that talks to the register disconnects before it returns or passes an
 * error on.
 */
#include "wizard/fmuEnterSerial.h"

#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Codes 1 to 32 count, so tabs and line breaks separate items just as spaces do.
bool IsBlank(QChar C)
{
    return C.unicode() >= 1 && C.unicode() <= 32;
}

// The edit keeps only the characters it takes, also from a paste or drop.
QString SerialCharsOnly(const QString& Text)
{
    QString result;
    for (QChar c : Text)
        if (IsSerialChar(c))
            result += c;
    return result;
}

} // namespace

// The text 4606;"AB;1" 0012 gives three items: 4606, then AB;1 because quotes protect the
// semicolon, then 0012 because a blank is enough to separate. Two delimiters in a row give an
// empty item between them, so later items keep their positions.
QStringList SplitDelimited(const QString& Value)
{
    constexpr QChar Delimiter = u';';
    constexpr QChar Quote = u'"';
    QStringList items;
    qsizetype p = 0;
    const qsizetype n = Value.size();
    const auto skipBlanks = [&] {
        while (p < n && IsBlank(Value[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString item;
        if (Value[p] == Quote) {
            ++p;
            while (p < n) {
                if (Value[p] == Quote) {
                    // A doubled quote is looked for before the closing one, otherwise the item
                    // would end at its first inner quote.
                    if (p + 1 < n && Value[p + 1] == Quote) {
                        item += Quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += Value[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && !IsBlank(Value[p]) && Value[p] != Delimiter && Value[p].unicode() != 0)
                ++p;
            item = Value.mid(start, p - start);
        }
        items << item;
        skipBlanks();
        if (p < n && Value[p] == Delimiter) {
            // A delimiter as the very last character still announces an item: "A;" gives "A" and
            // an empty text. The loop would end without adding it.
            if (p + 1 == n)
                items << QString();
            ++p;
            skipBlanks();
        }
    }
    return items;
}

// "A;B;000123" gives "000123"; a plain "000123" is a single item and comes back whole, as does a
// text of two items.
QString ExtractSerial(const QString& Value)
{
    const QStringList items = SplitDelimited(Value);
    return items.size() > 2 ? items[2] : Value;
}

// An empty answer from the register therefore counts as no serial, just like "0000"; "0001" does
// not.
bool IsZeroSerial(const QString& S)
{
    for (QChar c : S)
        if (c != u'0')
            return false;
    return true;
}

// The semicolon is let in so that a whole scanned list fits through the edit before ExtractSerial
// takes it apart.
bool IsSerialChar(QChar C)
{
    const char16_t code = C.unicode();
    return code == u'-' || code == u';' || (code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'Z') ||
           (code >= 97 && code <= 255);
}

TfmEnterSerial::TfmEnterSerial()
{
    setWindowTitle(QStringLiteral("Введите заводской номер"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    layout->setSpacing(15);
    edtSerial = vcl::NewEdit(this, "edtSerial", {.MaxLength = 20});
    edtSerial->setFixedWidth(250);
    edtSerial->installEventFilter(this);
    // textEdited reports changes made by the user and not those made by setText, so the correction
    // below does not call this handler again.
    connect(edtSerial, &QLineEdit::textEdited, this, [this](const QString& Text) {
        const QString kept = SerialCharsOnly(Text);
        if (kept != Text) {
            // The cursor moves back by the number of characters dropped: "12 34" pasted into an
            // empty edit leaves it at 5, and with the space gone it goes to 4.
            const int cursor = edtSerial->cursorPosition() - static_cast<int>(Text.size() - kept.size());
            edtSerial->setText(kept);
            edtSerial->setCursorPosition(std::max(cursor, 0));
        }
    });
    lblSerial = vcl::NewLabel(this, "lblSerial", QStringLiteral("Заводской номер:"), edtSerial);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(lblSerial);
    row->addWidget(edtSerial);
    row->addStretch(1);
    layout->addLayout(row);
    lblSerialEntered =
        vcl::NewLabel(this, "lblSerialEntered", QStringLiteral("Заводской номер уже введен. Нажмите \"Далее\""));
    lblSerialEntered->hide();
    layout->addWidget(lblSerialEntered);
    layout->addStretch(1);
}

void TfmEnterSerial::FormShow()
{
    QString serial;
    const bool entered = IsSerialEntered(serial);
    lblSerialEntered->setVisible(entered);
    edtSerial->setEnabled(!entered);
    QPalette palette = edtSerial->palette();
    // A locked edit takes the button colour as its background to look read-only. The default
    // palette set in the other case removes that override.
    palette.setColor(QPalette::Base, palette.color(entered ? QPalette::Button : QPalette::Base));
    edtSerial->setPalette(entered ? palette : QPalette());
    // The text is replaced only by a serial from the register, so what the user typed earlier
    // survives a return to this page.
    if (entered)
        edtSerial->setText(serial);
}

void TfmEnterSerial::Next()
{
    QString serial;
    // The register is asked again, since its state may have changed after the page was shown. An
    // error here leaves the method before the next page is chosen.
    if (!IsSerialEntered(serial))
        WriteSerial();
    TController& c = *Controller();
    c.NextPageClass = c.N7Mode ? PageClass::TfmKKTParamsN7 : PageClass::TfmSelectClientType;
}

// Serial receives the register's text even when the result is false.
bool TfmEnterSerial::IsSerialEntered(QString& Serial)
{
    TKelvo& d = RequireDriver();
    try {
        CheckDriverResult(d.ReadSerialNumber());
        Serial = d.SerialNumber();
    } catch (...) {
        d.Disconnect();
        throw;
    }
    d.Disconnect();
    return !IsZeroSerial(Serial);
}

void TfmEnterSerial::WriteSerial()
{
    if (edtSerial->text().isEmpty())
        return;
    const QString serial = ExtractSerial(edtSerial->text());
    TKelvo& d = RequireDriver();
    try {
        // Read once more right before writing, so that a serial already present is reported and
        // not overwritten.
        CheckDriverResult(d.ReadSerialNumber());
        const QString current = d.SerialNumber();
        if (IsZeroSerial(current)) {
            // The assignment only fills the driver's property; SetSerialNumber is the call that
            // sends it to the register.
            d.setSerialNumber(serial);
            CheckDriverResult(d.SetSerialNumber());
            vcl::Dialogs().Information(QStringLiteral("Заводской номер успешно введен!\nПерезагрузите устройство"));
        } else {
            // The serial the register reported just now.
            vcl::Dialogs().Error(QStringLiteral("Заводской номер уже введен!\n") + current,
                                 QStringLiteral("Внимание"));
        }
    } catch (...) {
        d.Disconnect();
        throw;
    }
    d.Disconnect();
}

bool TfmEnterSerial::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == edtSerial && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // Enter reduces a scanned list to its serial in place, with the cursor at the end, and the
        // key goes no further.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            edtSerial->setText(ExtractSerial(edtSerial->text()));
            edtSerial->deselect();
            edtSerial->end(false);
            return true;
        }
        // Backspace and Tab pass; a paste is filtered when it arrives.
        const QString text = key->text();
        // Keys without text, such as the arrows, must pass or the edit could not be navigated.
        const bool passes = text.isEmpty() || text == QStringLiteral("\b") || text == QStringLiteral("\t") ||
                            key->matches(QKeySequence::Paste) || (text.size() == 1 && IsSerialChar(text[0]));
        if (!passes)
            return true;
    }
    return TParamPage::eventFilter(Watched, Event);
}
