/*
 * Checks the helpers that build a page: control factories, label and button layouts, code lists,
 * character filters and scroll boxes. A test usually creates controls under the fixture's page,
 * drives them with real or synthetic Qt events and reads back the widget state. Several size and
 * scroll checks hold only after the page has been shown and the events processed, so the order of
 * those calls matters. The storage tests pass the page through SaveControlParams and
 * LoadControlParams with a registry in a temporary folder.
 */
#include "platform/rtl/Exception.h"
#include "platform/vcl/ControlParams.h"
#include "platform/vcl/PageKit.h"
#include "platform/vcl/Registry.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <climits>
#include <memory>

namespace {

// Members are built from top to bottom and destroyed in reverse, so the page and the controls it
// owns go before the reporter.
class PageKitTest : public ::testing::Test {
protected:
    vcl::Application& app = TestApplication(); // before the page
    RecordingReporter reporter;
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
};

TEST_F(PageKitTest, FactoriesNameAndConfigureTheirControls)
{
    // Options are designated initializers: a field left out keeps its default, and the fields
    // given must follow their declaration order.
    QLineEdit* edit = vcl::NewEdit(page.get(), "edtINN",
                                   {.Text = "7", .MaxLength = 12, .ReadOnly = true, .ToolTip = "Summ3"});
    EXPECT_EQ(edit->parent(), page.get());
    EXPECT_EQ(edit->objectName(), "edtINN");
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(edit->maxLength(), 12);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->toolTip(), "Summ3");
    // Without MaxLength the limit is the one Qt gives, so the test compares with a fresh QLineEdit
    // instead of a fixed number.
    EXPECT_EQ(vcl::NewEdit(page.get(), "edtAny")->maxLength(), QLineEdit().maxLength());

    QDateEdit* date = vcl::NewDate(page.get(), "dtpDate", {.Today = true, .NeverStored = true});
    EXPECT_EQ(date->objectName(), "dtpDate");
    EXPECT_EQ(date->date(), QDate::currentDate());
    EXPECT_TRUE(date->calendarPopup());
    // The mark is read back from the control itself; the time editor below was made without it and
    // must answer false.
    EXPECT_TRUE(vcl::IsNeverStored(date));
    QTimeEdit* time = vcl::NewTime(page.get(), "dtpTime", {.DisplayFormat = "HH:mm:ss"});
    EXPECT_EQ(time->displayFormat(), "HH:mm:ss");
    EXPECT_FALSE(vcl::IsNeverStored(time));

    // Without Min and Max the factory opens the full int range, where a bare QSpinBox would stop
    // at 0 and 99.
    QSpinBox* unlimited = vcl::NewSpin(page.get(), "seTimeout");
    EXPECT_EQ(unlimited->minimum(), INT_MIN);
    EXPECT_EQ(unlimited->maximum(), INT_MAX);
    QSpinBox* spin = vcl::NewSpin(page.get(), "seDepartment", {.Min = 0, .Max = 255, .Value = 1});
    EXPECT_EQ(spin->objectName(), "seDepartment");
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 255);
    EXPECT_EQ(spin->value(), 1);

    QComboBox* combo = vcl::NewCombo(page.get(), "cbTax", {.Items = {"нет", "1 группа"}});
    EXPECT_EQ(combo->count(), 2);
    // Filling the list selects its first item, so a new combo with items is never without a
    // selection.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(combo->isEditable());

    QCheckBox* check = vcl::NewCheck(page.get(), "chkOn", "Вкл.", {.Checked = true});
    EXPECT_EQ(check->text(), "Вкл.");
    EXPECT_TRUE(check->isChecked());

    QPlainTextEdit* memo = vcl::NewReportMemo(page.get(), "Memo");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // The last argument becomes the buddy, the control that the label's shortcut would focus.
    QLabel* label = vcl::NewLabel(page.get(), "lblTimeout", "Таймаут:", spin);
    EXPECT_EQ(label->objectName(), "lblTimeout");
    EXPECT_EQ(label->buddy(), spin);
}

