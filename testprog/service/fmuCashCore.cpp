/*
 * Looks up the description of an error code typed by the user: the code goes into the driver, the
 * driver is asked for the text, and the text is shown if the call succeeds.
 */
#include "testprog/service/fmuCashCore.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

TfmCashCore::TfmCashCore(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("CashCore"));
    edtErrorCode = vcl::NewSpin(this, "edtErrorCode");
    edtErrorDescription = vcl::NewResultEdit(this, "edtErrorDescription");
    auto* form = new QFormLayout;
    vcl::AddRow(form, N_("Код ошибки:"), edtErrorCode);
    vcl::AddRow(form, N_("Описание:"), edtErrorDescription);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnReadErrorDescription", N_("Получить описание ошибки"),
                &TfmCashCore::btnReadErrorDescriptionClick);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
}

void TfmCashCore::btnReadErrorDescriptionClick()
{
    TPageAction action(this);
    Driver().setErrorCode(edtErrorCode->value());
    // On a failure the field is left alone, so it may still show the text of a code asked for
    // earlier.
    if (Driver().ReadErrorDescription() == 0)
        edtErrorDescription->setText(Driver().ErrorDescription());
}
