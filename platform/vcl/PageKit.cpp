/*
 * Builds the controls of a page, lays them out and gives them behaviour Qt lacks by default. The
 * New... functions create a named child of the given parent and apply its options; the Add...
 * functions and the column classes then place such controls in layouts. Options needed later, such
 * as allowed characters or list widths, are kept as dynamic properties on the control, where one
 * shared event filter reads them. The scroll box filters events of its own content, so that the
 * wheel scrolls the page instead of changing a value by accident.
 */
#include "platform/vcl/PageKit.h"

#include "platform/vcl/Structural.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QTimeEdit>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QVariant>
#include <QWheelEvent>

#include <algorithm>
#include <string>

namespace vcl {

namespace {

// These properties link the functions that set an option to the filter code that reads it, so both
// sides must use the same constant.
constexpr const char* AllowedCharsProperty = "kelvoAllowedChars";
constexpr const char* NarrowLengthProperty = "kelvoNarrowLength";
constexpr const char* DropDownWidthProperty = "kelvoDropDownWidth";
// Set on a control whose wheel a scroll box watches.
constexpr const char* WheelWatchedProperty = "kelvoWheelWatched";
// The drop-down is this much wider than its widest item.
constexpr int DropDownMargin = 10;

// Decides by the text the key would type. Backspace and Tab carry text too, so they are let
// through by name; a text of several characters is refused.
bool KeyAllowed(const QKeyEvent* key, const QString& allowed)
{
    // Delete is an editing key, though X11 gives it the text "\x7f".
    if (key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    if (text.isEmpty())
        return true; // arrows, Home, End and the other editing keys
    if (text.size() != 1)
        return false;
    const QChar ch = text.front();
    return ch == u'\b' || ch == u'\t' || allowed.contains(ch);
}

// The drop-down list is as wide as its widest item and a margin.
void FitDropDown(QComboBox* combo)
{
    // An unset property reads as 0, which means that the width is measured from the items.
    const int fixed = combo->property(DropDownWidthProperty).toInt();
    if (fixed > 0) {
        combo->view()->setMinimumWidth(fixed);
        return;
    }
    int widest = 0;
    const QFontMetrics metrics = combo->fontMetrics();
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // With a widest item of 120 pixels the list gets a minimum width of 130. Calling view() is
    // what builds the drop-down, so this waits for the Polish event.
    combo->view()->setMinimumWidth(widest + DropDownMargin);
}

// A narrow list's size work waits until it is first shown: setting the
// size policy builds the drop-down, which would make every page slow to
// create.
void PolishNarrow(QComboBox* combo)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FitDropDown(combo);
    QAbstractItemModel* model = combo->model();
    // The combo is the context of these connections, so they end with it and the captured pointer
    // is not used afterwards. Each change of the items measures the whole list again.
    const auto refit = [combo] { FitDropDown(combo); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, refit);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, refit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, combo, refit);
}

// The one event filter of the kit's controls.
class TKitFilter : public QObject {
public:
    // Returning true swallows a refused key before the control sees it. Other events, Polish
    // included, go on to the control.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QVariant allowed = watched->property(AllowedCharsProperty);
            if (allowed.isValid() && !KeyAllowed(static_cast<QKeyEvent*>(event), allowed.toString()))
                return true;
        } else if (event->type() == QEvent::Polish) {
            // Polish comes before the first show, which makes it the moment for the size work that
            // NewCombo put off.
            if (auto* combo = qobject_cast<QComboBox*>(watched)) {
                if (combo->property(NarrowLengthProperty).toInt() > 0)
                    PolishNarrow(combo);
                else
                    FitDropDown(combo);
                // The work is needed once. A further Polish event would otherwise connect the
                // model's signals a second time.
                combo->removeEventFilter(this);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Gives the shared filter, made on first use. The application becomes its parent as soon as there
// is one and deletes it at the end; the QPointer then turns null, so a later call makes a new
// filter instead of using a dead one.
TKitFilter* KitFilter()
{
    static QPointer<TKitFilter> filter;
    if (!filter)
        filter = new TKitFilter;
    if (!filter->parent() && QCoreApplication::instance())
        filter->setParent(QCoreApplication::instance());
    return filter;
}

// Returns the widget with its own type, so a creation and its naming fit in one expression.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The label becomes a sibling of the field, so the field should have its parent by now. As the
// label's buddy, the field gets the focus when the caption's mnemonic is pressed. A null labelName
// leaves the label unnamed.
QLabel* BuddyLabel(const QString& caption, QWidget* field, const char* labelName)
{
    auto* label = new QLabel(caption, field->parentWidget());
    if (labelName)
        label->setObjectName(QString::fromLatin1(labelName));
    label->setBuddy(field);
    return label;
}

} // namespace

// An empty Allowed lifts the restriction and takes the filter off. Setting a new list on a control
// that has one is fine: Qt does not install the same filter twice, and KeyAllowed gets the latest
// property value.
void SetAllowedChars(QWidget* Control, const QString& Allowed)
{
    if (Allowed.isEmpty()) {
        Control->setProperty(AllowedCharsProperty, QVariant());
        Control->removeEventFilter(KitFilter());
        return;
    }
    Control->setProperty(AllowedCharsProperty, Allowed);
    Control->installEventFilter(KitFilter());
}

// Gives an empty string for a control without a restriction.
QString AllowedChars(const QWidget* Control)
{
    return Control->property(AllowedCharsProperty).toString();
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Caption, QWidget* Buddy)
{
    auto* label = Named(new QLabel(Caption, Parent), Name);
    if (Buddy)
        label->setBuddy(Buddy);
    return label;
}

QLabel* NewTitleLabel(QWidget* Parent, const char* Name, const QString& Caption)
{
    QLabel* label = NewLabel(Parent, Name, Caption);
    // Changes a copy of the label's own font, so its family and size stay as they were.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLineEdit* NewResultEdit(QWidget* Parent, const char* Name, const QString& ToolTip)
{
    return NewEdit(Parent, Name, {.ReadOnly = true, .NeverStored = true, .ToolTip = ToolTip});
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const QString& Caption)
{
    return Named(new QPushButton(Caption, Parent), Name);
}

// Options left at zero, false or empty keep Qt's defaults. MaxLength is applied after the text is
// in place, so a longer initial text is cut to it.
QLineEdit* NewEdit(QWidget* Parent, const char* Name, const TEditOptions& Options)
{
    auto* edit = Named(new QLineEdit(Options.Text, Parent), Name);
    if (Options.MaxLength > 0)
        edit->setMaxLength(Options.MaxLength);
    if (!Options.Allowed.isEmpty())
        SetAllowedChars(edit, Options.Allowed);
    if (Options.ReadOnly)
        edit->setReadOnly(true);
    if (Options.NeverStored)
        SetNeverStored(edit);
    if (Options.Secret)
        SetSecret(edit);
    if (!Options.ToolTip.isEmpty())
        edit->setToolTip(Options.ToolTip);
    return edit;
}

QSpinBox* NewSpin(QWidget* Parent, const char* Name, const TSpinOptions& Options)
{
    auto* spin = Named(new QSpinBox(Parent), Name);
    // The range must come before the value: a new spin box accepts 0 to 99, so a value of 500
    // would be cut to 99 if it were set first.
    spin->setRange(Options.Min, Options.Max);
    spin->setValue(Options.Value);
    if (Options.ReadOnly)
        spin->setReadOnly(true);
    if (Options.NeverStored)
        SetNeverStored(spin);
    return spin;
}

// Stores the width options as properties and leaves the costly part to the filter at the first
// Polish event. A combo with neither option gets no filter and keeps Qt's own drop-down width.
QComboBox* NewCombo(QWidget* Parent, const char* Name, const TComboOptions& Options)
{
    auto* combo = Named(new QComboBox(Parent), Name);
    combo->addItems(Options.Items);
    if (Options.DropDownWidth > 0)
        combo->setProperty(DropDownWidthProperty, Options.DropDownWidth);
    if (Options.NarrowLength > 0) {
        combo->setProperty(NarrowLengthProperty, Options.NarrowLength);
        // Cheap before the policy is set, and it keeps a minimum size asked
        // for before the first show (a hidden page's) off the items' widths.
        combo->setMinimumContentsLength(Options.NarrowLength);
    }
    if (Options.NarrowLength > 0 || Options.DropDownWidth > 0)
        combo->installEventFilter(KitFilter());
    if (Options.NeverStored)
        SetNeverStored(combo);
    return combo;
}

namespace {

// A check box whose caption wraps: the indicator, then the text in as many
// lines as the width given needs.
class TWrappingCheckBox : public QCheckBox {
public:
    TWrappingCheckBox(const QString& Caption, QWidget* Parent) : QCheckBox(Caption, Parent)
    {
        // Tells layouts that the height depends on the width; they then ask heightForWidth and
        // give room for the wrapped lines.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override
    {
        // About a line of a book; wider only when the layout gives more.
        const int width = std::min(fontMetrics().horizontalAdvance(text()), fontMetrics().averageCharWidth() * 80);
        return {IndicatorWidth() + width, heightForWidth(IndicatorWidth() + width)};
    }
    QSize minimumSizeHint() const override
    {
        // Lets the layout narrow the box to about 20 characters of text, with the height that this
        // width needs.
        const int width = IndicatorWidth() + fontMetrics().averageCharWidth() * 20;
        return {width, heightForWidth(width)};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override
    {
        // Measures the caption in a rectangle of practically unlimited height, with the same wrap
        // and mnemonic flags that paintEvent draws with; if the two differed, lines could be cut
        // off. The width is kept at 1 or more for boxes narrower than the indicator.
        const QRect text = fontMetrics().boundingRect(QRect(0, 0, std::max(1, Width - IndicatorWidth()), 1 << 20),
                                                      Qt::TextWordWrap | Qt::TextShowMnemonic, this->text());
        // A caption of one line still gets at least the height of a plain check box, so the
        // indicator fits.
        return std::max(text.height() + 2, QCheckBox::sizeHint().height());
    }

protected:
    // The style draws the indicator from an option without text, and the caption is then drawn
    // separately with word wrap, in the space right of the indicator.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_CheckBox, option);
        const QRect text = rect().adjusted(IndicatorWidth(), 0, 0, 0);
        style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                              option.palette, isEnabled(), this->text(), QPalette::WindowText);
    }
    // Makes the whole rectangle clickable, so a click on any line of the wrapped caption toggles
    // the box.
    bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }

private:
    // The space before the caption: the indicator and the style's gap after it. Sizing and
    // painting both use it, which keeps the measured and the drawn text width equal.
    int IndicatorWidth() const
    {
        return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
               style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    }
};

} // namespace

QCheckBox* NewCheck(QWidget* Parent, const char* Name, const QString& Caption, const TCheckOptions& Options)
{
    auto* check = Named(Options.WordWrap ? new TWrappingCheckBox(Caption, Parent) : new QCheckBox(Caption, Parent), Name);
    check->setChecked(Options.Checked);
    if (Options.NeverStored)
        SetNeverStored(check);
    return check;
}

QRadioButton* NewRadio(QWidget* Parent, const char* Name, const QString& Caption, const TCheckOptions& Options)
{
    auto* radio = Named(new QRadioButton(Caption, Parent), Name);
    radio->setChecked(Options.Checked);
    if (Options.NeverStored)
        SetNeverStored(radio);
    return radio;
}

namespace {

constexpr QChar GroupSeparator(0x1D);

// A memo that shows the group separator, a control character, as the visible GroupSeparatorText,
// whether it is typed or pasted.
class TGroupSeparatorMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Ctrl+] is the usual way to type this character. The key itself is tested as well as the
        // text, so the shortcut works even when the event's text is something else.
        const bool ctrlBracket =
            event->key() == Qt::Key_BracketRight && (event->modifiers() & Qt::ControlModifier);
        if (event->text() == QString(GroupSeparator) || ctrlBracket) {
            insertPlainText(GroupSeparatorText);
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    // Qt brings pasted and dropped content through here. Text has its separators replaced before
    // it is inserted as plain text; content without text is left to the base class.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        QString text = source->text();
        text.replace(GroupSeparator, GroupSeparatorText);
        insertPlainText(text);
    }
};

} // namespace

