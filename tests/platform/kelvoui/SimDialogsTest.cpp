/*
 * Opens the simulated driver's property and table windows through the TKelvo binding and checks
 * what a caller sees afterwards. Each test queues an answer with AnswerModal and then calls a Show
 * method; the answer edits the form's widgets by object name and returns the modal result. The
 * outcome is read back through the driver's properties and through the dialog transcript. The
 * windows must be installed before the driver is made and the answer queued before the window
 * opens. A call from another thread opens no window at all.
 */
#include "foundation/TornikLib_TLB.h"
#include "platform/kelvo/DriverClass.h"
#include "platform/kelvoui/SimDialogHost.h"
#include "platform/vcl/Form.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>

#include <thread>

namespace {

// Looks through the whole widget tree by type and object name. The name is added to the failure
// text, since a renamed widget would otherwise be hard to trace.
template <class T>
T* Child(QWidget& form, const char* name)
{
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// A simulated driver through the binding, with its windows installed and
// every modal window answered by the test.
class SimDialogsTest : public ::testing::Test {
protected:
    // The application installs its own dialog service first.
    static void SetUpTestSuite() { TestApplication(); }
    // Runs after the fixture's members are built, so the driver class is already chosen in the
    // environment and the scripted dialogs are in place when the driver is created.
    void SetUp() override
    {
        kelvoui::InstallSimDialogs();
        driver = std::make_unique<TKelvo>();
    }
    void TearDown() override { kelvoui::RemoveSimDialogs(); }

    // Declared before the driver and so destroyed after it: the setting holds for the driver's
    // whole life.
    ScopedEnv driverClass {"KELVO_DRIVERCLASSID", kelvo::DefaultDriverClassId};
    ScriptedDialogs dialogs;
    std::unique_ptr<TKelvo> driver;
};

TEST_F(SimDialogsTest, PropertiesWrittenOnOkReadBackThroughTheBinding)
{
    TKelvo& d = *driver;
    ASSERT_EQ(d.BaudRate(), 6);
    dialogs.AnswerModal([](QWidget& form) {
        EXPECT_EQ(Child<QComboBox>(form, "cbBaudRate")->currentText(), "115200");
        // The list position is the stored rate code: 6 is 115200 at the start, and 3 is 19200.
        Child<QComboBox>(form, "cbBaudRate")->setCurrentIndex(3);   // 19200
        QComboBox* type = Child<QComboBox>(form, "cbConnectionType");
        // Looked up by the item's data, because the position in this list need not equal the
        // connection type.
        type->setCurrentIndex(type->findData(6));                     // TCP socket
        // The spaces around the address must be trimmed, as the check below expects.
        Child<QLineEdit>(form, "edtIPAddress")->setText(" 10.0.0.5 ");
        Child<QSpinBox>(form, "seTCPPort")->setValue(7000);
        Child<QSpinBox>(form, "seTimeout")->setValue(250);
        Child<QSpinBox>(form, "seComNumber")->setValue(4);
        return static_cast<int>(vcl::mrOk);
    });
    EXPECT_EQ(d.ShowProperties(), 0);
    EXPECT_EQ(dialogs.Transcript, QStringList({"modal SimPropertiesDialog -> 1"}));
    EXPECT_EQ(d.BaudRate(), 3);
    EXPECT_EQ(d.ConnectionType(), 6);
    EXPECT_EQ(d.IPAddress(), "10.0.0.5");
    EXPECT_EQ(d.TCPPort(), 7000);
    EXPECT_EQ(d.Timeout(), 250);
    EXPECT_EQ(d.ComNumber(), 4);
    EXPECT_EQ(d.ResultCodeDescription(), "Ошибок нет");
    EXPECT_EQ(d.ECRInput(), "");   // the driver's own window talks to no register
}

TEST_F(SimDialogsTest, CancelChangesNothing)
{
    TKelvo& d = *driver;
    const QString address = d.IPAddress();
    dialogs.AnswerModal([](QWidget& form) {
        Child<QComboBox>(form, "cbBaudRate")->setCurrentIndex(0);
        Child<QLineEdit>(form, "edtIPAddress")->setText("10.9.9.9");
        return static_cast<int>(vcl::mrCancel);
    });
    // Cancel also returns 0, so the caller can't tell it from OK by the result; only the unchanged
    // properties show it.
    EXPECT_EQ(d.ShowProperties(), 0);
    EXPECT_EQ(dialogs.Transcript, QStringList({"modal SimPropertiesDialog -> 2"}));
    EXPECT_EQ(d.BaudRate(), 6);
    EXPECT_EQ(d.IPAddress(), address);
}

TEST_F(SimDialogsTest, TableFieldEditedInTheWindowReadsBack)
{
    TKelvo& d = *driver;
    // The window reads and writes table cells itself, and must not leave its own selection in
    // these properties.
    d.setTableNumber(7);   // the caller's own table properties stay
    d.setRowNumber(3);
    dialogs.AnswerModal([](QWidget& form) {
        QListWidget* tables = Child<QListWidget>(form, "lbTables");
        EXPECT_EQ(tables->count(), 24);
        // List positions start at 0, so item 3 is table 4.
        EXPECT_EQ(tables->item(3)->text(), "4. Текст в чеке");
        tables->setCurrentRow(3);
        QTableWidget* fields = Child<QTableWidget>(form, "tblFields");
        EXPECT_EQ(fields->rowCount(), 1);
        EXPECT_EQ(fields->item(0, 1)->text(), "Строка");
        EXPECT_EQ(fields->item(0, 2)->text(), "СПАСИБО ЗА ПОКУПКУ!");
        // Column 1 holds the field's name and column 2 its value; changing the item is what
        // triggers the write.
        fields->item(0, 2)->setText("ДОБРО ПОЖАЛОВАТЬ");
        EXPECT_EQ(fields->item(0, 2)->text(), "ДОБРО ПОЖАЛОВАТЬ");
        // Row 2 is still empty, so the edit went to row 1 alone.
        Child<QSpinBox>(form, "seRow")->setValue(2);
        EXPECT_EQ(fields->item(0, 2)->text(), "");
        return static_cast<int>(vcl::mrOk);
    });
    EXPECT_EQ(d.ShowTablesDlg(), 0);
    EXPECT_EQ(d.TableNumber(), 7);
    EXPECT_EQ(d.RowNumber(), 3);

    // Read through the driver after the window has closed, to show that the text reached the table
    // and not just the grid.
    d.setTableNumber(4);
    d.setRowNumber(1);
    d.setFieldNumber(1);
    ASSERT_EQ(d.ReadTable(), 0);
    EXPECT_EQ(d.ValueOfFieldString(), "ДОБРО ПОЖАЛОВАТЬ");
}

TEST_F(SimDialogsTest, TableRefusesAValueTheFieldCannotHold)
{
    dialogs.AnswerModal([](QWidget& form) {
        QTableWidget* fields = Child<QTableWidget>(form, "tblFields");
        EXPECT_EQ(fields->item(0, 2)->text(), "1");   // table 1, a one-byte number
        // 300 does not fit in one byte, whose largest value is 255, so the cell goes back to 1 and
        // an error is shown.
        fields->item(0, 2)->setText("300");
        EXPECT_EQ(fields->item(0, 2)->text(), "1");
        // Grid row 2 is field 3. A valid edit after the refused one must still be stored.
        fields->item(2, 2)->setText("0");
        return static_cast<int>(vcl::mrOk);
    });
    EXPECT_EQ(driver->ShowTablesDlg(), 0);
    // The error comes first because the modal line carries the window's result and is added once
    // it closes.
    EXPECT_EQ(dialogs.Transcript,
              QStringList({"error: Некорректное значение параметра", "modal SimTablesDialog -> 1"}));
    TKelvo& d = *driver;
    d.setTableNumber(1);
    d.setRowNumber(1);
    d.setFieldNumber(3);
    ASSERT_EQ(d.ReadTable(), 0);
    EXPECT_EQ(d.ValueOfFieldInteger(), 0);
}

TEST_F(SimDialogsTest, NoWindowOffTheGuiThread)
{
    int properties = 0, tables = 0;
    // The thread is joined before the results are compared, so the two captured variables are
    // complete and still alive.
    std::thread([&] {
        properties = driver->ShowProperties();
        tables = driver->ShowTablesDlg();
    }).join();
    EXPECT_EQ(properties, -12);
    EXPECT_EQ(tables, -12);
    EXPECT_TRUE(dialogs.Transcript.isEmpty());
}

} // namespace
