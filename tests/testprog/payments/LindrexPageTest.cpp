// The payment page on the scripted driver: the status texts, the centred
// amount line, the QR geometry and its pixels, the print sequence and its
// failures, and the actions' order around a rejected amount or link.

#include "testprog/payments/fmuLindrex.h"
#include "testprog/payments/QrPaintBox.h"

#include "tests/support/PageFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the tests the page bound to the scripted driver. The transcript lists property writes as
// "put" and method calls as "call ... -> code", in the order they happen.
class LindrexPageTest : public PageTest<TfmLindrex> {
protected:
    // Leaves out the property writes, for tests in which just the calls and their result codes
    // matter.
    Lines Calls() const
    {
        TranscriptFilter filter;
        filter.Puts = false;
        return Transcript(filter);
    }
    // A code drawn from the link field, with no driver call.
    void Show(const QString& text)
    {
        SetText("edtCashRegisterCode", text);
        Click("btnShowCashRegisterCode");
        // Drops what typing and clicking have recorded, so a later transcript begins with the
        // test's own action.
        Recorder().Clear();
    }
};

TEST(LindrexTexts, StatusTexts)
{
    // The position is the status code. Codes 1 to 9 have texts of their own; 0, and 10 just past
    // the end, fall back to the unknown text, as does -1 below.
    const QStringList texts = {"Неизвестный", "новый", "создан в процессинге",
                               "в процессе выполнения в процессинге", "успешно выполнен", "ошибка", "отменен",
                               "частично возвращен", "возвращен полностью", "в процессе возврата", "Неизвестный"};
    for (int status = 0; status < texts.size(); ++status)
        EXPECT_EQ(TfmLindrex::StatusText(status), texts[status]) << status;
    EXPECT_EQ(TfmLindrex::StatusText(-1), "Неизвестный");
}

// The left padding is half of the free width, rounded down: (32 - 25) / 2 = 3 and (28 - 25) / 2 =
// 1. A text as wide as the line or wider comes back unchanged and is not cut.
TEST(LindrexTexts, CenterAlignedString)
{
    const QString amount = QStringLiteral("Сумма к оплате: 10.50руб.");
    ASSERT_EQ(amount.size(), 25);
    EXPECT_EQ(TfmLindrex::GetCenterAlignedString(amount, 32), "   " + amount);
    EXPECT_EQ(TfmLindrex::GetCenterAlignedString(amount, 25), amount);
    EXPECT_EQ(TfmLindrex::GetCenterAlignedString(amount, 24), amount);
    EXPECT_EQ(TfmLindrex::GetCenterAlignedString(amount, 28), " " + amount);
}

// The code is scaled by the smaller of the two ratios so that it stays square and fits: 232 / 29 =
// 8 beats 300 / 29, whichever side is the short one.
TEST(LindrexTexts, Geometry)
{
    EXPECT_DOUBLE_EQ(QrScaleFactor({232, 300}, {29, 29}), 8.0);
    EXPECT_EQ(QrDrawnSize({232, 300}, {29, 29}), QSize(232, 232));
    EXPECT_EQ(QrDrawnSize({300, 232}, {29, 29}), QSize(232, 232));
    // A fractional factor, truncated.
    EXPECT_EQ(QrDrawnSize({100, 300}, {29, 29}), QSize(100, 100));
    EXPECT_EQ(QrDrawnSize({250, 100}, {33, 33}), QSize(100, 100));
}

TEST(LindrexTexts, BitmapHasAQuietZoneOfTwo)
{
    EXPECT_TRUE(QrBitmap(QString()).isNull());
    const QImage bitmap = QrBitmap(QStringLiteral("https://qr.example.com/AS0000000001"));
    ASSERT_FALSE(bitmap.isNull());
    // Takes off two quiet modules on each side and the 21 modules of the smallest QR code. Larger
    // versions grow by 4 modules, so the rest must divide by 4. The bitmap has one pixel per
    // module.
    EXPECT_EQ((bitmap.width() - 4 - 21) % 4, 0);
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.pixel(1, 1), qRgb(255, 255, 255));
    // The first pixel inside the quiet zone is the corner of a finder pattern, which is dark in
    // every QR code.
    EXPECT_EQ(bitmap.pixel(2, 2), qRgb(0, 0, 0));
    // 3000 lower-case letters need byte mode and exceed what the largest QR code can hold, so the
    // text is refused and not shortened.
    EXPECT_THROW(QrBitmap(QString(3000, QLatin1Char('x'))), Exception);
}