QPlainTextEdit* NewMemo(QWidget* Parent, const char* Name, const TMemoOptions& Options)
{
    auto* memo = Named(Options.GroupSeparatorAsText ? new TGroupSeparatorMemo(Options.Text, Parent)
                                                    : new QPlainTextEdit(Options.Text, Parent),
                       Name);
    if (Options.ReadOnly)
        memo->setReadOnly(true);
    if (Options.NeverStored)
        SetNeverStored(memo);
    return memo;
}

namespace {

// The options that date and time editors share. An empty DisplayFormat keeps the editor's default
// format.
template <class Editor>
Editor* Dated(Editor* editor, const TDateOptions& Options)
{
    if (!Options.DisplayFormat.isEmpty())
        editor->setDisplayFormat(Options.DisplayFormat);
    if (Options.NeverStored)
        SetNeverStored(editor);
    return editor;
}

} // namespace

QDateEdit* NewDate(QWidget* Parent, const char* Name, const TDateOptions& Options)
{
    auto* editor = Named(Options.Today ? new QDateEdit(QDate::currentDate(), Parent) : new QDateEdit(Parent), Name);
    editor->setCalendarPopup(Options.CalendarPopup);
    return Dated(editor, Options);
}

// Today stands for the current time here, and CalendarPopup is not used.
QTimeEdit* NewTime(QWidget* Parent, const char* Name, const TDateOptions& Options)
{
    auto* editor = Named(Options.Today ? new QTimeEdit(QTime::currentTime(), Parent) : new QTimeEdit(Parent), Name);
    return Dated(editor, Options);
}

