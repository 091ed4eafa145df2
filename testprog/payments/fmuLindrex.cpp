/*
 * Runs payments by link through the driver: a button handler typically copies page fields into
 * driver properties, makes one driver call, checks its result and shows the driver's answers in
 * the fields and the log memo. Check ends the handler on a non-zero result, so what follows a
 * checked call runs only after success. DrawQr keeps the text of the last drawn code in FQRCode,
 * and printing takes the code from there, so something must have been drawn before the print
 * button has an effect.
 */
#include "testprog/payments/fmuLindrex.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"
#include "testprog/payments/LindrexClient.h"
#include "testprog/payments/QrPaintBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int DefaultPrintWidth = 40;
constexpr int AmountFeedLines = 14;

const QString SummField = QStringLiteral("Summ1");

} // namespace

// Qt deletes the widgets together with the page, as they are its children; the client is owned by
// FClient instead.
TfmLindrex::TfmLindrex(QWidget* AOwner) : TPage(AOwner), FClient(std::make_unique<TLindrexClient>())
{
    setWindowTitle(QStringLiteral("Lindrex"));

    pbQr = new TQrPaintBox(this);
    pbQr->setObjectName(QStringLiteral("pbQr"));
    pbQr->setMinimumSize(232, 232);

    auto* form = new QFormLayout;
    edtSum = vcl::NewEdit(this, "edtSum", {.Text = QStringLiteral("10.50")});
    vcl::AddRow(form, N_("Сумма, руб:"), edtSum);
    edtServerPaymentID = vcl::NewEdit(this, "edtServerPaymentID");
    vcl::AddRow(form, N_("ID платежа на сервере:"), edtServerPaymentID);
    edtClientPaymentID = vcl::NewEdit(this, "edtClientPaymentID");
    vcl::AddRow(form, N_("ID платежа Клиента:"), edtClientPaymentID);
    // The text of this field comes from the driver in UpdatePage and goes back in UpdateObject,
    // hence NeverStored.
    edtCashRegisterCode = vcl::NewEdit(this, "edtCashRegisterCode", {.NeverStored = true});
    vcl::AddRow(form, N_("Кассовая ссылка:"), edtCashRegisterCode);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnCreatePayData", N_("Создать оплату"), [this] { btnCreatePayDataClick(); });
    buttons.Add("btnCreatePayDataByCode", N_("Создать оплату по ссылке"), [this] { btnCreatePayDataByCodeClick(); });
    buttons.Add("btnGetPayStatus", N_("Проверить статус"), [this] { btnGetPayStatusClick(); });
    buttons.Add("btnCancel", N_("Отмена операции"), [this] { btnCancelClick(); });
    buttons.Add("btnRefund", N_("Возврат"), [this] { btnRefundClick(); });
    buttons.Add("btnCreateCashRegisterCode", N_("Создать кассовую ссылку"),
                [this] { btnCreateCashRegisterCodeClick(); });
    buttons.Add("btnShowCashRegisterCode", N_("Показать кассовую ссылку"),
                [this] { btnShowCashRegisterCodeClick(); });
    buttons.Add("btnPrintQr", N_("Распечатать QR на ККТ"), [this] { btnPrintQrClick(); });

    memResult = vcl::NewMemo(this, "memResult", {.ReadOnly = true, .NeverStored = true});

    auto* left = new QVBoxLayout;
    left->addWidget(pbQr, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(buttons.Layout());
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(memResult, 1);
}

// Defined here and not in the header, where TLindrexClient is only declared: unique_ptr needs the
// complete type to delete it.
TfmLindrex::~TfmLindrex() = default;

// The driver's property holds the code and the field only shows it. UpdateObject is the reverse
// step, so both must use the same property.
void TfmLindrex::UpdatePage()
{
    edtCashRegisterCode->setText(Driver().LindrexCashRegisterCode());
}

void TfmLindrex::UpdateObject()
{
    Driver().setLindrexCashRegisterCode(edtCashRegisterCode->text());
}

// Codes start at 1 and the table at 0, so status 4 reads texts[3], "успешно выполнен". Both 0 and
// 10 fail the range check before the table is indexed. GetRes runs at each call, not when the
// static table is built.
QString TfmLindrex::StatusText(int Status)
{
    static const std::array<const char*, 9> texts = {
        "новый", "создан в процессинге", "в процессе выполнения в процессинге", "успешно выполнен", "ошибка",
        "отменен", "частично возвращен", "возвращен полностью", "в процессе возврата"};
    if (Status < 1 || Status > static_cast<int>(texts.size()))
        return GetRes("Неизвестный");
    return GetRes(texts[static_cast<size_t>(Status - 1)]);
}

// With Width 40 and the 25 characters of "Сумма к оплате: 10.50руб." the result starts with (40 -
// 25) / 2 = 7 blanks. An odd remainder is rounded down, and nothing is added on the right.
QString TfmLindrex::GetCenterAlignedString(const QString& Text, int Width)
{
    if (Width < Text.size())
        return Text;
    return QString(static_cast<qsizetype>((Width - Text.size()) / 2), QLatin1Char(' ')) + Text;
}

// Leaves the driver's FontType at 1. CharWidth is read only after GetFontMetrics has succeeded and
// must be above zero, as it is the divisor: a PrintWidth of 432 and a CharWidth of 12 give 36
// characters.
int TfmLindrex::GetPrintWidth(TDriver& Driver)
{
    Driver.setFontType(1);
    if (Driver.GetFontMetrics() == 0 && Driver.CharWidth() > 0)
        return Driver.PrintWidth() / Driver.CharWidth();
    return DefaultPrintWidth;
}

void TfmLindrex::Log(const QString& Text)
{
    memResult->appendPlainText(Text);
}

// Reads the status the preceding driver call left behind, so it belongs after a checked call.
// Status 4 is logged as "Pay status:4 [успешно выполнен]".
void TfmLindrex::LogStatus(TDriver& Driver)
{
    const int status = Driver.LindrexPayStatus();
    Log(QStringLiteral("Pay status:%1 [%2]").arg(status).arg(StatusText(status)));
}

void TfmLindrex::LogResponse(TDriver& Driver)
{
    Log(QStringLiteral("Processing response: ") + Driver.LindrexProcessingResponse());
}

void TfmLindrex::ClearPaymentIDs()
{
    edtServerPaymentID->clear();
    edtClientPaymentID->clear();
}

void TfmLindrex::ShowPaymentIDs(TDriver& Driver)
{
    edtServerPaymentID->setText(Driver.LindrexServerPaymentID());
    edtClientPaymentID->setText(Driver.LindrexClientPaymentID());
}

// An empty text leaves the previous picture and FQRCode as they were. The bitmap is made before
// FQRCode changes, so an exception while making it cannot leave a stored text that differs from
// the picture.
void TfmLindrex::DrawQr(const QString& Text)
{
    if (Text.isEmpty())
        return;
    const QImage bitmap = QrBitmap(Text);
    FQRCode = Text;
    pbQr->Draw(bitmap);
}

void TfmLindrex::btnCreatePayDataClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Log(QStringLiteral("CREATE PAY DATA"));
    // Cleared before the call, so that a failed payment does not leave the IDs of an earlier one
    // on the page.
    ClearPaymentIDs();
    d.setSumm1(GetSumm(edtSum->text(), SummField));
    Check(d.LindrexCreatePayData());
    ShowPaymentIDs(d);
    // After this call the driver's BarCode holds the text to show as the QR code.
    DrawQr(d.BarCode());
    LogResponse(d);
}