TEST_F(PageKitTest, RowsPairLabelsWithTheirBuddies)
{
    auto* form = new QFormLayout(page.get());
    QLineEdit* edit = vcl::NewEdit(page.get(), "edtName");
    QLabel* named = vcl::AddRow(form, "Название:", edit, "lblName");
    // The label's object name is optional, and without it the label stays unnamed.
    QLabel* plain = vcl::AddRow(form, "Цена:", vcl::NewEdit(page.get(), "edtPrice"));
    EXPECT_EQ(named->buddy(), edit);
    EXPECT_EQ(named->objectName(), "lblName");
    EXPECT_EQ(named->text(), "Название:");
    EXPECT_TRUE(plain->objectName().isEmpty());
    EXPECT_EQ(form->labelForField(edit), named);
    EXPECT_EQ(form->rowCount(), 2);

    auto* grid = new QGridLayout;
    // Each field column takes two grid columns, one for labels and one for fields: column 0 uses
    // grid columns 0 and 1, column 1 uses 2 and 3.
    vcl::TFieldColumns columns(grid, 2);
    QLineEdit* left = vcl::NewEdit(page.get(), "edtLeft");
    QLineEdit* right = vcl::NewEdit(page.get(), "edtRight");
    QCheckBox* wide = vcl::NewCheck(page.get(), "chkWide", "Широкий");
    QLineEdit* below = vcl::NewEdit(page.get(), "edtBelow");
    columns.Add(0, "Слева:", left);
    // A wide control has no label of its own, so it starts in the label cell and spans both grid
    // columns of its field column.
    columns.AddWide(0, wide);
    // Every field column counts its own rows, so this one starts at row 0 although column 0
    // already has two.
    QLabel* rightLabel = columns.Add(1, "Справа:", right);
    // Goes below the longest column: column 0 has filled rows 0 and 1, so the row is 2. The label
    // takes grid column 0 and the field spans the remaining 1 to 3.
    columns.AddBelow("Внизу:", below);
    // Gives row, column, row span and column span, in that order. The local named columns hides
    // the TFieldColumns object inside the lambda.
    const auto place = [grid](QWidget* w) {
        int row, column, rows, columns;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
        return std::vector<int>{row, column, rows, columns};
    };
    EXPECT_EQ(place(left), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(place(wide), (std::vector<int>{1, 0, 1, 2}));
    EXPECT_EQ(place(right), (std::vector<int>{0, 3, 1, 1}));
    EXPECT_EQ(place(rightLabel), (std::vector<int>{0, 2, 1, 1}));
    EXPECT_EQ(place(below), (std::vector<int>{2, 1, 1, 3}));
    EXPECT_EQ(rightLabel->buddy(), right);
    // Only the field cells are checked for stretch: they take the extra width of the page.
    EXPECT_EQ(grid->columnStretch(1), 1);
    EXPECT_EQ(grid->columnStretch(3), 1);
}

// The Log shows which handlers ran to their end; the two that throw leave no entry in it.
class Receiver : public QWidget {
public:
    QStringList Log;
    void First() { Log << "first"; }
    void Fails() { throw EConvertError("'x' is not a valid integer value"); }
    void Aborts() { Abort(); }
};

TEST_F(PageKitTest, ButtonColumnConnectsEachHandlerThroughTheGuard)
{
    Receiver owner;
    // The owner is both the parent of the buttons and the object on which member handlers are
    // called.
    vcl::TButtonColumn buttons(&owner);
    QPushButton* first = buttons.Add("btnFirst", "Первая", &Receiver::First);
    QPushButton* fails = buttons.Add("btnFails", "Ошибка", &Receiver::Fails);
    QPushButton* aborts = buttons.Add("btnAborts", "Тихо", &Receiver::Aborts);
    QPushButton* lambda = buttons.Add("btnLambda", "Лямбда", [&owner] { owner.Log << "lambda"; });
    // The rows share one handler, and each button passes it the value from its own row.
    buttons.AddRows<int>({{"btnOne", "Один", 1}, {"btnTwo", "Два", 2}, {"btnThree", "Три", 3}},
                         [&owner](int n) { owner.Log << QString::number(n); });
    // The click order differs from the order of adding, so the log proves that each button runs
    // its own handler. btnThree logs 3 and btnOne logs 1.
    for (const char* name : {"btnFirst", "btnLambda", "btnThree", "btnOne", "btnFails", "btnAborts"})
        owner.findChild<QPushButton*>(name)->click();
    EXPECT_EQ(owner.Log, QStringList({"first", "lambda", "3", "1"}));
    // One message for two throwing handlers: the conversion error is shown and the abort is not.
    EXPECT_EQ(reporter.Messages, QStringList({"'x' is not a valid integer value"}));

    EXPECT_EQ(first->objectName(), "btnFirst");
    EXPECT_EQ(first->text(), "Первая");
    EXPECT_EQ(first->parent(), &owner);
    // One column, in the order added, stretching below the last button.
    QGridLayout* grid = buttons.Layout();
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), first);
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget(), fails);
    EXPECT_EQ(grid->itemAtPosition(2, 0)->widget(), aborts);
    EXPECT_EQ(grid->itemAtPosition(3, 0)->widget(), lambda);
    // Four single buttons and three rows fill rows 0 to 6, so the stretch belongs to row 7, the
    // first empty one.
    EXPECT_EQ(grid->rowStretch(7), 1);
    EXPECT_EQ(grid->rowStretch(6), 0);
    // This layout was not installed on a widget or added to another layout, so the test deletes it
    // itself.
    delete grid;
}