// Without wrapping and with a fixed-width font, columns lined up with spaces stay aligned. Scroll
// bars that are permanently visible keep the text area from changing size as the report grows.
QPlainTextEdit* NewReportMemo(QWidget* Parent, const char* Name)
{
    QPlainTextEdit* memo = NewMemo(Parent, Name, {.ReadOnly = true});
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return memo;
}

QGroupBox* NewGroup(QWidget* Parent, const char* Name, const QString& Caption)
{
    return Named(new QGroupBox(Caption, Parent), Name);
}

QLabel* AddRow(QFormLayout* Form, const QString& Caption, QWidget* Field, const char* LabelName)
{
    QLabel* label = BuddyLabel(Caption, Field, LabelName);
    Form->addRow(label, Field);
    return label;
}

// Puts several fields in one row under a single caption. Fields must not be empty, since the label
// takes the first one as its buddy.
QLabel* AddRow(QFormLayout* Form, const QString& Caption, std::initializer_list<QWidget*> Fields,
               const char* LabelName)
{
    QLabel* label = BuddyLabel(Caption, *Fields.begin(), LabelName);
    auto* row = new QHBoxLayout;
    int i = 0;
    // Fields before the last share the spare width and the last keeps its natural size: three
    // fields get the stretches 1, 1 and 0. A single field gets 0.
    for (QWidget* field : Fields)
        row->addWidget(field, ++i < int(Fields.size()) ? 1 : 0);
    Form->addRow(label, row);
    return label;
}