void TfmLindrex::btnCreatePayDataByCodeClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Log(QStringLiteral("CREATE PAY DATA BY CODE"));
    ClearPaymentIDs();
    d.setLindrexCashRegisterCode(edtCashRegisterCode->text());
    // Here the code is known beforehand, so it is drawn, and can be printed, even when the payment
    // call below fails.
    DrawQr(edtCashRegisterCode->text());
    d.setSumm1(GetSumm(edtSum->text(), SummField));
    Check(d.LindrexCreatePayDataByCode());
    ShowPaymentIDs(d);
    LogResponse(d);
}

// Sets no driver property first: the driver is asked with the values it already holds, not with
// the IDs on the page. Cancelling works the same way.
void TfmLindrex::btnGetPayStatusClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Log(QStringLiteral("STATUS"));
    Check(d.LindrexGetPayStatus());
    LogStatus(d);
    Log(QStringLiteral("Is status final: ") + (d.LindrexIsStatusFinal() ? QStringLiteral("True") : QStringLiteral("False")));
    LogResponse(d);
}

void TfmLindrex::btnCancelClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Log(QStringLiteral("CANCEL"));
    Check(d.LindrexCancel());
    LogStatus(d);
    // The service's own spelling, which scripts reading the log may match.
    Log(QStringLiteral("Processing respnose: ") + d.LindrexProcessingResponse());
}