TEST_F(PageKitTest, ButtonColumnsWrapAfterTheirRows)
{
    // With two rows per column, btnA and btnB fill column 0 and btnC starts column 1 at the top.
    vcl::TButtonColumn buttons(page.get(), 2);
    for (const char* name : {"btnA", "btnB", "btnC"})
        buttons.Add(name, name, [] {});
    auto* layout = new QHBoxLayout(page.get());
    // The page's layout takes over the grid here, so unlike in the test above nothing has to be
    // deleted.
    layout->addLayout(buttons.Layout());
    QGridLayout* grid = buttons.Layout();
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget()->objectName(), "btnC");
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget()->objectName(), "btnB");
    // The stretch row follows the limit of two rows, not the three buttons.
    EXPECT_EQ(grid->rowStretch(2), 1);
}

TEST_F(PageKitTest, CharacterFilterTakesOnlyTheAllowedTypedCharacters)
{
    QLineEdit* edit = vcl::NewEdit(page.get(), "edtINN", {.Allowed = vcl::DigitsAndPoint});
    EXPECT_EQ(vcl::AllowedChars(edit), "0123456789.");
    // The letter and the minus are dropped one by one while the rest still goes in, which leaves
    // 12.3.
    QTest::keyClicks(edit, "12a.3-");
    // The event has no known key code, so the filter can judge it only by its text.
    QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("б"));
    QApplication::sendEvent(edit, &cyrillic);
    // Both characters are allowed singly, yet a key event carrying two of them at once adds
    // nothing.
    QKeyEvent twoChars(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("45"));
    QApplication::sendEvent(edit, &twoChars);
    EXPECT_EQ(edit->text(), "12.3");
    // Editing keys have to pass the filter, otherwise wrong input could not be removed.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "12.");
    // Delete is an editing key, whatever text the windowing system gives it.
    edit->setCursorPosition(0);
    // The caret is at 0, so Delete removes the leading 1 and turns 12. into 2. even though the
    // event's text is not in the allowed set.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    QApplication::sendEvent(edit, &del);
    EXPECT_EQ(edit->text(), "2.");
    // A control character (Ctrl+V) is a typed character that is not allowed.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_TRUE(QApplication::sendEvent(edit, &paste) || edit->text() == "2.");
    EXPECT_EQ(edit->text(), "2.");

    // Digits only, on another control; then the filter taken off.
    QLineEdit* digits = vcl::NewEdit(page.get(), "edtDigits", {.Allowed = vcl::Digits});
    QTest::keyClicks(digits, "1.2");
    EXPECT_EQ(digits->text(), "12");
    // An empty set means no filter at all, not a filter that refuses everything.
    vcl::SetAllowedChars(digits, {});
    QTest::keyClicks(digits, "x");
    EXPECT_EQ(digits->text(), "12x");
}

