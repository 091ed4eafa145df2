// The full status and IBM printer pages in the main window on the
// simulated driver.

#include "testprog/frame/untReport.h"
#include "testprog/service/fmuFullStatus.h"
#include "testprog/service/fmuIBMPrinter.h"
#include "tests/support/MainWindowSimFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class StatusPagesSimTest : public MainWindowSimTest {
protected:
    void SetUp() override
    {
        MainWindowSimTest::SetUp();
        if (HasFatalFailure())
            return;
        fullStatus = fm->Pages()->PageByClass<TfmFullStatus>();
        ibm = fm->Pages()->PageByClass<TfmIBMPrinter>();
        ASSERT_TRUE(fullStatus && ibm);
    }
    static QStringList Lines(QPlainTextEdit* memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

    TfmFullStatus* fullStatus = nullptr;
    TfmIBMPrinter* ibm = nullptr;
};

TEST_F(StatusPagesSimTest, FullStatusReportsEveryTableAndRegister)
{
    Click(fullStatus, "btnFullEcrStatus");
    const QStringList memo = Lines(fullStatus->Memo);
    EXPECT_EQ(memo.filter(QRegularExpression("^ ТАБЛИЦА \\d+\\.")).size(), 24);
    const qsizetype cash = memo.indexOf(" ДЕНЕЖНЫЕ РЕГИСТРЫ:");
    const qsizetype operation = memo.indexOf(" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:");
    ASSERT_GT(cash, 0);
    // Title and head, the registers, then an empty line and a separator.
    EXPECT_EQ(operation - cash, 2 + 256 + 2);
    // Title and separator, the registers up to the register's last one (212
    // of them: the next answers 51), the closing separator.
    EXPECT_EQ(memo.size() - operation, 2 + 212 + 1);
    EXPECT_EQ(memo.last(), SeparatorLine(52));
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(StatusPagesSimTest, ClosingTheProgramDuringTheReportEndsItFirst)
{
    fm->show();
    // Closed from the event loop, as the user would, while the report runs.
    QTimer::singleShot(0, fm.get(), [this] { fm->close(); });
    Click(fullStatus, "btnFullEcrStatus");
    EXPECT_EQ(Lines(fullStatus->Memo).last(), "<Прервано пользователем>");
    EXPECT_TRUE(fullStatus->findChild<QPushButton*>("btnFullEcrStatus")->isEnabled());
    fm.reset();   // as the program does after its message loop
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(StatusPagesSimTest, IBMQueriesDecodeTheRegistersState)
{
    Click(ibm, "btnLongStatus");
    QStringList memo = Lines(ibm->Memo);
    EXPECT_TRUE(memo.contains("[x] Фискализирована"));
    EXPECT_TRUE(memo.contains("[ ] Смена открыта"));
    EXPECT_TRUE(memo.contains("2.3 [x] Reserved. Always equals 1"));
    EXPECT_TRUE(memo.contains("00.00.00   Дата начала открытой смены"));
    Click(ibm, "btnShortStatus");
    memo = Lines(ibm->Memo);
    EXPECT_TRUE(memo.contains("[x] Буфер печати пуст"));
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