TEST_F(LindrexPageTest, Defaults)
{
    // Later tests count on this amount: it appears in the printed line and, as 10.5, in the
    // driver's Summ1.
    EXPECT_EQ(Text("edtSum"), "10.50");
    EXPECT_TRUE(Page().QRCode().isEmpty());
    EXPECT_NE(Page().Client(), nullptr);
    EXPECT_EQ(Page().windowTitle(), "Lindrex");
}

TEST_F(LindrexPageTest, TheDrawnCodeIsWhiteOutsideAndDarkAtTheFinder)
{
    // The width is chosen for whole pixels: 25 modules plus 4 quiet ones make 29, and 232 / 29 = 8
    // pixels per module. The height leaves a strip below the code.
    Page().pbQr->setFixedSize(232, 300);
    // 25 modules: version 2 at level M holds 26 bytes.
    Show(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    const QImage picture = Page().pbQr->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(232, 300));
    const int f = 8;
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
    // Pixel 15 is the last of the two quiet modules and pixel 16 the first of the finder, so an
    // error of one pixel in offset or scale shows up here.
    EXPECT_EQ(picture.pixel(2 * f - 1, 2 * f - 1), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(2 * f, 2 * f), qRgb(0, 0, 0));
    // Row 250 lies below the 232 rows of the code; the box paints that strip white too.
    EXPECT_EQ(picture.pixel(100, 250), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(231, 231), qRgb(255, 255, 255));
    EXPECT_EQ(Calls(), Lines{});
}

TEST_F(LindrexPageTest, CreatePayDataShowsTheIdsAndTheLink)
{
    // The values are set from inside the call, so the page can show them only if it reads the
    // driver after the call returns.
    Script().OnCall("LindrexCreatePayData", [](ScriptedDriver& d) {
        d.Set("LindrexServerPaymentID", "S1");
        d.Set("LindrexClientPaymentID", "C1");
        d.Set("BarCode", "https://qr.example.com/S1");
        d.Set("LindrexProcessingResponse", "ok");
        return 0;
    });
    SetText("edtServerPaymentID", "old");
    Click("btnCreatePayData");
    EXPECT_EQ(Calls(), Lines({"call LindrexCreatePayData -> 0"}));
    EXPECT_EQ(Text("edtServerPaymentID"), "S1");
    EXPECT_EQ(Text("edtClientPaymentID"), "C1");
    EXPECT_EQ(Page().QRCode(), "https://qr.example.com/S1");
    EXPECT_EQ(Memo(), QStringList({"CREATE PAY DATA", "Processing response: ok"}));
}

TEST_F(LindrexPageTest, AFailedPaymentLeavesTheIdsCleared)
{
    Script().Results("LindrexCreatePayData", {87});
    // The old ID must go even though no new one arrives; otherwise the field would show a payment
    // that the failed call did not create.
    SetText("edtServerPaymentID", "old");
    Click("btnCreatePayData");
    EXPECT_EQ(Text("edtServerPaymentID"), "");
    EXPECT_EQ(Memo(), QStringList({"CREATE PAY DATA"}));
    // A driver error code is no page error: the memo keeps its heading alone, and no error is
    // reported.
    EXPECT_TRUE(Errors().isEmpty());
}

// All three buttons read the amount first. A text that is no number raises an error naming Summ1,
// and the driver is not called.
TEST_F(LindrexPageTest, ARejectedAmountStopsBeforeTheDriver)
{
    SetText("edtSum", "abc");
    for (const char* button : {"btnCreatePayData", "btnCreatePayDataByCode", "btnRefund"}) {
        Recorder().Clear();
        Click(button);
        EXPECT_EQ(Calls(), Lines{}) << button;
    }
    ASSERT_EQ(Errors().size(), 3);
    EXPECT_TRUE(Errors()[0].contains("Summ1"));
}