TEST_F(PageKitTest, GroupSeparatorMemoShowsEveryGSAsText)
{
    QPlainTextEdit* memo = vcl::NewMemo(page.get(), "memBarcode", {.Text = "0104", .GroupSeparatorAsText = true});
    QTextCursor cursor = memo->textCursor();
    // Puts the caret between 01 and 04, so the test can tell an insertion at the caret from one at
    // either end.
    cursor.setPosition(2);
    memo->setTextCursor(cursor);
    // Ctrl+] types the GS: its text goes in at the caret, which moves past it.
    QKeyEvent gs(QEvent::KeyPress, Qt::Key_BracketRight, Qt::ControlModifier, QString(QChar(0x1D)));
    QApplication::sendEvent(memo, &gs);
    EXPECT_EQ(memo->toPlainText(), "01<0x1D>04");
    // The caret was at 2 and the inserted text is six characters long, which gives 8.
    EXPECT_EQ(memo->textCursor().position(), 8);

    // A paste turns each GS into its text; the clipboard keeps its own.
    const QString clip = QStringLiteral("91EE10") + QChar(0x1D) + QStringLiteral("92ab") + QChar(0x1D);
    QApplication::clipboard()->setText(clip);
    // The caret still stands after the first insertion; without this move the paste would land in
    // front of 04.
    memo->moveCursor(QTextCursor::End);
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), "01<0x1D>0491EE10<0x1D>92ab<0x1D>");
    EXPECT_EQ(QApplication::clipboard()->text(), clip);

    // A memo without the option takes the GS as it is.
    QPlainTextEdit* plain = vcl::NewMemo(page.get(), "memPlain");
    QApplication::clipboard()->setText(clip);
    plain->paste();
    EXPECT_EQ(plain->toPlainText(), clip);
}

TEST_F(PageKitTest, CodeListsGiveTheCodeOfTheSelectedItem)
{
    QComboBox* combo = vcl::NewCombo(page.get(), "cbOperationType");
    // An empty list has no selected item, and -1 stands for that.
    EXPECT_EQ(vcl::SelectedCode(combo), -1);
    vcl::FillCodes(combo, {{"Продажа", 0}, {"Сторно продажи", 16}, {"Сторно покупки", 17}});
    EXPECT_EQ(combo->count(), 3);
    // FillCodes leaves the first item selected, so its code is the answer right away.
    EXPECT_EQ(vcl::SelectedCode(combo), 0);
    EXPECT_TRUE(vcl::SelectCode(combo, 17));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(vcl::SelectedCode(combo), 17);
    // An unknown code is answered with false and the selection stays where it was, at index 2.
    EXPECT_FALSE(vcl::SelectCode(combo, 5));
    EXPECT_EQ(combo->currentIndex(), 2);
    // Filling again replaces the old items: index 1 is now the second new entry, and the selection
    // is back on the first.
    vcl::FillCodes(combo, {{"RS-232", 0}, {"TCP socket", 128}});
    EXPECT_EQ(combo->itemText(1), "TCP socket");
    EXPECT_EQ(vcl::SelectedCode(combo), 0);
}