// Returns the label that shows the figure, not the caption beside it, so the caller can update the
// number.
QLabel* AddFigureRow(QFormLayout* Form, QWidget* Parent, const char* Name, const QString& Caption)
{
    QLabel* label = NewLabel(Parent, Name, QStringLiteral("0"));
    AddRow(Form, Caption, label);
    return label;
}

void AddFieldRow(QFormLayout* Form, std::initializer_list<QWidget*> Controls)
{
    auto* row = new QHBoxLayout;
    for (QWidget* control : Controls)
        row->addWidget(control);
    // The stretch takes up the spare width, so the controls stay together at the left.
    row->addStretch(1);
    Form->addRow(QString(), row);
}

// Each field column takes two grid columns, captions in 2c and fields in 2c + 1; column 1 thus
// uses grid columns 2 and 3. The field side gets the stretch, so captions stay as narrow as they
// can. FRows holds the next free row of each field column.
TFieldColumns::TFieldColumns(QGridLayout* Grid, int Columns) : FGrid(Grid), FRows(static_cast<size_t>(Columns), 0)
{
    for (int c = 0; c < Columns; ++c)
        FGrid->setColumnStretch(2 * c + 1, 1);
}

QLabel* TFieldColumns::Add(int Column, const QString& Caption, QWidget* Field, const char* LabelName)
{
    QLabel* label = BuddyLabel(Caption, Field, LabelName);
    // A reference into FRows, so the increment below moves this column on and leaves the others
    // where they are. at() throws for a column that does not exist.
    int& row = FRows.at(static_cast<size_t>(Column));
    FGrid->addWidget(label, row, 2 * Column);
    FGrid->addWidget(Field, row, 2 * Column + 1);
    ++row;
    return label;
}

// The control covers the caption and the field place of its column and uses up one row.
void TFieldColumns::AddWide(int Column, QWidget* Control)
{
    int& row = FRows.at(static_cast<size_t>(Column));
    FGrid->addWidget(Control, row++, 2 * Column, 1, 2);
}

