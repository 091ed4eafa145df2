#pragma once
// The page kit: named controls made from an options struct, label and buddy
// rows, button columns whose buttons are created, placed and connected in
// one call, a shared character filter and lists whose items carry codes.
// A page is built top to bottom in its constructor:
//
//   auto* form = new QFormLayout;
//   edtINN = vcl::NewEdit(this, "edtINN", {.MaxLength = 12, .Allowed = vcl::DigitsAndPoint});
//   vcl::AddRow(form, N_("ИНН:"), edtINN);
//   vcl::TButtonColumn buttons(this);
//   buttons.Add("btnRead", N_("Прочитать"), &TfmX::btnReadClick);
//   btnStop = buttons.Add("btnStop", N_("Стоп"), &TfmX::btnStopClick);   // kept: later code changes it
//   using TMethod = int (TDriver::*)();                     // three or more of one shape
//   buttons.AddRows<TMethod>({{"btnSale", N_("Продажа"), &TDriver::Sale},
//                             {"btnBuy", N_("Покупка"), &TDriver::Buy},
//                             {"btnStorno", N_("Сторно"), &TDriver::Storno, &btnStorno}},
//                            [this](TMethod method) { ItemOperation(method); });
//   layout->addLayout(buttons.Layout());
//
// Options are designated initialisers, in the order the struct declares
// them. Creating a control is cheap: no size work is done before the
// control is first shown.

#include "platform/vcl/ControlParams.h"
#include "platform/vcl/Guard.h"

#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <climits>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTimeEdit;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QRadioButton;
class QSpinBox;

namespace vcl {

// Typed characters for TEditOptions::Allowed.
inline const QString Digits = QStringLiteral("0123456789");
inline const QString DigitsAndPoint = QStringLiteral("0123456789.");

// The edit takes as typed keys only these characters, Backspace and Tab;
// other typed text (control characters such as Ctrl+V included) is dropped.
// Editing keys (Delete, arrows) still work; text pasted through the context
// menu is not filtered. An empty set removes the filter. One filter object
// serves every control of the program.
void SetAllowedChars(QWidget* Control, const QString& Allowed);
QString AllowedChars(const QWidget* Control);

struct TEditOptions {
    QString Text{};
    int MaxLength = 0; // 0: no limit of our own
    QString Allowed{}; // typed characters allowed; empty: any
    bool ReadOnly = false;
    bool NeverStored = false;
    bool Secret = false; // masked and never stored
    QString ToolTip{};
};

struct TSpinOptions {
    int Min = INT_MIN; // no limits unless given
    int Max = INT_MAX;
    int Value = 0;
    bool ReadOnly = false;
    bool NeverStored = false;
};

struct TComboOptions {
    QStringList Items{}; // design texts, translated with the form
    // Above 0: the list is this many characters wide on the page whatever
    // its items, and its drop-down opens as wide as its widest item.
    int NarrowLength = 0;
    // Above 0: the drop-down opens this many pixels wide (a narrow list's
    // too), whatever its items.
    int DropDownWidth = 0;
    bool NeverStored = false;
};

struct TCheckOptions {
    bool Checked = false;
    bool NeverStored = false;
    // A check box: a long caption wraps at the width the box is given
    // (its text stays one string).
    bool WordWrap = false;
};

struct TMemoOptions {
    QString Text{};
    bool ReadOnly = false;
    bool NeverStored = false;
    // The group separator (GS, 0x1D) of marking codes as the text "<0x1D>":
    // typed (Ctrl+]) it inserts that text, pasted each GS becomes it (the
    // clipboard itself stays as it was).
    bool GroupSeparatorAsText = false;
};

// The text that stands for a GS in such a memo.
inline const QString GroupSeparatorText = QStringLiteral("<0x1D>");

struct TDateOptions {
    bool Today = false;       // starts at the current date (a time editor: the current time)
    bool CalendarPopup = true; // a date editor opens a calendar
    QString DisplayFormat{};   // empty: the locale's
    bool NeverStored = false;
};

// Every factory names the control and gives it to Parent.
QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Caption, QWidget* Buddy = nullptr);
// A bold label that heads a group of controls.
QLabel* NewTitleLabel(QWidget* Parent, const char* Name, const QString& Caption);
// A read-only edit for a value the driver answered: never stored.
QLineEdit* NewResultEdit(QWidget* Parent, const char* Name, const QString& ToolTip = {});
QPushButton* NewButton(QWidget* Parent, const char* Name, const QString& Caption);
// A button whose click runs Handler (a member of Receiver, or a callable)
// through the guard; for a button that stands in no column.
template <class Receiver, class Slot>
QPushButton* NewButton(QWidget* Parent, const char* Name, const QString& Caption, Receiver* Context, Slot Handler)
{
    QPushButton* button = NewButton(Parent, Name, Caption);
    Connect(button, &QPushButton::clicked, Context, std::move(Handler));
    return button;
}
QLineEdit* NewEdit(QWidget* Parent, const char* Name, const TEditOptions& Options = {});
QSpinBox* NewSpin(QWidget* Parent, const char* Name, const TSpinOptions& Options = {});
QComboBox* NewCombo(QWidget* Parent, const char* Name, const TComboOptions& Options = {});
QCheckBox* NewCheck(QWidget* Parent, const char* Name, const QString& Caption, const TCheckOptions& Options = {});
// A check box placed at the end of Layout.
QCheckBox* AddCheck(QVBoxLayout* Layout, QWidget* Parent, const char* Name, const QString& Caption);
// One check box per caption at the end of Layout, named Prefix + 0, 1, ...
std::vector<QCheckBox*> AddChecks(QVBoxLayout* Layout, QWidget* Parent, const char* Prefix,
                                  std::initializer_list<QString> Captions);