TEST_F(PageKitTest, NarrowListBuildsItsDropDownOnlyWhenShown)
{
    QComboBox* combo = vcl::NewCombo(page.get(), "cbCheckType", {.Items = {"Продажа"}, .NarrowLength = 7});
    QComboBox* plain = vcl::NewCombo(page.get(), "cbPlain", {.Items = {"1", "2"}});
    vcl::FillCodes(combo, {{"Продажа", 0}, {"Возврат покупки", 3}});
    // Calling view() would itself create the drop-down, so the test looks for the child widget
    // instead. Checking view() at this point would defeat the check.
    EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr);
    page->show();
    EXPECT_EQ(combo->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The closed box is sized for seven characters, however long its items are.
    EXPECT_EQ(combo->minimumContentsLength(), 7);
    const QFontMetrics metrics = combo->fontMetrics();
    // The drop-down is as wide as its longest item plus 10 pixels, so the narrow box does not cut
    // the texts in the open list.
    EXPECT_EQ(combo->view()->minimumWidth(), metrics.horizontalAdvance("Возврат покупки") + 10);
    // Items filled later widen the drop-down too.
    combo->addItem("Сторно возврата покупки");
    EXPECT_EQ(combo->view()->minimumWidth(), metrics.horizontalAdvance("Сторно возврата покупки") + 10);
    // A combo made without NarrowLength keeps Qt's default sizing.
    EXPECT_EQ(plain->sizeAdjustPolicy(), QComboBox::AdjustToContentsOnFirstShow);
}

TEST_F(PageKitTest, DropDownOfAFixedWidth)
{
    // DropDownWidth replaces the measured width of the drop-down, while NarrowLength still rules
    // the closed box.
    QComboBox* narrow = vcl::NewCombo(page.get(), "cbNarrow", {.NarrowLength = 7, .DropDownWidth = 1600});
    QComboBox* wide = vcl::NewCombo(page.get(), "cbWide", {.Items = {"1"}, .DropDownWidth = 300});
    vcl::FillCodes(narrow, {{"21. Паспорт", 21}, {"22. Паспорт", 22}});
    page->show();
    EXPECT_EQ(narrow->view()->minimumWidth(), 1600);
    EXPECT_EQ(narrow->minimumContentsLength(), 7);
    // With a measured width this item of 300 letters would change the result; a fixed width must
    // ignore it.
    narrow->addItem(QString(300, QLatin1Char('W')));
    EXPECT_EQ(narrow->view()->minimumWidth(), 1600);
    EXPECT_EQ(wide->view()->minimumWidth(), 300);
}

TEST_F(PageKitTest, NarrowListIsNarrowWhenAskedBeforeItsFirstShow)
{
    QComboBox* combo = vcl::NewCombo(page.get(), "cbLong", {.NarrowLength = 7});
    // The item is far wider than seven characters, so a size taken from the contents would show at
    // once.
    vcl::FillCodes(combo, {{QString(200, QLatin1Char('W')), 1}});
    combo->setCurrentIndex(0);
    // A hidden page's size is asked before it is shown.
    const int before = combo->minimumSizeHint().width();
    page->show();
    // The hint must already be the narrow one while the page is hidden, and showing the page must
    // not change it. Otherwise a layout computed early would reserve the width of the long text.
    EXPECT_LT(before, combo->fontMetrics().horizontalAdvance(QString(200, QLatin1Char('W'))));
    EXPECT_EQ(combo->minimumSizeHint().width(), before);
    EXPECT_LT(combo->sizeHint().width(), 2 * before);
}