// The empty link still goes to the driver, which has the last word on it, but there is nothing to
// draw, so the code on screen stays.
TEST_F(LindrexPageTest, ByLinkWithAnEmptyFieldKeepsThePreviousCode)
{
    Show(QStringLiteral("first"));
    SetText("edtCashRegisterCode", "");
    Click("btnCreatePayDataByCode");
    EXPECT_EQ(Page().QRCode(), "first");
    EXPECT_EQ(Transcript(), Lines({"put LindrexCashRegisterCode=", "put Summ1=10.5",
                                   "call LindrexCreatePayDataByCode -> 0"}));
}

TEST_F(LindrexPageTest, StatusCancelAndRefundLines)
{
    Script().Set("LindrexPayStatus", 4).Set("LindrexIsStatusFinal", true).Set("LindrexProcessingResponse", "r");
    Click("btnGetPayStatus");
    Click("btnCancel");
    SetText("edtServerPaymentID", "S9");
    SetText("edtSum", "5");
    // Code 12 is beyond the known ones: the memo shows the number together with the unknown text,
    // so the raw value is not lost.
    Script().Set("LindrexPayStatus", 12);
    Click("btnRefund");
    EXPECT_EQ(Memo(), QStringList({"STATUS", "Pay status:4 [успешно выполнен]", "Is status final: True",
                                   "Processing response: r", "CANCEL", "Pay status:4 [успешно выполнен]",
                                   "Processing respnose: r", "REFUND", "Pay status:12 [Неизвестный]",
                                   "Processing response: r"}));
    // The status and cancel buttons write no properties; the refund passes its payment ID and
    // amount just before its call.
    EXPECT_EQ(Transcript(), Lines({"call LindrexGetPayStatus -> 0", "call LindrexCancel -> 0",
                                   "put LindrexServerPaymentID=S9", "put Summ1=5", "call LindrexRefund -> 0"}));
}

TEST_F(LindrexPageTest, CreateCashRegisterCodeSavesTheDriversSettings)
{
    Script().OnCall("LindrexCreateCashRegisterCode", [](ScriptedDriver& d) {
        d.Set("LindrexCashRegisterCode", "https://qr.example.com/CR1");
        return 0;
    });
    // Saving fails with 5 after the code has been created. The link and the drawing stay, and the
    // memo gets no second line.
    Script().Results("SaveParams", {5});
    Click("btnCreateCashRegisterCode");
    EXPECT_EQ(Text("edtCashRegisterCode"), "https://qr.example.com/CR1");
    EXPECT_EQ(Page().QRCode(), "https://qr.example.com/CR1");
    EXPECT_EQ(Calls(), Lines({"call LindrexCreateCashRegisterCode -> 0", "call SaveParams -> 5"}));
    EXPECT_EQ(Memo().size(), 1);
}

