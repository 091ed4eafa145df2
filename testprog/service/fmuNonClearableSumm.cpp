/*
 * Requests the running totals and prints them in the memo as exact two-digit amounts. The plain
 * request shows four sums, one per receipt type; the extended one takes a type and shows sixteen
 * sums with their total, or four named sums for corrections. The handlers for one type and for all
 * types share ReadNonClearableSummEx, which sets the type, sends the request and only then reads
 * the Summ properties. Clearing the memo is left to the handlers, so that several types can follow
 * one another.
 */
#include "testprog/service/fmuNonClearableSumm.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>
#include <QVBoxLayout>

#include <array>
#include <cstdint>

namespace {

constexpr int DashCount = 25;
// The length of the longest caption as written here, "Коррекция возврата прихода", so the amounts
// line up. A longer translation is not cut.
constexpr int CorrectionCaptionWidth = 26;
// Serves both as the type with its own layout and as the end of the loop over all types, which
// stops before it.
constexpr int CorrectionType = 5;
constexpr int SummCount = 16;

// "%.2f" of the exact amount: hundredths, halves away from zero, the
// user's decimal separator. Totals near the top of the range would lose
// kopecks on the way through a double.
QString AmountText(Currency Value)
{
    const int64_t count = Value.Count();
    // The sign is removed in unsigned arithmetic, because the lowest int64_t value has no positive
    // counterpart and negating it as signed would overflow.
    const uint64_t magnitude = count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    // A count is a ten-thousandth of the unit, so 100 counts make one hundredth. For -12350 the
    // magnitude gives 123 with 50 left over, which rounds up to 124 and prints as -1.24 with a
    // point as separator.
    const uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    const QString text = QString::number(cents / 100) + QLocale().decimalPoint() +
                         QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    // The sign is dropped when the amount rounds to zero: -49 counts print as 0.00, -50 as -0.01.
    return count < 0 && cents != 0 ? QLatin1Char('-') + text : text;
}

QString Dashes()
{
    return QString(DashCount, QLatin1Char('-'));
}

std::array<Currency, SummCount> Summs(TDriver& d)
{
    return {d.Summ1(),  d.Summ2(),  d.Summ3(),  d.Summ4(),  d.Summ5(),  d.Summ6(),  d.Summ7(),  d.Summ8(),
            d.Summ9(),  d.Summ10(), d.Summ11(), d.Summ12(), d.Summ13(), d.Summ14(), d.Summ15(), d.Summ16()};
}

} // namespace

QString CheckTypeToStr(int CheckType)
{
    switch (CheckType) {
    case 1: return GetRes("прихода");
    case 2: return GetRes("возврата прихода");
    case 3: return GetRes("расхода");
    case 4: return GetRes("возврата расхода");
    case 5: return GetRes("коррекции");
    default: return {};
    }
}

TfmNonClearableSumm::TfmNonClearableSumm(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Необнуляемые суммы"));
    // The entries stand in the order of types 1 to 5, since the handler sends the index + 1;
    // reordering them would request another type.
    cbCheckType = vcl::NewCombo(this, "cbCheckType",
                                {.Items = {N_("Приход"), N_("Возврат прихода"), N_("Расход"), N_("Возврат расхода"),
                                           N_("Коррекция")}});
    cbCheckType->setCurrentIndex(0);
    Memo = vcl::NewReportMemo(this, "Memo");
    auto* form = new QFormLayout;
    vcl::AddRow(form, N_("Тип:"), cbCheckType);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnGetNonClearableSumm", N_("Запрос необнуляемых сумм"),
                &TfmNonClearableSumm::btnGetNonClearableSummClick);
    buttons.Add("btnReadNonClearableSummEx", N_("Запрос необнуляемых сумм (расш.)"),
                &TfmNonClearableSumm::btnReadNonClearableSummExClick);
    buttons.Add("btnReadAllNonClearableSummEx", N_("Запрос всех необн. сумм (расш.)"),
                &TfmNonClearableSumm::btnReadAllNonClearableSummExClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(Memo, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmNonClearableSumm::AddLine(const QString& Caption, Currency Value)
{
    Memo->appendPlainText(Caption + QStringLiteral(": ") + AmountText(Value));
}

void TfmNonClearableSumm::btnGetNonClearableSummClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Memo->clear();
    Check(d.FNGetNonClearableSumm());
    AddLine(GetRes("Приход"), d.Summ1());
    AddLine(GetRes("Возврат прихода"), d.Summ2());
    AddLine(GetRes("Расход"), d.Summ3());
    AddLine(GetRes("Возврат расхода"), d.Summ4());
}

void TfmNonClearableSumm::btnReadNonClearableSummExClick()
{
    TPageAction action(this);
    Memo->clear();
    ReadNonClearableSummEx(cbCheckType->currentIndex() + 1);
}

void TfmNonClearableSumm::btnReadAllNonClearableSummExClick()
{
    TPageAction action(this);
    Memo->clear();
    Memo->setUpdatesEnabled(false);
    // Restores drawing also when a failing read leaves the loop early, so the types already
    // printed become visible.
    const auto restore = qScopeGuard([this] {
        Memo->setUpdatesEnabled(true);
        Memo->moveCursor(QTextCursor::Start);
    });
    for (int type = 1; type < CorrectionType; ++type) {
        ReadNonClearableSummEx(type);
        Memo->appendPlainText(Dashes());
    }
}

void TfmNonClearableSumm::ReadNonClearableSummEx(int CheckType)
{
    TDriver& d = Driver();
    // The request takes its type from this property, so it has to be set first. The property keeps
    // this type after the method ends.
    d.setCheckType(CheckType);
    Check(d.FNGetNonClearableSummEx());
    Memo->appendPlainText(
        QStringLiteral("%1 %2:").arg(GetRes("Необн. суммы"), CheckTypeToStr(d.CheckType())));
    const std::array<Currency, SummCount> summs = Summs(d);
    // Corrections use only the first four sums and get no total; for the other types all sixteen
    // are listed.
    if (CheckType == CorrectionType) {
        const QString captions[] = {GetRes("Коррекция прихода"), GetRes("Коррекция возврата прихода"),
                                    GetRes("Коррекция расхода"), GetRes("Коррекция возврата расхода")};
        for (int i = 0; i < 4; ++i)
            AddLine(captions[i].leftJustified(CorrectionCaptionWidth, QLatin1Char(' ')), summs[i]);
        return;
    }
    Currency total;
    for (int i = 0; i < SummCount; ++i) {
        // Six characters fit "Summ16", so the colons line up from "Summ1 " to "Total ".
        AddLine(QStringLiteral("Summ%1").arg(i + 1).leftJustified(6, QLatin1Char(' ')), summs[i]);
        total += summs[i];
    }
    Memo->appendPlainText(Dashes());
    AddLine(QStringLiteral("Total "), total);
}
