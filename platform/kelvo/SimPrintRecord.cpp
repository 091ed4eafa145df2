// What the simulated register's reports print: the session's totals as a
// receipt roll would show them, 36 characters a line.

#include "platform/kelvo/SimSession.h"

#include "platform/rtl/DateTime.h"

#include <cstdio>
#include <cstdlib>

namespace kelvo {

namespace {

constexpr size_t Width = 36;

// Indexed by receipt type, so the order must match that of the session's arrays; the signs in
// TaxReportText depend on it too.
const char* const TypeNames[session::ReceiptTypes] = {"ПРОДАЖА", "ПОКУПКА", "ВОЗВРАТ ПРОДАЖИ", "ВОЗВРАТ ПОКУПКИ"};
const char* const PaymentNames[session::PaymentTypes] = {"НАЛИЧНЫМИ", "ТИП 2", "ТИП 3", "ТИП 4"};

// Characters, not bytes, of a UTF-8 text.
size_t Length(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string Money(Currency value)
{
    // Integer division drops any part of a kopeck, toward zero for negative sums as well.
    const int64_t kopecks = value.Count() / (Currency::Scale / 100);
    char text[32];
    // The sign is printed apart from the digits because -50 kopecks divided by 100 is 0, which
    // would lose the minus; this way it comes out as -0.50.
    std::snprintf(text, sizeof text, "%s%lld.%02lld", kopecks < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(kopecks) / 100), static_cast<long long>(std::llabs(kopecks) % 100));
    return text;
}

// The name on the left, the value on the right of one line.
std::string Pair(const std::string& name, const std::string& value)
{
    const size_t used = Length(name) + Length(value);
    // "ПОЗИЦИЙ" and "12" take 9 characters, so 27 spaces go between them. Texts that fill the
    // width or exceed it are not cut: they keep one space and the line runs over.
    return name + std::string(used < Width ? Width - used : 1, ' ') + value;
}

std::string Separator()
{
    return std::string(Width, '-');
}

std::string Stamp(const PropertyBag& p)
{
    // A date is a count of days and a time a fraction of one, so their sum is the full moment.
    const TDateTime when(p.Value(prop::Date).AsDate().Value + p.Value(prop::Time).AsDate().Value);
    const TDateTimeParts d = DecodeDateTime(when);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", d.Day, d.Month, d.Year, d.Hour, d.Minute);
    return text;
}

std::vector<std::string> Head(const PropertyBag& p, const std::string& title)
{
    // The separator has to stay last, as SessionOpenText overwrites that line.
    return {Separator(), title, Pair("СМЕНА", std::to_string(p.Int(prop::SessionNumber))),
            Pair("ДОКУМЕНТ", std::to_string(p.Int(prop::OpenDocumentNumber) + 1)), Stamp(p), Separator()};
}

std::vector<std::string> Head(const std::string& title)
{
    return {Separator(), title, Separator()};
}

} // namespace

std::vector<std::string> SessionOpenText(const PropertyBag& p)
{
    std::vector<std::string> text = Head(p, "ОТЧЁТ ОБ ОТКРЫТИИ СМЕНЫ");
    // Replaces the heading's closing separator, so the session line follows the time directly.
    text.back() = Pair("СМЕНА ОТКРЫТА", std::to_string(p.Int(prop::SessionNumber)));
    text.push_back(Separator());
    return text;
}

// Serves both the plain report and the closing one: cleaning changes the title and adds the
// closing line. The totals are only read here, so a caller that resets them must build the text
// first.
std::vector<std::string> XReportText(const PropertyBag& p, const SimSessionModel& m, bool cleaning)
{
    const SessionTotals& s = m.Session;
    std::vector<std::string> text =
        Head(p, cleaning ? "ОТЧЁТ О ЗАКРЫТИИ СМЕНЫ" : "СУТОЧНЫЙ ОТЧЁТ БЕЗ ГАШЕНИЯ");
    // Every receipt type gets its count and sum even at zero; payment lines appear only for sums
    // other than zero.
    for (int t = 0; t < session::ReceiptTypes; ++t) {
        text.push_back(Pair(TypeNames[t], std::to_string(s.Receipts[t])));
        text.push_back(Pair("  СУММА", Money(s.Turnover(t))));
        for (int i = 0; i < session::PaymentTypes; ++i)
            if (s.Payments[t][i] != Currency())
                text.push_back(Pair(std::string("  ") + PaymentNames[i], Money(s.Payments[t][i])));
    }
    text.push_back(Pair("ВНЕСЕНИЙ", std::to_string(s.CashIns)));
    text.push_back(Pair("  СУММА", Money(s.CashIn)));
    text.push_back(Pair("ВЫПЛАТ", std::to_string(s.CashOuts)));
    text.push_back(Pair("  СУММА", Money(s.CashOut)));
    text.push_back(Pair("АННУЛИРОВАНО ЧЕКОВ", std::to_string(s.Cancelled)));
    // Taken from the model itself, unlike the session totals above it.
    text.push_back(Pair("НАЛИЧНОСТЬ В КАССЕ", Money(m.Cash)));
    if (cleaning)
        text.push_back(Pair("СМЕНА ЗАКРЫТА", std::to_string(p.Int(prop::SessionNumber))));
    text.push_back(Separator());
    return text;
}

std::vector<std::string> DepartmentReportText(const SimSessionModel& m)
{
    std::vector<std::string> text = Head("ОТЧЁТ ПО ОТДЕЛАМ");
    // A line is printed when items were counted, whatever their sum, so a department whose sum is
    // zero still shows. Departments count from 0 here and from 1 on paper.
    for (int d = 0; d < session::Departments; ++d)
        for (int t = 0; t < session::ReceiptTypes; ++t)
            if (m.Session.Items[t][d] != 0)
                text.push_back(Pair("ОТДЕЛ " + std::to_string(d + 1) + " " + TypeNames[t],
                                    Money(m.Session.Departments[t][d])));
    text.push_back(Separator());
    return text;
}

std::vector<std::string> TaxReportText(const SimSessionModel& m)
{
    std::vector<std::string> text = Head("ОТЧЁТ ПО НАЛОГАМ");
    for (int i = 0; i < session::TaxGroups; ++i) {
        // Sales (0) and purchase returns (3) add, purchases and sale returns subtract: 100 sold,
        // 20 purchased, 30 returned by buyers and 5 returned on purchases give 100 - 20 - 30 + 5 =
        // 55. The result may be negative, which Money handles.
        Currency turnover;
        for (int t = 0; t < session::ReceiptTypes; ++t)
            turnover += t == 0 || t == 3 ? m.Session.Taxes[t][i] : -m.Session.Taxes[t][i];
        text.push_back(Pair("ОБОРОТ ПО НАЛОГУ " + std::to_string(i + 1), Money(turnover)));
    }
    text.push_back(Separator());
    return text;
}

std::vector<std::string> CashierReportText(const PropertyBag& p, const SimSessionModel& m)
{
    std::vector<std::string> text = Head("ОТЧЁТ ПО КАССИРАМ");
    // The session's whole sales turnover is put down to the current operator; no split by cashier
    // is made.
    text.push_back(Pair("КАССИР " + std::to_string(p.Int(prop::OperatorNumber)), Money(m.Session.Turnover(0))));
    text.push_back(Separator());
    return text;
}

std::vector<std::string> HourlyReportText(const PropertyBag& p, const SimSessionModel& m)
{
    std::vector<std::string> text = Head("ПОЧАСОВОЙ ОТЧЁТ");
    // Only the current hour is shown, with all the session's sales in it: at 14:25 the single line
    // reads 14:00-14:59.
    const TDateTimeParts now = DecodeDateTime(p.Value(prop::Time).AsDate());
    char hours[16];
    std::snprintf(hours, sizeof hours, "%02d:00-%02d:59", now.Hour, now.Hour);
    text.push_back(Pair(hours, Money(m.Session.Turnover(0))));
    text.push_back(Separator());
    return text;
}

std::vector<std::string> WareReportText(const SimSessionModel& m)
{
    std::vector<std::string> text = Head("ОТЧЁТ ПО ТОВАРАМ");
    // Adds up the items of all receipt types and departments, so returned items raise the count
    // instead of lowering it.
    int items = 0;
    for (const auto& perDepartment : m.Session.Items)
        for (int n : perDepartment)
            items += n;
    text.push_back(Pair("ПОЗИЦИЙ", std::to_string(items)));
    text.push_back(Separator());
    return text;
}

} // namespace kelvo