TEST_F(LindrexPageTest, PrintingWithNoCodeDoesNothing)
{
    Click("btnPrintQr");
    // Even BarCode is left unwritten, so there is nothing to restore afterwards.
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(LindrexPageTest, ThePrintSequence)
{
    Show(QStringLiteral("link"));
    // 512 / 16 gives 32 characters per line, so the 25-character amount gets 3 leading spaces
    // below. BarCode is set to a known value to show that it is put back at the end.
    Script().Set("BarCode", "before").Set("PrintWidth", 512).Set("CharWidth", 16);
    Click("btnPrintQr");
    EXPECT_EQ(Transcript(),
              Lines({"put BarCode=link", "put BarcodeType=3", "put BarcodeStartBlockNumber=0",
                     "put BarcodeParameter1=0", "put BarcodeParameter2=0", "put BarcodeParameter3=7",
                     "put BarcodeParameter4=0", "put BarcodeParameter5=1", "put BarcodeAlignment=0",
                     "call LoadAndPrint2DBarcode -> 0", "call WaitForPrinting -> 0", "put StringForPrinting= ",
                     "call PrintString -> 0", "call WaitForPrinting -> 0", "put FontType=1",
                     "call GetFontMetrics -> 0", "put StringForPrinting=   Сумма к оплате: 10.50руб.",
                     "call PrintString -> 0", "call WaitForPrinting -> 0", "put StringQuantity=14",
                     "call FeedDocument -> 0", "put BarCode=before"}));
}

TEST_F(LindrexPageTest, AFailedStepStillRestoresTheBarcode)
{
    Show(QStringLiteral("link"));
    Script().Set("BarCode", "before");
    // Step 4, the blank line, fails.
    Script().Results("PrintString", {80});
    Click("btnPrintQr");
    const Lines calls = Calls();
    ASSERT_FALSE(calls.empty());
    // The call list ends at the failed step: no wait, amount line or feed follows it, yet the last
    // write is still the restored BarCode.
    EXPECT_EQ(calls.back(), "call PrintString -> 80");
    EXPECT_EQ(Transcript().back(), "put BarCode=before");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(LindrexPageTest, ATextNoCodeHoldsKeepsThePreviousCode)
{
    Show(QStringLiteral("first"));
    // The picture is kept as well as the text: building the new code must succeed before either of
    // them is replaced.
    const QImage before = Page().pbQr->Picture();
    SetText("edtCashRegisterCode", QString(3000, QLatin1Char('x')));
    Click("btnShowCashRegisterCode");
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_EQ(Errors()[0], "Текст слишком длинный для QR-кода: 3000 байт");
    EXPECT_EQ(Page().QRCode(), "first");
    EXPECT_EQ(Page().pbQr->Picture(), before);
}

TEST_F(LindrexPageTest, EachFailedPrintStepEndsThePrintingAndRestoresTheBarcode)
{
    struct Case {
        const char* Method;
        std::vector<int> Codes;
        std::string Last;
    };
    // A list of codes is handed out one per call, then calls succeed again. {0, 0, 80} lets the
    // waits after the barcode and the blank line pass and fails the one after the amount.
    const std::vector<Case> cases = {
        {"LoadAndPrint2DBarcode", {80}, "call LoadAndPrint2DBarcode -> 80"},
        {"WaitForPrinting", {80}, "call WaitForPrinting -> 80"},
        {"WaitForPrinting", {0, 0, 80}, "call WaitForPrinting -> 80"},
        {"FeedDocument", {80}, "call FeedDocument -> 80"},
    };
    Show(QStringLiteral("link"));
    for (const Case& c : cases) {
        // Set anew in each round, and the recorder is cleared, so the last entries checked belong
        // to this click.
        Script().Set("BarCode", "before");
        Script().Results(c.Method, c.Codes);
        Recorder().Clear();
        Click("btnPrintQr");
        EXPECT_EQ(Calls().back(), c.Last) << c.Method;
        EXPECT_EQ(Transcript().back(), "put BarCode=before") << c.Method;
        // A failed step must not leave the button disabled, or the user could not try again.
        EXPECT_TRUE(Page().findChild<QPushButton*>("btnPrintQr")->isEnabled());
    }
    EXPECT_TRUE(Errors().isEmpty());
}

// Failed font metrics do not end the printing, unlike the other steps: a width of 40 is assumed,
// which gives (40 - 25) / 2 = 7 spaces.
TEST_F(LindrexPageTest, PrintWidthFallsBackToForty)
{
    Show(QStringLiteral("link"));
    Script().Results("GetFontMetrics", {1});
    Click("btnPrintQr");
    EXPECT_EQ(Transcript(TranscriptFilter{.Calls = false, .Names = {"StringForPrinting"}}),
              Lines({"put StringForPrinting= ", "put StringForPrinting=       Сумма к оплате: 10.50руб."}));
}

// Copying goes both ways: UpdatePage brings the driver's link into the field, and leaving the page
// writes the edited field back, so the refresh on return doesn't overwrite it with the old link.
TEST_F(LindrexPageTest, TheLinkFollowsTheDriver)
{
    Script().Set("LindrexCashRegisterCode", "L1");
    Page().UpdatePage();
    EXPECT_EQ(Text("edtCashRegisterCode"), "L1");
    SetText("edtCashRegisterCode", "L2");
    SwitchAwayAndBack();
    EXPECT_EQ(Script().Str("LindrexCashRegisterCode"), "L2");
    EXPECT_EQ(Text("edtCashRegisterCode"), "L2");
}

} // namespace