TEST_F(PageKitTest, WheelMovesTheScrollBoxByItsDividedDelta)
{
    // The second argument divides the wheel delta: a notch of 120 moves the bar by 120 / 10 = 12.
    auto* box = new vcl::TVerticalScrollBox(page.get(), 10);
    auto* rows = new QVBoxLayout(box->Content());
    // Sixty rows are much taller than the page of 120 pixels, so there is a range to scroll.
    for (int i = 0; i < 60; ++i)
        rows->addWidget(new QLabel(QStringLiteral("row"), box->Content()));
    auto* layout = new QVBoxLayout(page.get());
    layout->addWidget(box);
    page->resize(200, 120);
    page->show();
    QApplication::processEvents();
    QScrollBar* bar = box->verticalScrollBar();
    // The positions 50 and 62 used below exist only if the range is large enough, so the test
    // stops here if it is not.
    ASSERT_GT(bar->maximum(), 100);
    // Sends one wheel event to the viewport and tells whether it was accepted. A negative delta
    // scrolls down.
    const auto wheel = [box](int delta) {
        QWheelEvent event(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box->viewport(), &event);
        return event.isAccepted();
    };
    bar->setValue(50);
    EXPECT_TRUE(wheel(-120));
    // The step of -120 / 10 is 12 downwards, so 50 becomes 62.
    EXPECT_EQ(bar->value(), 62);
    // 125 / 10 gives 12 as well, so the bar returns exactly to 50.
    EXPECT_TRUE(wheel(125)); // integer division
    EXPECT_EQ(bar->value(), 50);
    // The step of 120 is larger than the 50 left above, so the bar stops at 0.
    EXPECT_TRUE(wheel(1200));
    EXPECT_EQ(bar->value(), 0);
    // Only 3 remain below and the step is 12, so the bar stops at its maximum. The event is still
    // accepted at the end of the range.
    bar->setValue(bar->maximum() - 3);
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A list or date editor the pointer passes over while the user scrolls
// the box keeps its value; the one being edited takes the wheel.
TEST_F(PageKitTest, WheelOverAnUnfocusedListOrDateEditorScrollsTheBox)
{
    auto* box = new vcl::TVerticalScrollBox(page.get());
    auto* rows = new QVBoxLayout(box->Content());
    // The focus stays in the edit while the pointer passes over the others.
    QLineEdit* edit = vcl::NewEdit(box->Content(), "edtFirst");
    rows->addWidget(edit);
    QComboBox* list = vcl::NewCombo(box->Content(), "cbList", {.Items = {"a", "b", "c"}});
    rows->addWidget(list);
    auto* layout = new QVBoxLayout(page.get());
    layout->addWidget(box);
    page->resize(200, 120);
    page->show();
    QApplication::processEvents();
    // Made after the first show, as a page may.
    QDateEdit* date = vcl::NewDate(box->Content(), "dtpDate");
    // A fixed date makes any change by the wheel visible in the later comparison.
    date->setDate(QDate(2026, 3, 10));
    rows->addWidget(date);
    for (int i = 0; i < 60; ++i)
        rows->addWidget(new QLabel(QStringLiteral("row"), box->Content()));
    // Layout requests go up one parent per round.
    for (int round = 0; round < 4; ++round)
        QApplication::processEvents();
    // A widget gets the focus only in an active window, and activation may take some event rounds,
    // hence the wait below.
    page->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    QScrollBar* bar = box->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    // The event goes to the control, not to the box, so the box scrolls only if the control lets
    // the wheel through to it.
    const auto wheelDown = [](QWidget* control) {
        QWheelEvent event(QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &event);
    };
    for (QWidget* control : {static_cast<QWidget*>(list), static_cast<QWidget*>(date)}) {
        // StrongFocus means focus by Tab and by click but not by wheel; with WheelFocus the first
        // notch would focus the control.
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << control->objectName().toStdString();
        bar->setValue(0);
        wheelDown(control);
        EXPECT_GT(bar->value(), 0) << control->objectName().toStdString();
    }
    // Index 0 is where the list began; a notch that reached it would have moved it to 1, as it
    // does below once it has the focus.
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(date->date(), QDate(2026, 3, 10));

    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }));
    // The bar goes back to 0 so that any scrolling by the box would show next to the change in the
    // list.
    bar->setValue(0);
    wheelDown(list);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(PageKitTest, WrappingCheckBoxKeepsItsTextAndGrowsDownwards)
{
    const QString caption = QStringList(40, QStringLiteral("слово")).join(' ');
    QCheckBox* wrapping = vcl::NewCheck(page.get(), "chkLong", caption, {.WordWrap = true});
    QCheckBox* plain = vcl::NewCheck(page.get(), "chkPlain", caption);
    // Wrapping is a matter of drawing: text() must return the caption without added line breaks.
    EXPECT_EQ(wrapping->text(), caption);
    EXPECT_TRUE(wrapping->hasHeightForWidth());
    EXPECT_LT(wrapping->sizeHint().width(), plain->sizeHint().width());
    // At 200 pixels the forty words need more than three lines, while a width that holds the whole
    // caption brings the height back to that of a plain box.
    EXPECT_GT(wrapping->heightForWidth(200), 3 * plain->sizeHint().height());
    EXPECT_EQ(wrapping->heightForWidth(plain->sizeHint().width() + 10), plain->sizeHint().height());
    // A click on the text ticks it, as on a plain box.
    auto* rows = new QVBoxLayout(page.get());
    rows->addWidget(wrapping);
    page->resize(300, 300);
    page->show();
    QApplication::processEvents();
    // The point is near the right edge at half height, away from the tick mark, so the click has
    // to count for the whole wrapped area.
    QTest::mouseClick(wrapping, Qt::LeftButton, {}, QPoint(wrapping->width() - 5, wrapping->height() / 2));
    EXPECT_TRUE(wrapping->isChecked());
}