void TfmLindrex::btnRefundClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Log(QStringLiteral("REFUND"));
    // Unlike status and cancel, a refund takes the payment from the page: the server ID in the
    // field, typed in or left by a creation, and the sum to return.
    d.setLindrexServerPaymentID(edtServerPaymentID->text());
    d.setSumm1(GetSumm(edtSum->text(), SummField));
    Check(d.LindrexRefund());
    LogStatus(d);
    LogResponse(d);
}

void TfmLindrex::btnCreateCashRegisterCodeClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Emptied first, so after a failure the field shows no code. On success the new code is drawn,
    // shown and then saved with the driver's parameters.
    edtCashRegisterCode->clear();
    Check(d.LindrexCreateCashRegisterCode());
    DrawQr(d.LindrexCashRegisterCode());
    edtCashRegisterCode->setText(d.LindrexCashRegisterCode());
    d.SaveParams();
    LogResponse(d);
}

// Makes no driver call, but the drawn code becomes the one btnPrintQrClick prints.
void TfmLindrex::btnShowCashRegisterCodeClick()
{
    DrawQr(edtCashRegisterCode->text());
}

// The print command has already run when this is entered, as its result is the argument. A refused
// command ends the action here without waiting.
void TfmLindrex::CheckPrinted(TDriver& Driver, int ResultCode)
{
    Check(ResultCode);
    Check(Driver.WaitForPrinting());
}

void TfmLindrex::btnPrintQrClick()
{
    if (FQRCode.isEmpty())
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    // PrintQr overwrites BarCode, so its value is copied first. The copy is declared before the
    // guard that refers to it and therefore outlives it.
    const QString saved = d.BarCode();
    // Restored on every way out, a silent cancel included, before the
    // buttons come back.
    const auto restore = qScopeGuard([&d, &saved] { d.setBarCode(saved); });
    PrintQr(d);
}

void TfmLindrex::PrintQr(TDriver& Driver)
{
    Driver.setBarCode(FQRCode);
    // Type 3 is "QR Code" in the type list of the 2D barcode page. By that page's labels parameter
    // 3 is the dot size, 3-8, parameter 5 the error correction level, 0-3, and alignment 0 is
    // centred.
    Driver.setBarcodeType(3);
    Driver.setBarcodeStartBlockNumber(0);
    Driver.setBarcodeParameter1(0);
    Driver.setBarcodeParameter2(0);
    Driver.setBarcodeParameter3(7);
    Driver.setBarcodeParameter4(0);
    Driver.setBarcodeParameter5(1);
    Driver.setBarcodeAlignment(0);
    CheckPrinted(Driver, Driver.LoadAndPrint2DBarcode());
    // A line with one blank separates the code from the amount.
    Driver.setStringForPrinting(QStringLiteral(" "));
    CheckPrinted(Driver, Driver.PrintString());
    const QString amount = QStringLiteral("Сумма к оплате: ") + edtSum->text() + QStringLiteral("руб.");
    // GetPrintWidth runs before the text is set and leaves font type 1 selected, the font whose
    // width the centring is based on.
    Driver.setStringForPrinting(GetCenterAlignedString(amount, GetPrintWidth(Driver)));
    CheckPrinted(Driver, Driver.PrintString());
    Driver.setStringQuantity(AmountFeedLines);
    Check(Driver.FeedDocument());
}
