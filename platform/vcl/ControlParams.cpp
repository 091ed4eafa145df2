/*
 * Saves, restores and lists the control values below a widget by one shared walk. Walk builds the
 * dotted name of each control and hands both to a visitor, which picks the stored form by the
 * control's class. Since the three entry points share the walk, names and order agree between
 * them. The class tests in SaveValue, LoadValue and StoresValue must be kept in step: a class
 * added to one is needed in the others.
 */
#include "platform/vcl/ControlParams.h"

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Structural.h"
#include "platform/vcl/Tag.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVariant>

#include <functional>

namespace vcl {

namespace {
constexpr const char* NeverStoredProperty = "kelvoNeverStored";
}

void SetNeverStored(QWidget* Control, bool Value)
{
    Control->setProperty(NeverStoredProperty, Value);
}

bool IsNeverStored(const QWidget* Control)
{
    if (Control->property(NeverStoredProperty).toBool())
        return true;
    // A masked edit holds a secret, whoever made it.
    const auto* edit = qobject_cast<const QLineEdit*>(Control);
    // NoEcho and PasswordEchoOnEdit count as masked too, not just Password.
    return edit && edit->echoMode() != QLineEdit::Normal;
}

void SetSecret(QLineEdit* Edit)
{
    Edit->setEchoMode(QLineEdit::Password);
    // The mark outlasts the mask: if the echo mode is later set to Normal to show the text, the
    // field still stays out of the store.
    SetNeverStored(Edit);
}

} // namespace vcl