// A column of Grid from row 0, top-aligned, headed by Title, with no room
// between its rows; the caller adds the column's controls below the title.
QVBoxLayout* AddTitledColumn(QGridLayout* Grid, int Column, QLabel* Title, int RowSpan = 1);
QRadioButton* NewRadio(QWidget* Parent, const char* Name, const QString& Caption,
                       const TCheckOptions& Options = {});
QPlainTextEdit* NewMemo(QWidget* Parent, const char* Name, const TMemoOptions& Options = {});
QDateEdit* NewDate(QWidget* Parent, const char* Name, const TDateOptions& Options = {});
QTimeEdit* NewTime(QWidget* Parent, const char* Name, const TDateOptions& Options = {});
// A report memo: read-only, fixed-pitch (reports line up by characters),
// no wrapping, both scroll bars always shown.
QPlainTextEdit* NewReportMemo(QWidget* Parent, const char* Name);
QGroupBox* NewGroup(QWidget* Parent, const char* Name, const QString& Caption);

// A label whose buddy is Field, and Field, as one row of Form. The label is
// named when LabelName is given.
QLabel* AddRow(QFormLayout* Form, const QString& Caption, QWidget* Field, const char* LabelName = nullptr);
// A row of several controls side by side (a field and its button); the
// label's buddy is the first. The last control keeps its own width.
QLabel* AddRow(QFormLayout* Form, const QString& Caption, std::initializer_list<QWidget*> Fields,
               const char* LabelName = nullptr);
// A row of Form whose field is a label named Name showing a figure, "0"
// until the page sets it.
QLabel* AddFigureRow(QFormLayout* Form, QWidget* Parent, const char* Name, const QString& Caption);
// A row without a label: the controls in the field column, left-aligned.
void AddFieldRow(QFormLayout* Form, std::initializer_list<QWidget*> Controls);

// Rows of label and field in several columns of one grid: column c takes
// grid columns 2c (labels) and 2c+1 (fields, which stretch). Each column
// fills its own next row.
class TFieldColumns {
public:
    TFieldColumns(QGridLayout* Grid, int Columns);
    QLabel* Add(int Column, const QString& Caption, QWidget* Field, const char* LabelName = nullptr);
    // A control that takes the label's and the field's place (a check box).
    void AddWide(int Column, QWidget* Control);
    // A control in the label's place (a check box that switches the field) and the field.
    void AddPair(int Column, QWidget* Control, QWidget* Field);
    // A row below every column, its field spanning to the last column.
    QLabel* AddBelow(const QString& Caption, QWidget* Field, const char* LabelName = nullptr);
    // The grid's rows stretch below the last row.
    void Finish();
    QGridLayout* Grid() const { return FGrid; }

private:
    int NextRow() const;
    QGridLayout* FGrid;
    std::vector<int> FRows;
};

