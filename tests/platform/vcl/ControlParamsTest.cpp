/*
 * Saves the state of a widget tree to a registry key and loads it back, checking the value names,
 * what is left out, limits, types and change signals. Fixture builds a form with nested pages, and
 * Store supplies an empty registry in a temporary folder with the key already open.
 * SaveControlParams and LoadControlParams walk the tree from the form and name a value by the
 * chain of object names down to the control. Most tests plant or read single values through that
 * chain, so a change in naming breaks them as well as stored settings.
 */
#include "platform/vcl/ControlParams.h"
#include "platform/vcl/Structural.h"
#include "platform/vcl/Tag.h"

#include "platform/rtl/RtlQt.h"
#include "tests/support/TestApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

void EnsureApp()
{
    TestApplication();
}

// The first child added to a parent also creates its layout. Children are created in call order,
// and the load test for wrong types depends on that order.
template <class W>
W* Add(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if (!parent->layout()) new QVBoxLayout(parent);
    parent->layout()->addWidget(w);
    return w;
}

// The main window's shape down to one page of group 11, plus a second page
// with a control of the same name.
struct Fixture {
    std::unique_ptr<QWidget> form;
    QCheckBox* stopOnError;
    QCheckBox* otherStopOnError;
    QPlainTextEdit* memo;
    QLineEdit* edit;
    QLineEdit* readOnly;
    QComboBox* combo;
    QSpinBox* spin;
    QRadioButton* radioA;
    QRadioButton* radioB;
    QDateTimeEdit* dateTime;
    QDateEdit* date;
    QWidget* skipPanel;
    QCheckBox* skipped;
    QLineEdit* password;
    QLineEdit* masked;

    Fixture()
    {
        EnsureApp();
        form = std::make_unique<QWidget>();
        form->setObjectName("fmMain");
        auto* pnlMain = Add<QWidget>(form.get(), "pnlMain");
        auto* pnlSite = Add<QWidget>(pnlMain, "pnlSite");
        auto* tabbed = Add<QWidget>(pnlSite, "fmTabbedPage_10");
        auto* tabs = Add<QTabWidget>(tabbed, "PageControl");

        auto* sheet = new QWidget; // unnamed, as the run-time tab sheets are
        // addTab moves the sheet into the tab widget's internal stack. That internal widget's name
        // must not show up in the value names.
        tabs->addTab(sheet, "Проверка связи");
        auto* page = Add<QWidget>(sheet, "fmConnectionTest");
        auto* grp = Add<QGroupBox>(page, "grpCheckConnection");
        stopOnError = Add<QCheckBox>(grp, "chbStopOnError");
        auto* row = Add<vcl::TStructuralWidget>(page, "rowValues");
        memo = Add<QPlainTextEdit>(row, "memInfo");
        edit = Add<QLineEdit>(row, "edtText");
        readOnly = Add<QLineEdit>(row, "edtReadOnly");
        readOnly->setReadOnly(true);
        combo = Add<QComboBox>(row, "cbType");
        // Five items make 0 to 4 the valid indexes, which the combo tests rely on.
        combo->addItems({"0", "1", "2", "3", "4"});
        spin = Add<QSpinBox>(row, "seCount");
        spin->setRange(-100, 100);
        radioA = Add<QRadioButton>(row, "rbA");
        radioB = Add<QRadioButton>(row, "rbB");
        dateTime = Add<QDateTimeEdit>(row, "dtpDateTime");
        date = Add<QDateEdit>(row, "dtpDate");
        skipPanel = Add<QWidget>(page, "pnlSkip");
        vcl::SetTag(skipPanel, vcl::kSkipSettingsTag);
        skipped = Add<QCheckBox>(skipPanel, "chkConnected");
        // The check box carries a different tag from its panel, so it is skipped because of its
        // container and not because of its own tag.
        vcl::SetTag(skipped, 5);
        password = Add<QLineEdit>(page, "edtPassword");
        vcl::SetNeverStored(password);
        masked = Add<QLineEdit>(page, "edtSecret");
        // This field is not marked with SetNeverStored; the password echo mode alone has to keep
        // it out of the store.
        masked->setEchoMode(QLineEdit::Password);

        auto* sheet2 = new QWidget;
        tabs->addTab(sheet2, "Связь");
        auto* page2 = Add<QWidget>(sheet2, "fmConnection");
        otherStopOnError = Add<QCheckBox>(page2, "chbStopOnError");
    }
};

const QString kKey = QStringLiteral("\\SOFTWARE\\QZ\\Tests\\Tornik\\P9\\Param");
// The two dots in a row come from the unnamed tab sheet: its empty name still takes a place in the
// chain, unlike a structural widget, which adds nothing.
const QString kPage = QStringLiteral("fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnectionTest");

