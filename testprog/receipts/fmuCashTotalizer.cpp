/*
 * Builds two register listings on RunRegisterDump and adds one single driver command. Each listing
 * passes a range and a step that reads one register and formats it with RegisterLine; a driver
 * error leaves the step through AbortOnRegisterError, whose EAbort the dump turns into its last
 * line. The stop button sets FStopFlag, which the dump holds by reference and looks at between
 * registers.
 */
#include "testprog/receipts/fmuCashTotalizer.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/receipts/TotalizerDump.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int LastCashRegister = 255;
constexpr int FirstExtendedRegister = 4096;
constexpr int LastExtendedRegister = 4490;
constexpr int NameWidth = 56;

// Sorted: looked up by binary search.
constexpr std::array<int, 27> CountRegisters = {4228, 4229, 4230, 4243, 4256, 4269, 4282, 4283, 4285,
                                                4287, 4289, 4291, 4292, 4293, 4306, 4319, 4332, 4345,
                                                4346, 4348, 4350, 4352, 4354, 4355, 4357, 4359, 4361};
// An entry added out of order could make the binary search miss registers; this stops the build
// instead.
static_assert(std::is_sorted(CountRegisters.begin(), CountRegisters.end()));

} // namespace

TfmCashTotalizer::TfmCashTotalizer(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Денежные регистры"));

    Memo = vcl::NewReportMemo(this, "Memo");
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnReadCashReg", N_("Прочитать денежные регистры"), &TfmCashTotalizer::btnReadCashRegClick);
    buttons.Add("btnReadCashRegEx", N_("Прочитать расширенные регистры (К)"),
                &TfmCashTotalizer::btnReadCashRegExClick);
    buttons.Add("btnFNCountersSync", N_("Синхронизировать регистры с счетчиками ФН"),
                &TfmCashTotalizer::btnFNCountersSyncClick);
    btnStop = buttons.Add("btnStop", N_("Прервать"), &TfmCashTotalizer::btnStopClick);
    btnStop->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons.Layout());
}

bool TfmCashTotalizer::IsCountRegister(int Number)
{
    return std::binary_search(CountRegisters.begin(), CountRegisters.end(), Number);
}

void TfmCashTotalizer::btnReadCashRegClick()
{
    // The step does not return an empty text, so without an error or a stop all 256 registers, 0
    // to 255, are listed.
    RunRegisterDump(this, Memo, btnStop, FStopFlag, GetRes(" ДЕНЕЖНЫЕ РЕГИСТРЫ:"), 0, LastCashRegister,
                    [](TDriver& d, int number) {
                        if (d.GetCashReg() != 0)
                            AbortOnRegisterError(d);
                        return RegisterLine(number, NameWidth, d.NameCashReg(), d.AmountToStr(d.ContentsOfCashRegister()));
                    });
}

void TfmCashTotalizer::btnReadCashRegExClick()
{
    RunRegisterDump(this, Memo, btnStop, FStopFlag, GetRes(" ДЕНЕЖНЫЕ РЕГИСТРЫ (К):"), FirstExtendedRegister,
                    LastExtendedRegister, [](TDriver& d, int number) {
                        if (d.GetCashRegEx() != 0)
                            AbortOnRegisterError(d);
                        const Currency contents = d.ContentsOfCashRegister();
                        // The contents arrive as Currency in both cases. Register 4228 is in the
                        // table, so contents of 15 show as "15"; 4231 is not and goes through
                        // AmountToStr as money.
                        const QString value = IsCountRegister(number)
                                                  ? QString::number(std::llround(contents.ToDouble()))
                                                  : d.AmountToStr(contents);
                        return RegisterLine(number, NameWidth, d.NameCashRegEx(), value);
                    });
}

void TfmCashTotalizer::btnFNCountersSyncClick()
{
    // Declared before the action so that it runs after it: the stop button is off at the end, even
    // when Check throws.
    const auto stopOff = qScopeGuard([this] { btnStop->setEnabled(false); });
    TPageAction action(this);
    Check(Driver().FNCountersSync());
}