// The first row that is free in all columns, which is the row after the longest one; 0 when there
// are no columns.
int TFieldColumns::NextRow() const
{
    return FRows.empty() ? 0 : *std::max_element(FRows.begin(), FRows.end());
}

// Like Add, but a control of the caller's, such as a check box, stands where the caption would be.
void TFieldColumns::AddPair(int Column, QWidget* Control, QWidget* Field)
{
    int& row = FRows.at(static_cast<size_t>(Column));
    FGrid->addWidget(Control, row, 2 * Column);
    FGrid->addWidget(Field, row++, 2 * Column + 1);
}

QLabel* TFieldColumns::AddBelow(const QString& Caption, QWidget* Field, const char* LabelName)
{
    QLabel* label = BuddyLabel(Caption, Field, LabelName);
    const int row = NextRow();
    FGrid->addWidget(label, row, 0);
    // The field reaches from the first field place to the right edge: with three columns it starts
    // in grid column 1 and spans 2 * 3 - 1 = 5.
    FGrid->addWidget(Field, row, 1, 1, 2 * static_cast<int>(FRows.size()) - 1);
    // Moves every column below the new row, so that later fields do not land on top of the wide
    // one.
    for (int& r : FRows)
        r = row + 1;
    return label;
}

// Call this after the last control is added. The empty row below the controls takes the spare
// height and holds them at the top; a control added later could land in that stretched row.
void TFieldColumns::Finish()
{
    FGrid->setRowStretch(NextRow(), 1);
}

TVerticalScrollBox::TVerticalScrollBox(QWidget* Parent, int WheelDivisor)
    : QScrollArea(Parent), FWheelDivisor(WheelDivisor)
{
    SetStructural(this);
    // The controls inside are the tab stops, not the box.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the width of the box, which suits a box without a horizontal scroll bar.
    setWidgetResizable(true);
    setWidget(new TStructuralWidget);
    // The page shows through, as if the controls stood on it.
    viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the content's background filling on.
    widget()->setAutoFillBackground(false);
    // A change of the content's size reaches the page's layout.
    widget()->installEventFilter(this);
}

// Counts the vertical scroll bar even while it is hidden. With no horizontal bar, content would
// otherwise be cut off as soon as the vertical one appears: 300 pixels of content and a 16 pixel
// bar ask for 316 with no frame.
int TVerticalScrollBox::ContentWidth(int Width) const
{
    return Width + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

// The width must hold the content's minimum, but the height may shrink to that of a plain scroll
// area, because scrolling makes up for it.
QSize TVerticalScrollBox::minimumSizeHint() const
{
    return {ContentWidth(widget()->minimumSizeHint().width()), QScrollArea::minimumSizeHint().height()};
}

// Tall enough for the whole content: the box scrolls only when its page
// has no room for it.
QSize TVerticalScrollBox::sizeHint() const
{
    const QSize content = widget()->sizeHint();
    return {ContentWidth(content.width()), content.height() + 2 * frameWidth()};
}

namespace {

// Controls whose value the wheel changes.
bool TurnsOnWheel(const QObject* control)
{
    return qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractSpinBox*>(control);
}

} // namespace

// Controls may come into the content after the box was made: they are
// looked for when the box is shown and when the content's layout changes.
void TVerticalScrollBox::WatchWheelControls()
{
    for (QWidget* control : widget()->findChildren<QWidget*>()) {
        // The property marks controls that were handled before, so repeated calls from layout
        // changes do no work twice.
        if (!TurnsOnWheel(control) || control->property(WheelWatchedProperty).toBool())
            continue;
        // With WheelFocus the wheel itself would give the control the focus, and the turn would
        // then change its value. StrongFocus keeps focus by Tab and by click.
        if (control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
        control->setProperty(WheelWatchedProperty, true);
    }
}

// Serves two kinds of watched objects: the content, whose layout changes are passed on to the
// page, and the controls that react to the wheel. A control without focus has its wheel event
// turned into scrolling; one with focus keeps it, since the user has chosen it.
bool TVerticalScrollBox::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == widget()) {
        if (Event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            WatchWheelControls();
        }
    } else if (Event->type() == QEvent::Wheel && TurnsOnWheel(Watched) && !static_cast<QWidget*>(Watched)->hasFocus()) {
        wheelEvent(static_cast<QWheelEvent*>(Event));
        // Stops the event here, so the control under the pointer keeps its value.
        return true;
    }
    // Layout requests of the content must reach the base class too, which fits the content and the
    // scroll bars to the new size.
    return QScrollArea::eventFilter(Watched, Event);
}