TEST_F(PageKitTest, NeverStoredAndSecretControlsStayOutOfTheStore)
{
    QLineEdit* text = vcl::NewEdit(page.get(), "edtText", {.Text = "kept"});
    vcl::NewEdit(page.get(), "edtKey", {.Text = "1234", .Secret = true});
    // Named like nothing special: the option decides, not the name.
    vcl::NewEdit(page.get(), "edtCode", {.Text = "77", .NeverStored = true});
    vcl::NewCheck(page.get(), "chkConnected", "Подключено", {.Checked = true, .NeverStored = true});
    vcl::NewSpin(page.get(), "seSkipped", {.Value = 3, .NeverStored = true});
    vcl::NewCombo(page.get(), "cbSkipped", {.Items = {"a", "b"}, .NeverStored = true});
    auto* box = new QWidget(page.get());
    box->setObjectName("pnlBox");
    // Marking a container also keeps the controls inside it out of the store; edtInside has no
    // mark of its own.
    vcl::SetNeverStored(box);
    vcl::NewEdit(box, "edtInside", {.Text = "inside"});

    QLineEdit* secret = page->findChild<QLineEdit*>("edtKey");
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(vcl::IsNeverStored(secret));
    EXPECT_FALSE(vcl::IsNeverStored(text));

    QTemporaryDir root;
    vcl::TRegistry reg(root.path());
    ASSERT_TRUE(reg.OpenKey("\\Key", true));
    SaveControlParams("fm", page.get(), reg);
    // Of all the controls only the unmarked edit is written. Its value name is the prefix, a dot
    // and the object name.
    EXPECT_EQ(reg.GetValueNames(), QStringList({"fm.edtText"}));

    // Plants values under the names these controls would have, so loading would overwrite them if
    // it did not skip them. A nested control has its parent's name in the path.
    for (const char* name : {"fm.edtKey", "fm.edtCode", "fm.pnlBox.edtInside"})
        reg.WriteString(name, "stored");
    // The planted 0 and 9 differ from the checked state and the 3 on the page, so a wrong load
    // cannot go unnoticed.
    reg.WriteInteger("fm.chkConnected", 0);
    reg.WriteInteger("fm.seSkipped", 9);
    LoadControlParams("fm", page.get(), reg);
    EXPECT_EQ(secret->text(), "1234");
    EXPECT_EQ(page->findChild<QLineEdit*>("edtCode")->text(), "77");
    EXPECT_EQ(page->findChild<QLineEdit*>("edtInside")->text(), "inside");
    EXPECT_TRUE(page->findChild<QCheckBox*>("chkConnected")->isChecked());
    EXPECT_EQ(page->findChild<QSpinBox*>("seSkipped")->value(), 3);
}

