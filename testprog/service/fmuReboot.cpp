/*
 * Builds a page with one button whose click calls RebootKKT on the shared driver inside a
 * TPageAction, without asking first and without using the return value here.
 */
#include "testprog/service/fmuReboot.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QHBoxLayout>

TfmReboot::TfmReboot(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Перезагрузка"));
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnReboot", N_("Перезагрузить ККТ"), &TfmReboot::btnRebootClick);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons.Layout());
    layout->addStretch();
}

void TfmReboot::btnRebootClick()
{
    TPageAction action(this);
    Driver().RebootKKT();
}