namespace {

// Controls whose children are Qt's own parts, never controls of the form.
bool IsLeafControl(const QWidget* w)
{
    // A spin box, for example, holds an inner QLineEdit; descending into it would store that edit
    // as a second value.
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractButton*>(w);
}

// Never cuts a surrogate pair in half.
QString Cut(const QString& text)
{
    if (text.size() <= vcl::kMaxStoredText) return text;
    qsizetype n = vcl::kMaxStoredText;
    // With the limit of 4096 the last unit kept is text[4095]; if that is the first half of a
    // pair, the cut moves back to 4095 units.
    if (text[n - 1].isHighSurrogate()) --n;
    return text.left(n);
}

// SaveValue cuts after this step, so the added CRs count toward the limit: "a", LF, "b" takes four
// characters, not three.
QString MemoText(const QString& plain)
{
    QString s = plain;
    return s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString PlainText(const QString& stored)
{
    QString s = stored;
    // The pairs go first; replacing single CRs first would turn one CR LF into two line breaks.
    // The second replacement takes a CR without its LF, such as one left when Cut ended between
    // the two.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void SaveValue(const QString& name, QWidget* w, vcl::TRegistry& reg)
{
    // QDateEdit and QTimeEdit derive from QDateTimeEdit, so this branch takes all three and stores
    // the full date and time. A control that fits no branch, such as a QDoubleSpinBox or a panel,
    // writes nothing.
    if (auto* dt = qobject_cast<QDateTimeEdit*>(w)) {
        reg.WriteDateTime(name, rtl::DateTimeFromQt(dt->dateTime()));
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        reg.WriteInteger(name, spin->value());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        reg.WriteInteger(name, combo->currentIndex());
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        reg.WriteInteger(name, check->isChecked() ? 1 : 0);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        reg.WriteInteger(name, radio->isChecked() ? 1 : 0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (!edit->isReadOnly()) reg.WriteString(name, Cut(edit->text()));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        if (!memo->isReadOnly()) reg.WriteString(name, Cut(MemoText(memo->toPlainText())));
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (!rich->isReadOnly()) reg.WriteString(name, Cut(MemoText(rich->toPlainText())));
    }
}

void LoadValue(const QString& name, QWidget* w, vcl::TRegistry& reg)
{
    if (!reg.ValueExists(name)) return;
    if (auto* dt = qobject_cast<QDateTimeEdit*>(w)) {
        const QDateTime value = rtl::DateTimeToQt(reg.ReadDateTime(name));
        // The date and the time editors keep their fixed other half.
        if (qobject_cast<QTimeEdit*>(w))
            dt->setTime(value.time());
        else if (qobject_cast<QDateEdit*>(w))
            dt->setDate(value.date());
        else
            dt->setDateTime(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        // setValue bounds the number to the spin box's range, so the range has to be set before
        // loading: 500 with a maximum of 100 becomes 100.
        spin->setValue(reg.ReadInteger(name));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        int index = reg.ReadInteger(name);
        // An index outside the present list, say 5 when three items are left, selects the first
        // item; so does a stored -1.
        if (index < 0 || index >= combo->count()) index = 0;
        combo->setCurrentIndex(index);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(reg.ReadInteger(name) != 0);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        // Qt does not let setChecked(false) clear the checked button of an exclusive group; it
        // goes off when the button stored as 1 is loaded.
        radio->setChecked(reg.ReadInteger(name) != 0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->isReadOnly()) return;
        const QString text = reg.ReadString(name);
        // Setting equal text again would still move the cursor and drop the undo history.
        if (edit->text() != text) edit->setText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        if (memo->isReadOnly()) return;
        // Converted before the comparison, because toPlainText separates lines with LF alone.
        const QString text = PlainText(reg.ReadString(name));
        if (memo->toPlainText() != text) memo->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (rich->isReadOnly()) return;
        const QString text = PlainText(reg.ReadString(name));
        if (rich->toPlainText() != text) rich->setPlainText(text);
    }
}

// Stored as a value: one of the control classes, and not a read-only text.
bool StoresValue(const QWidget* w)
{
    if (qobject_cast<const QDateTimeEdit*>(w) || qobject_cast<const QSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w)
        || qobject_cast<const QRadioButton*>(w))
        return true;
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return !memo->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        return !rich->isReadOnly();
    return false;
}

using Visitor = std::function<void(const QString& name, QWidget* control)>;

// Visits the controls depth first, the contents of a container before the container itself. Under
// the prefix "fmMain", an edit "edName" inside a transparent panel is named "fmMain.edName"; were
// the panel not transparent, its own name would stand between the two.
void Walk(const QString& prefix, QWidget* control, const Visitor& visit)
{
    // A restored value's handler may add or remove widgets.
    QList<QPointer<QWidget>> children;
    // The list is fixed on entry, and a widget deleted during the walk turns null in it and is
    // passed over.
    for (QObject* child : control->children())
        if (auto* w = qobject_cast<QWidget*>(child)) children << w;
    for (const QPointer<QWidget>& w : children) {
        if (!w || w->isWindow() || vcl::Tag(w) == vcl::kSkipSettingsTag || vcl::IsNeverStored(w)) continue;
        const bool transparent = vcl::IsTransparentInPath(w);
        const QString name = transparent ? prefix : prefix + QLatin1Char('.') + w->objectName();
        if (!IsLeafControl(w)) Walk(name, w, visit);
        // A transparent widget has no name of its own; visiting it would use its parent's name.
        if (transparent) continue;
        visit(name, w);
    }
}

} // namespace

void SaveControlParams(const QString& Prefix, QWidget* Control, vcl::TRegistry& Registry)
{
    if (Control) Walk(Prefix, Control, [&](const QString& name, QWidget* w) { SaveValue(name, w, Registry); });
}

void LoadControlParams(const QString& Prefix, QWidget* Control, vcl::TRegistry& Registry)
{
    // If a read throws, the controls visited before it keep their restored values.
    if (Control) Walk(Prefix, Control, [&](const QString& name, QWidget* w) { LoadValue(name, w, Registry); });
}

namespace vcl {

QList<TStoredControl> StoredControls(const QString& Prefix, QWidget* Control)
{
    QList<TStoredControl> stored;
    if (Control)
        Walk(Prefix, Control, [&](const QString& name, QWidget* w) {
            // The walk also visits panels and other controls without a value, which SaveValue
            // passes over; they are left out here.
            if (StoresValue(w)) stored.append({name, w});
        });
    return stored;
}

} // namespace vcl
