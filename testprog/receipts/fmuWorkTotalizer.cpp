/*
 * Lists the operation registers in a memo, numbers 0 to 255, by handing RunRegisterDump a function
 * that reads one register and returns its line. The Stop button only sets a flag, which the dump
 * receives together with the button itself. Between calls the function keeps the low word of a
 * register pair, so that the line of the pair's second register can show the total of both.
 */
#include "testprog/receipts/fmuWorkTotalizer.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/receipts/TotalizerDump.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>

namespace {

constexpr int LastOperationRegister = 255;
constexpr int NameWidth = 50;
// Past the register's last operation register.
constexpr int NoMoreRegisters = 51;

// Numbers of the registers that hold the low word (First) and the high word (Second) of one total.
struct TPair {
    int First;
    int Second;
};
// The first pair is the same in both lists, the other two lie one number apart. Register 196 opens
// a pair in this list but ends one in the other, so the lists cannot be merged.
constexpr TPair FNPairs[] = {{185, 186}, {196, 197}, {198, 199}};
constexpr TPair OlderPairs[] = {{185, 186}, {195, 196}, {197, 198}};

} // namespace

TfmWorkTotalizer::TfmWorkTotalizer(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Операционные регистры"));

    Memo = vcl::NewReportMemo(this, "Memo");
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnReadAll", N_("Прочитать все"), &TfmWorkTotalizer::btnReadAllClick);
    btnStop = buttons.Add("btnStop", N_("Прервать"), &TfmWorkTotalizer::btnStopClick);
    btnStop->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons.Layout());
}

void TfmWorkTotalizer::btnReadAllClick()
{
    // The first register's low word, until its pair's second comes.
    int firstLow = 0;
    RunRegisterDump(this, Memo, btnStop, FStopFlag, GetRes(" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"), 0, LastOperationRegister,
                    [&firstLow](TDriver& d, int number) {
                        // Only the answer 51 gives an empty string in place of a line; any other
                        // failure is handed to AbortOnRegisterError.
                        if (d.GetOperationReg() != 0) {
                            if (d.ResultCode() == NoMoreRegisters)
                                return QString();
                            AbortOnRegisterError(d);
                        }
                        const int contents = d.ContentsOfOperationRegister();
                        const QString line = RegisterLine(number, NameWidth, d.NameOperationReg(),
                                                          QString::number(contents));
                        // The register's kind decides the pairs; asked for each register.
                        const bool fn = d.CapFN();
                        for (const TPair& pair : fn ? FNPairs : OlderPairs) {
                            // The total is right only if the pair's first register is read before
                            // its second, with no other pair begun in between.
                            if (number == pair.First)
                                firstLow = contents & 0xFFFF;
                            if (number == pair.Second) {
                                // With 5 in register 185 and 2 in 186 the total is 2 * 65536 + 5 =
                                // 131077. The shift is done unsigned, and a high word from 0x8000
                                // up makes the total negative.
                                const auto total = static_cast<int32_t>(
                                    (static_cast<uint32_t>(contents) & 0xFFFF) << 16 | static_cast<uint32_t>(firstLow));
                                return line + QStringLiteral(" (Total: %1)").arg(total);
                            }
                        }
                        return line;
                    });
}