struct Store {
    QTemporaryDir root;
    // Declared after root because it is built from the folder's path, and so that it is destroyed
    // before the folder is removed.
    vcl::TRegistry reg{root.path()};
    Store() { reg.OpenKey(kKey, true); }
};

} // namespace

TEST(ControlParams, ValueNamesFollowTheNameChain)
{
    Fixture f;
    Store s;
    SaveControlParams("fmMain", f.form.get(), s.reg);
    const QStringList names = s.reg.GetValueNames();
    EXPECT_TRUE(names.contains(kPage + ".grpCheckConnection.chbStopOnError")) << names.join('\n').toStdString();
    // The same name on another page is another value.
    EXPECT_TRUE(names.contains("fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnection.chbStopOnError"));
    // Structural rows add no name.
    EXPECT_TRUE(names.contains(kPage + ".memInfo"));
    for (const QString& n : names) {
        // Qt gives its internal child widgets names starting with "qt_", such as the line edit
        // inside a spin box. They must not be taken for controls of the form.
        EXPECT_FALSE(n.contains("qt_")) << n.toStdString();
        EXPECT_FALSE(n.contains("rowValues")) << n.toStdString();
    }
    // Containers hold no value of their own: only the value controls are stored.
    EXPECT_EQ(names.size(), 10) << names.join('\n').toStdString();
}

TEST(ControlParams, SkipsReadOnlyPasswordsAndTag1000)
{
    Fixture f;
    Store s;
    f.readOnly->setText("shown only");
    f.password->setText("30");
    f.masked->setText("secret");
    f.skipped->setChecked(true);
    SaveControlParams("fmMain", f.form.get(), s.reg);
    for (const char* n : {".edtReadOnly", ".edtPassword", ".edtSecret", ".pnlSkip.chkConnected", ".pnlSkip"})
        EXPECT_FALSE(s.reg.ValueExists(kPage + n)) << n;

    // An earlier store's values under those names are not restored either.
    for (const char* n : {".edtReadOnly", ".edtPassword", ".edtSecret"})
        s.reg.WriteString(kPage + n, "stored");
    // Restoring this 0 would clear the box that was checked above, so a box that stays checked
    // proves the skip on loading too.
    s.reg.WriteInteger(kPage + ".pnlSkip.chkConnected", 0);
    LoadControlParams("fmMain", f.form.get(), s.reg);
    EXPECT_EQ(f.readOnly->text(), "shown only");
    EXPECT_EQ(f.password->text(), "30");
    EXPECT_EQ(f.masked->text(), "secret");
    EXPECT_TRUE(f.skipped->isChecked());
}

TEST(ControlParams, LongTextIsCutTo4096AndMemoLinesJoinWithCrLf)
{
    Fixture f;
    Store s;
    f.memo->setPlainText("ab\ncd\n" + QString(5000, 'x'));
    f.edit->setText(QString(5000, 'y'));
    SaveControlParams("fmMain", f.form.get(), s.reg);
    const QString memo = s.reg.ReadString(kPage + ".memInfo");
    // The limit applies after the line breaks have been widened: "ab" and "cd" with their CR LF
    // pairs take 8 characters, which leaves room for 4088 of the 5000 x's.
    EXPECT_EQ(memo.size(), 4096);
    EXPECT_TRUE(memo.startsWith("ab\r\ncd\r\nxxx"));
    EXPECT_EQ(s.reg.ReadString(kPage + ".edtText"), QString(4096, 'y'));

    Fixture g;
    LoadControlParams("fmMain", g.form.get(), s.reg);
    EXPECT_EQ(g.memo->toPlainText(), "ab\ncd\n" + QString(4096 - 8, 'x'));
}

TEST(ControlParams, ComboIndexOutsideTheListRestoresItem0)
{
    struct Case { int stored; int restored; };
    for (Case c : {Case{7, 0}, Case{-1, 0}, Case{5, 0}, Case{4, 4}, Case{2, 2}}) {
        Fixture f;
        Store s;
        // Starting from 3 makes a result of 0 the work of the load and not the index the combo box
        // had anyway. 4 is the last valid index and 5 the first one outside.
        f.combo->setCurrentIndex(3);
        s.reg.WriteInteger(kPage + ".cbType", c.stored);
        LoadControlParams("fmMain", f.form.get(), s.reg);
        EXPECT_EQ(f.combo->currentIndex(), c.restored) << c.stored;
    }
    Fixture f;
    Store s;
    f.combo->setCurrentIndex(-1);
    SaveControlParams("fmMain", f.form.get(), s.reg);
    // Saving writes "no selection" as -1 unchanged, although loading a stored -1 selects item 0.
    EXPECT_EQ(s.reg.ReadInteger(kPage + ".cbType"), -1);
}