// A page body that scrolls up and down but never sideways: the box is as
// wide as its content needs, with room for its scroll bar, and asks for
// the content's whole height, scrolling only when it gets less. Make the
// controls on Content() and give Content() its layout; place the box in
// the page's layout. Tab scrolls the control it reaches into view. The
// box and its content are structural: the controls' value names are as
// if they stood on the box's parent.
// With a wheel divisor above 0 the wheel moves the box by its delta
// divided by the divisor (up for a positive delta), within the scroll
// range, and goes no further. Lists and number, date and time editors in
// the box take the wheel only while they have the focus (which the wheel
// does not give them); else it scrolls the box.
class TVerticalScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TVerticalScrollBox(QWidget* Parent, int WheelDivisor = 0);
    QWidget* Content() const { return widget(); }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    int ContentWidth(int Width) const;
    void WatchWheelControls();
    int FWheelDivisor;
};

// Items that carry the code the driver receives.
struct TCodeItem {
    QString Text{};
    int Code;
};
// Replaces the items; nothing is selected afterwards unless the list had
// a selection, then the first item is.
void FillCodes(QComboBox* Combo, std::initializer_list<TCodeItem> Items);
// The code of the selected item; -1 when nothing is selected.
int SelectedCode(const QComboBox* Combo);
// Selects the item of that code; false (and no change) when none has it.
bool SelectCode(QComboBox* Combo, int Code);

// A column of buttons: one call creates the button, places it below the
// last one and connects its click through the guard. With RowsPerColumn
// the buttons go on in the next column after that many rows. The column
// stretches below its last button.
class TButtonColumn {
public:
    explicit TButtonColumn(QWidget* Owner, int RowsPerColumn = 0);

    // Slot: a member function of the owner's class, or any callable.
    template <class Slot>
    QPushButton* Add(const char* Name, const QString& Caption, Slot&& Handler)
    {
        QPushButton* button = Place(Name, Caption);
        ConnectClick(button, std::forward<Slot>(Handler));
        return button;
    }

    // Three or more buttons of the same shape: each row's value is handed to
    // Handler when its button is clicked.
    // A row may name the member that keeps its button.
    template <class Value>
    struct TRow {
        const char* Name;
        QString Caption;
        Value Arg;
        QPushButton** Keep = nullptr;
    };
    template <class Value, class Handler>
    void AddRows(std::initializer_list<TRow<Value>> Rows, Handler Each)
    {
        for (const TRow<Value>& row : Rows) {
            const Value arg = row.Arg;
            QPushButton* button = Add(row.Name, row.Caption, [Each, arg] { Each(arg); });
            if (row.Keep)
                *row.Keep = button;
        }
    }

    // A button made elsewhere, placed next.
    void AddButton(QPushButton* Button);
    QGridLayout* Layout() const { return FGrid; }

private:
    QPushButton* Place(const char* Name, const QString& Caption);

    template <class Slot>
    void ConnectClick(QPushButton* Button, Slot&& Handler);

    QWidget* FOwner;
    QGridLayout* FGrid;
    int FRowsPerColumn;
    int FCount = 0;
};

namespace detail {
template <class T>
struct MemberClass;
template <class R, class C, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
} // namespace detail

} // namespace vcl

template <class Slot>
void vcl::TButtonColumn::ConnectClick(QPushButton* Button, Slot&& Handler)
{
    using S = std::decay_t<Slot>;
    if constexpr (std::is_member_function_pointer_v<S>) {
        using Class = typename detail::MemberClass<S>::type;
        auto* receiver = dynamic_cast<Class*>(FOwner);
        Q_ASSERT(receiver);
        Connect(Button, &QPushButton::clicked, receiver, Handler);
    } else {
        Connect(Button, &QPushButton::clicked, FOwner, std::forward<Slot>(Handler));
    }
}
