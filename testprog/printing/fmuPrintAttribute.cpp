/*
 * Sends numbered attributes to the driver, either the one entered on the page or the whole number
 * range with a blank value. The button handlers put the number and the value into the driver's
 * properties and then call PrintAttribute, which takes no arguments, so both must be set before
 * each call.
 */
#include "testprog/printing/fmuPrintAttribute.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

constexpr int AttributeNumbers = 256;

} // namespace

TfmPrintAttribute::TfmPrintAttribute(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Реквизиты"));

    auto* form = new QFormLayout;
    seAttributeNumber = vcl::NewSpin(this, "seAttributeNumber", {.Min = 0, .Max = AttributeNumbers - 1, .Value = 1});
    vcl::AddRow(form, N_("Номер реквизита, 0..255:"), seAttributeNumber);
    memAttribute = vcl::NewMemo(this, "memAttribute", {.Text = QStringLiteral("test1")});
    vcl::AddRow(form, N_("Значение реквизита:"), memAttribute);
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnPrintAttribute", N_("Печать реквизита"), &TfmPrintAttribute::btnPrintAttributeClick);
    buttons.Add("btnPrintAttributes", N_("Печать реквизитов"), &TfmPrintAttribute::btnPrintAttributesClick);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
}

void TfmPrintAttribute::btnPrintAttributeClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setAttributeNumber(seAttributeNumber->value());
    d.setAttributeValue(memAttribute->toPlainText());
    d.PrintAttribute();
}

void TfmPrintAttribute::btnPrintAttributesClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Covers 0 to 255, the same range the spin box allows. The result of PrintAttribute is not
    // looked at, so an error code for one number does not end the run.
    for (int number = 0; number < AttributeNumbers; ++number) {
        d.setAttributeNumber(number);
        // Replaces whatever value the driver held, so the memo's text has no part in this run.
        d.setAttributeValue(QStringLiteral(" "));
        d.PrintAttribute();
    }
}