void TVerticalScrollBox::showEvent(QShowEvent* Event)
{
    WatchWheelControls();
    QScrollArea::showEvent(Event);
}

// A positive divisor sets the scrolling speed; zero or less keeps Qt's own.
void TVerticalScrollBox::wheelEvent(QWheelEvent* Event)
{
    if (FWheelDivisor <= 0) {
        QScrollArea::wheelEvent(Event);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // Turning the wheel down gives a negative delta: from position 100, a delta of -120 with
    // divisor 4 leads to 100 + 30 = 130. The result is then held within the bar's range.
    const int position = bar->value() - Event->angleDelta().y() / FWheelDivisor;
    bar->setValue(std::clamp(position, 0, bar->maximum()));
    Event->accept();
}

// Replaces the items and stores each code as its item's data, where SelectedCode and SelectCode
// look for it. Qt makes the first item current when it enters the empty list.
void FillCodes(QComboBox* Combo, std::initializer_list<TCodeItem> Items)
{
    Combo->clear();
    for (const TCodeItem& item : Items)
        Combo->addItem(item.Text, item.Code);
}

// Returns -1 when nothing is selected, so -1 should not serve as a real code. An item added
// without data reads as 0.
int SelectedCode(const QComboBox* Combo)
{
    if (Combo->currentIndex() < 0)
        return -1;
    return Combo->currentData().toInt();
}

// Selects the first item with the code. An unknown code leaves the selection alone and returns
// false, so the caller can react.
bool SelectCode(QComboBox* Combo, int Code)
{
    const int index = Combo->findData(Code);
    if (index < 0)
        return false;
    Combo->setCurrentIndex(index);
    return true;
}

// Fills the grid downwards and starts a new column after RowsPerColumn buttons; zero or less puts
// everything in one column.
TButtonColumn::TButtonColumn(QWidget* Owner, int RowsPerColumn)
    : FOwner(Owner), FGrid(new QGridLayout), FRowsPerColumn(RowsPerColumn)
{
}

QPushButton* TButtonColumn::Place(const char* Name, const QString& Caption)
{
    QPushButton* button = NewButton(FOwner, Name, Caption);
    AddButton(button);
    return button;
}

// The position follows from the number of buttons so far: with three rows per column, the fifth
// button has FCount 4 and goes to row 1, column 1.
void TButtonColumn::AddButton(QPushButton* Button)
{
    const int row = FRowsPerColumn > 0 ? FCount % FRowsPerColumn : FCount;
    const int column = FRowsPerColumn > 0 ? FCount / FRowsPerColumn : 0;
    const int usedBefore = FRowsPerColumn > 0 ? std::min(FCount, FRowsPerColumn) : FCount;
    ++FCount;
    const int used = FRowsPerColumn > 0 ? std::min(FCount, FRowsPerColumn) : FCount;
    // The row below the buttons carries the stretch that holds them at the top. It is taken off
    // the old row first, as the new button may go there: for the second button it moves from row 1
    // to row 2. Once a column is full both numbers are equal, and the stretch is simply set again.
    FGrid->setRowStretch(usedBefore, 0);
    FGrid->addWidget(Button, row, column);
    FGrid->setRowStretch(used, 1);
}

QCheckBox* AddCheck(QVBoxLayout* Layout, QWidget* Parent, const char* Name, const QString& Caption)
{
    QCheckBox* box = NewCheck(Parent, Name, Caption);
    Layout->addWidget(box);
    return box;
}

std::vector<QCheckBox*> AddChecks(QVBoxLayout* Layout, QWidget* Parent, const char* Prefix,
                                  std::initializer_list<QString> Captions)
{
    std::vector<QCheckBox*> boxes;
    for (const QString& caption : Captions)
        boxes.push_back(AddCheck(Layout, Parent, (Prefix + std::to_string(boxes.size())).c_str(), caption));
    return boxes;
}

// Returns the column with its title in place, ready for AddCheck or AddChecks to add below it.
QVBoxLayout* AddTitledColumn(QGridLayout* Grid, int Column, QLabel* Title, int RowSpan)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(Title);
    // Top alignment keeps the column at its natural height, so columns of different length start
    // level instead of spreading their items.
    Grid->addLayout(column, 0, Column, RowSpan, 1, Qt::AlignTop);
    return column;
}

} // namespace vcl
