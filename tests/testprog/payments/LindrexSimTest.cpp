// The payment page on the simulated register, as a new user goes through
// it: a payment is created and its code drawn, queried until paid, refunded
// in two halves; a new payment is cancelled; the cash-register link is made
// and shown; the code prints with the amount below it.

#include "testprog/payments/fmuLindrex.h"
#include "testprog/payments/QrPaintBox.h"

#include "tests/testprog/printing/SimPageFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>


namespace {

// Each click runs a page action against the simulated register, and the tests read its outcome
// from three places: the page's fields, its text log and FStatus, which gathers one result code
// per driver action.
class LindrexSimTest : public SimPageTest {
protected:
    // The cast is unchecked, so this and the log helpers work only after the test has called
    // Create<TfmLindrex>().
    TfmLindrex& Page() { return *static_cast<TfmLindrex*>(FPage.get()); }
    // The memo is read anew at each call, so a list kept in a variable does not show later clicks.
    // Splitting an empty text still yields one empty string, which leaves LastLine() an element to
    // return.
    QStringList Log() { return Page().memResult->toPlainText().split('\n'); }
    QString LastLine() { return Log().constLast(); }
};

TEST_F(LindrexSimTest, APaymentIsPaidThenRefundedInTwoHalves)
{
    TfmLindrex& page = Create<TfmLindrex>();
    page.edtSum->setText(QStringLiteral("10.00"));
    Click("btnCreatePayData");
    EXPECT_EQ(page.edtServerPaymentID->text(), "AS0000000001");
    EXPECT_EQ(page.edtClientPaymentID->text(), "CL0000000001");
    EXPECT_EQ(page.QRCode(), "https://qr.example.com/AS0000000001");
    EXPECT_FALSE(page.pbQr->Picture().isNull());

    // The first query finds the payment at status 2 and the second at status 4, so two clicks are
    // needed before a refund can succeed.
    Click("btnGetPayStatus");
    Click("btnGetPayStatus");
    const QStringList log = Log();
    EXPECT_TRUE(log.contains("Pay status:2 [создан в процессинге]"));
    EXPECT_TRUE(log.contains("Pay status:4 [успешно выполнен]"));
    EXPECT_EQ(log.at(log.size() - 2), "Is status final: True");

    // The sum field now gives the amount to refund: 5.00 of 10.00 leaves 5.00 and status 7, and
    // the same amount again takes the rest and gives status 8.
    page.edtSum->setText(QStringLiteral("5.00"));
    Click("btnRefund");
    EXPECT_EQ(Log().at(Log().size() - 2), "Pay status:7 [частично возвращен]");
    Click("btnRefund");
    EXPECT_EQ(Log().at(Log().size() - 2), "Pay status:8 [возвращен полностью]");
    // Nothing is left to refund.
    Click("btnRefund");
    // One code for each of the six clicks: the creation, two queries and two refunds succeed, and
    // the third refund is refused.
    EXPECT_EQ(FStatus, QList<int>({0, 0, 0, 0, 0, 0x5E}));
    EXPECT_EQ(LastLine(), "REFUND");
}

TEST_F(LindrexSimTest, ANewPaymentCancelsAPaidOneDoesNot)
{
    TfmLindrex& page = Create<TfmLindrex>();
    Click("btnCreatePayData");
    Click("btnCancel");
    EXPECT_EQ(Log().at(Log().size() - 2), "Pay status:6 [отменен]");
    // The payment is already at status 6, so this second cancel is refused with 0x5E.
    Click("btnCancel");
    EXPECT_EQ(FStatus, QList<int>({0, 0, 0x5E}));
    EXPECT_EQ(Driver().ResultCodeDescription(), "Платеж уже завершен, отмена невозможна");
    page.edtSum->setText(QStringLiteral("0"));
    Click("btnCreatePayData");
    EXPECT_EQ(FStatus.constLast(), 87);
}

TEST_F(LindrexSimTest, RefundsAreCheckedAgainstThePayment)
{
    TfmLindrex& page = Create<TfmLindrex>();
    Click("btnCreatePayData");
    // Not paid yet.
    Click("btnRefund");
    Click("btnGetPayStatus");
    Click("btnGetPayStatus");
    // More than was paid, nothing, another payment's identifier.
    page.edtSum->setText(QStringLiteral("10.51"));
    Click("btnRefund");
    page.edtSum->setText(QStringLiteral("0"));
    Click("btnRefund");
    // A sum of 1 would be acceptable, which leaves the unknown identifier as the only reason for
    // the refusal.
    page.edtSum->setText(QStringLiteral("1"));
    page.edtServerPaymentID->setText(QStringLiteral("AS0000000099"));
    Click("btnRefund");
    // A refund before payment gives 0x5E, while a bad amount or identifier gives 87.
    EXPECT_EQ(FStatus, QList<int>({0, 0x5E, 0, 0, 87, 87, 87}));
    EXPECT_EQ(Driver().ResultCodeDescription(), "Платеж не найден: AS0000000099");
    // The whole amount at once.
    page.edtServerPaymentID->setText(QStringLiteral("AS0000000001"));
    // The full 10.50 is still accepted, so the refused refunds took nothing from the payment.
    page.edtSum->setText(QStringLiteral("10.50"));
    Click("btnRefund");
    EXPECT_EQ(FStatus.constLast(), 0);
    EXPECT_EQ(Log().at(Log().size() - 2), "Pay status:8 [возвращен полностью]");
}

TEST_F(LindrexSimTest, TheLinkIsMadeShownAndPaidBy)
{
    TfmLindrex& page = Create<TfmLindrex>();
    Click("btnCreatePayDataByCode");
    EXPECT_EQ(FStatus, QList<int>({87}));
    Click("btnCreateCashRegisterCode");
    const QString link = page.edtCashRegisterCode->text();
    EXPECT_EQ(link, "https://qr.example.com/CR0000000001");
    EXPECT_EQ(page.QRCode(), link);
    // An ordinary payment draws its own code over the link, so the next click has to bring the
    // link back.
    Click("btnCreatePayData");
    EXPECT_NE(page.QRCode(), link);
    Click("btnShowCashRegisterCode");
    EXPECT_EQ(page.QRCode(), link);
    Click("btnCreatePayDataByCode");
    EXPECT_EQ(FStatus.constLast(), 0);
    // The refused attempt at the start used up no number: the ordinary payment took 1 and this one
    // takes 2.
    EXPECT_EQ(page.edtServerPaymentID->text(), "AS0000000002");
    EXPECT_EQ(Driver().BarCode(), link);
}

TEST_F(LindrexSimTest, TheCodePrintsWithTheAmountCentred)
{
    Create<TfmLindrex>();
    Click("btnCreatePayData");
    TDriver& d = Driver();
    ASSERT_EQ(d.ClearPrintBuffer(), 0);
    // Printing has to put its own text through the driver's barcode property; this value shows
    // whether the page restores it afterwards.
    d.setBarCode(QStringLiteral("kept"));
    Click("btnPrintQr");
    EXPECT_EQ(FStatus, QList<int>({0, 0}));
    EXPECT_EQ(d.BarCode(), "kept");
    EXPECT_EQ(FMemory->Printed.Items.front(), "2D штрихкод QR Code, 35 байт");
    ASSERT_EQ(d.ReadPrintBufferLineNumber(), 0);
    ASSERT_GE(d.PrintBufferLineNumber(), 2);
    QStringList lines;
    for (int number = 0; number < 2; ++number) {
        d.setLineNumber(number);
        d.setPrintBufferFormat(0);
        EXPECT_EQ(d.ReadPrintBufferLine(), 0);
        lines << d.StringForPrinting();
    }
    // The line width in characters. The amount text has 25 of them, so a 48-character line would
    // get (48 - 25) / 2 = 11 leading spaces, the odd one being left on the right.
    const int width = d.PrintWidth() / d.CharWidth();
    const QString amount = QStringLiteral("Сумма к оплате: 10.50руб.");
    EXPECT_EQ(lines, QStringList({QStringLiteral(" "), QString((width - amount.size()) / 2, ' ') + amount}));
}

} // namespace