TEST_F(PageKitTest, VerticalScrollBoxIsAsWideAsItsContentAndAddsNoName)
{
    auto* box = new vcl::TVerticalScrollBox(page.get());
    // Forty wide letters make this control wider than the 100 pixels requested for the page below.
    QCheckBox* wide = vcl::NewCheck(box->Content(), "chkWide", QString(40, QLatin1Char('W')), {.Checked = true});
    auto* rows = new QVBoxLayout(box->Content());
    rows->addWidget(wide);
    for (int i = 0; i < 30; ++i)
        rows->addWidget(new QLabel(QStringLiteral("row"), box->Content()));
    auto* layout = new QVBoxLayout(page.get());
    layout->addWidget(box);
    page->resize(100, 120);
    page->show();
    QApplication::processEvents();

    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The page cannot be narrower than the content and its scroll bar; it
    // can be lower than the content, which then scrolls.
    EXPECT_GT(box->minimumSizeHint().width(), wide->sizeHint().width());
    EXPECT_GE(page->width(), box->minimumSizeHint().width());
    EXPECT_GE(wide->width(), wide->sizeHint().width());
    // The right edge of the control, in the box's coordinates, lies within the viewport, so the
    // vertical scroll bar does not cover it.
    EXPECT_LE(wide->mapTo(box, QPoint(wide->width(), 0)).x(), box->viewport()->width());
    EXPECT_LT(box->height(), box->Content()->height());
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    // The box asks for the full height of its content, although it accepts less and then scrolls.
    EXPECT_EQ(box->sizeHint().height(), box->Content()->sizeHint().height());

    QTemporaryDir root;
    vcl::TRegistry reg(root.path());
    ASSERT_TRUE(reg.OpenKey("\\Key", true));
    SaveControlParams("fm", page.get(), reg);
    // Neither the box nor its content widget puts a part into the value name, so moving controls
    // into a scroll box keeps their stored names.
    EXPECT_EQ(reg.GetValueNames(), QStringList({"fm.chkWide"}));
}

TEST_F(PageKitTest, ResultTitleFigureAndCheckColumnFactories)
{
    QLineEdit* result = vcl::NewResultEdit(page.get(), "edtResult", "Summ1");
    EXPECT_TRUE(result->isReadOnly());
    // A result is computed output, so the factory marks it without being asked.
    EXPECT_TRUE(vcl::IsNeverStored(result));
    EXPECT_EQ(result->toolTip(), "Summ1");
    EXPECT_TRUE(vcl::NewTitleLabel(page.get(), "lblTitle", "Режим")->font().bold());

    auto* form = new QFormLayout(page.get());
    QLabel* figure = vcl::AddFigureRow(form, page.get(), "lblCount", "Количество:");
    EXPECT_EQ(figure->text(), "0");
    // labelForField returns a plain QWidget, so the caption is read through the text property
    // instead of a cast.
    EXPECT_EQ(form->labelForField(figure)->property("text").toString(), "Количество:");

    QGridLayout grid;
    QLabel* title = vcl::NewTitleLabel(page.get(), "lblColumn", "Столбец");
    // The new column is placed in row 0 of the given grid column, with the title as its first
    // item.
    QVBoxLayout* column = vcl::AddTitledColumn(&grid, 2, title);
    const std::vector<QCheckBox*> boxes = vcl::AddChecks(column, page.get(), "chkBit", {"A", "B"});
    ASSERT_EQ(boxes.size(), 2U);
    // Names are the prefix plus an index from 0, so the second box is chkBit1. In the column it is
    // item 2, because the title takes item 0.
    EXPECT_EQ(boxes[1]->objectName(), "chkBit1");
    EXPECT_EQ(column->itemAt(0)->widget(), title);
    EXPECT_EQ(column->itemAt(2)->widget(), boxes[1]);
    EXPECT_EQ(grid.itemAtPosition(0, 2)->layout(), column);
}

} // namespace
