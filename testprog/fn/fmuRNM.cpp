/*
 * Derives a number from three page inputs: each is padded to a fixed width, a checksum is taken
 * over all of them, and the result joins the first input with that checksum. The serial number can
 * be typed or read from the driver; the calculation itself needs no driver.
 */
#include "testprog/fn/fmuRNM.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/StringUtils.h"
#include "testprog/fn/Notifications.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Inputs become ANSI text first, one byte a character.
QString Ansi(const QString& text)
{
    return rtl::AnsiToQString(rtl::QStringToAnsi(text));
}

} // namespace

TfmRNM::TfmRNM(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("РНМ"));

    // The inputs take only digits and points as typed keys.
    auto* form = new QFormLayout(this);
    // The limits of 12, 20 and 10 characters equal the widths GenerateRNM pads to, so change them
    // together.
    edtINN = vcl::NewEdit(this, "edtINN", {.MaxLength = 12, .Allowed = vcl::DigitsAndPoint});
    vcl::AddRow(form, N_("ИНН (макс. 12 симв.):"), edtINN);
    edtSerialNumber = vcl::NewEdit(this, "edtSerialNumber", {.MaxLength = 20, .Allowed = vcl::DigitsAndPoint});
    btnReadSerialNumber = vcl::NewButton(this, "btnReadSerialNumber", N_("Запросить зав. номер"), this,
                                         &TfmRNM::btnReadSerialNumberClick);
    vcl::AddRow(form, N_("Зав. Номер ККТ (макс 20 симв.):"), {edtSerialNumber, btnReadSerialNumber});
    edtKKTNumber = vcl::NewEdit(this, "edtKKTNumber", {.MaxLength = 10, .Allowed = vcl::DigitsAndPoint});
    vcl::AddRow(form, N_("Номер ККТ (макс. 10 симв.):"), edtKKTNumber);
    edtRNM = vcl::NewEdit(this, "edtRNM", {.ReadOnly = true});
    vcl::AddRow(form, N_("РНМ:"), edtRNM);
    btnGenerateRNM = vcl::NewButton(this, "btnGenerateRNM", N_("Сгенерировать РНМ"), this, &TfmRNM::btnGenerateRNMClick);
    vcl::AddFieldRow(form, {btnGenerateRNM});
}

// The checksum covers 10, 12 and 20 characters in this order, 42 in all for inputs within their
// limits. Only the first part is repeated in the result: "123" becomes "0000000123", followed by
// six digits.
QString TfmRNM::GenerateRNM(const QString& KKTNumber, const QString& INN, const QString& SerialNumber)
{
    const QString a = AddLeadingZeros(Ansi(KKTNumber), 10);
    const QString b = AddLeadingZeros(Ansi(INN), 12);
    const QString c = AddLeadingZeros(Ansi(SerialNumber), 20);
    const uint16_t k = CRCCITT16(rtl::QStringToAnsi(a + b + c), 0x1021, 0xFFFF);
    // A 16-bit checksum is at most 65535, so six digits hold it with at least one leading zero,
    // giving 16 characters in total.
    return a + AddLeadingZeros(QString::number(k), 6);
}

void TfmRNM::btnReadSerialNumberClick()
{
    TPageAction action(this);
    // A failed read stops here and keeps the serial number already in the field.
    Check(Driver().ReadSerialNumber());
    edtSerialNumber->setText(Driver().SerialNumber());
}

void TfmRNM::btnGenerateRNMClick()
{
    TPageAction action(this);
    edtRNM->setText(GenerateRNM(edtKKTNumber->text(), edtINN->text(), edtSerialNumber->text()));
}
