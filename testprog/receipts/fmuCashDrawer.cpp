/*
 * Hands the number in a spin box to the driver and has it open that drawer, all within one page
 * action.
 */
#include "testprog/receipts/fmuCashDrawer.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>

namespace {

// The drawer number is one byte.
constexpr int LastDrawer = 255;

} // namespace

TfmCashDrawer::TfmCashDrawer(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Денежный ящик"));

    auto* form = new QFormLayout;
    seDrawer = vcl::NewSpin(this, "seDrawer", {.Min = 0, .Max = LastDrawer, .Value = 0});
    vcl::AddRow(form, N_("Номер денежного ящика:"), seDrawer);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnOpenDrawer", N_("Открыть денежный ящик"), &TfmCashDrawer::btnOpenDrawerClick);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
}

void TfmCashDrawer::btnOpenDrawerClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The number goes in first because OpenDrawer takes no argument and finds it in this property.
    // The spin box keeps it from 0 to 255.
    d.setDrawerNumber(seDrawer->value());
    // The result is the status panel's.
    d.OpenDrawer();
}