TEST(ControlParams, ComboWithoutAStoredValueKeepsItsIndex)
{
    // A missing value is not treated like a stored -1: the index set beforehand stays, even when
    // it is -1.
    for (int designed : {-1, 0, 3}) {
        Fixture f;
        Store s;
        f.combo->setCurrentIndex(designed);
        s.reg.WriteString(kPage + ".edtText", "x"); // the key holds other values
        LoadControlParams("fmMain", f.form.get(), s.reg);
        EXPECT_EQ(f.combo->currentIndex(), designed);
        EXPECT_EQ(f.edit->text(), "x");
    }
}

TEST(ControlParams, ValuesSurviveARoundTrip)
{
    Fixture f;
    Store s;
    const QDateTime when(QDate(2026, 12, 21), QTime(13, 45, 30, 250));
    f.stopOnError->setChecked(true);
    f.memo->setPlainText("line 1\nline 2");
    f.edit->setText("Текст");
    f.combo->setCurrentIndex(4);
    f.spin->setValue(-42);
    f.radioB->setChecked(true);
    f.dateTime->setDateTime(when);
    // This day lies before the epoch of 30 December 1899, so its serial number is negative and has
    // to survive as such.
    f.date->setDate(QDate(1899, 12, 29));
    SaveControlParams("fmMain", f.form.get(), s.reg);
    EXPECT_EQ(s.reg.GetDataType(kPage + ".dtpDateTime"), vcl::TRegDataType::rdBinary);
    // The comparison is exact, so the milliseconds in the test time must reach the stored value.
    EXPECT_EQ(s.reg.ReadDateTime(kPage + ".dtpDateTime"), rtl::DateTimeFromQt(when));
    EXPECT_EQ(s.reg.ReadInteger(kPage + ".rbB"), 1);
    s.reg.CloseKey();

    Fixture g;
    // A second registry object over the same folder shows that the values reached storage and do
    // not just live in the first object. Read-only access is enough for loading.
    vcl::TRegistry reg(s.root.path());
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    LoadControlParams("fmMain", g.form.get(), reg);
    EXPECT_TRUE(g.stopOnError->isChecked());
    // The box of the same name on the other page was saved unchecked and must not pick up its
    // namesake's value.
    EXPECT_FALSE(g.otherStopOnError->isChecked());
    EXPECT_EQ(g.memo->toPlainText(), "line 1\nline 2");
    EXPECT_EQ(g.edit->text(), "Текст");
    EXPECT_EQ(g.combo->currentIndex(), 4);
    EXPECT_EQ(g.spin->value(), -42);
    EXPECT_FALSE(g.radioA->isChecked());
    EXPECT_TRUE(g.radioB->isChecked());
    EXPECT_EQ(g.dateTime->dateTime(), when);
    EXPECT_EQ(g.date->date(), QDate(1899, 12, 29));
}

TEST(ControlParams, RestoredValuesFireTheChangeEvents)
{
    Fixture f;
    Store s;
    s.reg.WriteString(kPage + ".edtText", "new");
    s.reg.WriteString(kPage + ".memInfo", "a\r\nb");
    s.reg.WriteInteger(kPage + ".seCount", 5);
    s.reg.WriteInteger(kPage + ".grpCheckConnection.chbStopOnError", 1);
    // The spies are attached after the fixture is built, so they count only signals from loading.
    // Each planted value differs from the control's present one and should fire once.
    QSignalSpy edit(f.edit, &QLineEdit::textChanged);
    QSignalSpy memo(f.memo, &QPlainTextEdit::textChanged);
    QSignalSpy spin(f.spin, &QSpinBox::valueChanged);
    QSignalSpy check(f.stopOnError, &QCheckBox::toggled);
    LoadControlParams("fmMain", f.form.get(), s.reg);
    EXPECT_EQ(edit.count(), 1);
    EXPECT_EQ(memo.count(), 1);
    EXPECT_EQ(spin.count(), 1);
    EXPECT_EQ(check.count(), 1);

    // The same values again change nothing, so nothing fires.
    LoadControlParams("fmMain", f.form.get(), s.reg);
    EXPECT_EQ(edit.count(), 1);
    // The memo holds "a\nb" while the store holds "a\r\nb"; this difference in line breaks must
    // not count as a change.
    EXPECT_EQ(memo.count(), 1);
    EXPECT_EQ(spin.count(), 1);
    EXPECT_EQ(check.count(), 1);
}

TEST(ControlParams, WrongTypedValueRaisesAndStopsTheLoad)
{
    Fixture f;
    Store s;
    // The walk restores children before their container's later siblings:
    // the group's check box comes before the row's edit.
    s.reg.WriteString(kPage + ".grpCheckConnection.chbStopOnError", "1");
    s.reg.WriteString(kPage + ".edtText", "never restored");
    // The check box expects an integer and finds a string. The exception leaves LoadControlParams,
    // so controls later in the walk keep what they had.
    EXPECT_THROW(LoadControlParams("fmMain", f.form.get(), s.reg), ERegistryException);
    EXPECT_EQ(f.edit->text(), "");
}
