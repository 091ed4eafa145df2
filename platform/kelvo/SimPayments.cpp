// The simulated payment service behind the driver's payment-link methods:
// payments with the service's and the client's identifiers, their statuses
// moving on with each query, cancels, refunds up to the amount paid, and the
// cash-register link. All of it is data in the driver; nothing goes to a
// network. Links point at a reserved example domain.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace kelvo {

namespace {

namespace status {
// The order of these values matters: IsFinal tests the range from Paid to Refunded by comparison,
// so a new unfinished state has to lie outside it. The numbers also leave the driver, in
// LindrexPayStatus and in the response texts.
constexpr int New = 1;
constexpr int Created = 2;
constexpr int Paid = 4;
constexpr int Cancelled = 6;
constexpr int PartlyRefunded = 7;
constexpr int Refunded = 8;
} // namespace status

const std::string LinkBase = "https://qr.example.com/";

struct Payment {
    std::string ClientID;
    int64_t Amount = 0; // kopecks
    // Running total of the refunds in kopecks; LindrexRefund keeps it from passing Amount.
    int64_t Refunded = 0;
    int Status = status::New;
};

struct Service {
    // Keyed by the server identifier. Entries are never erased, and a map does not move its
    // elements, so the pointer Find returns stays good while others are added.
    std::map<std::string, Payment> Payments;
    int Next = 0;
    int NextRegister = 0;
};

bool IsFinal(int value)
{
    // Final means past cancelling, not past change: a partly refunded payment counts as final and
    // still takes refunds.
    return value >= status::Paid && value <= status::Refunded;
}

std::string Numbered(const char* prefix, int number)
{
    char text[32];
    // Zero-padded to ten digits, so "AS" and 7 give AS0000000007.
    std::snprintf(text, sizeof text, "%s%010d", prefix, number);
    return text;
}

// The amount asked in kopecks; 0 when it is not above 0.
int64_t AskedKopecks(const PropertyBag& p)
{
    const int64_t count = p.Value(prop::Summ1).AsCurrency().Count();
    // One kopeck is 100 counts, and adding 50 rounds halves up: 12349 counts give 123 kopecks,
    // 12350 give 124. A sum of 1 to 49 counts rounds to 0 and is refused by the callers like a
    // missing one.
    return count > 0 ? (count + 50) / 100 : 0;
}

std::string Kopecks(int64_t amount)
{
    return std::to_string(amount);
}

void Respond(PropertyBag& p, const std::string& text)
{
    p.Set(prop::LindrexProcessingResponse, text);
}

// Hands the code back so that a handler can refuse and return in one statement. Find drops it, and
// its callers return InvalidParameter themselves.
int Refuse(SimDriver& s, int code, const std::string& message)
{
    Respond(s.Props(), "{\"code\":\"ERROR\",\"message\":\"" + message + "\"}");
    s.SetResultText(message);
    return code;
}

void ShowStatus(PropertyBag& p, const Payment& payment)
{
    p.Set(prop::LindrexPayStatus, int32_t{payment.Status});
    p.Set(prop::LindrexIsStatusFinal, IsFinal(payment.Status));
}

int Create(SimDriver& s, Service& service, const std::string& link, bool staticCode)
{
    PropertyBag& p = s.Props();
    const int64_t amount = AskedKopecks(p);
    if (amount <= 0)
        return Refuse(s, code::InvalidParameter, "Сумма оплаты должна быть больше нуля");
    // Taken only after the amount is accepted, so a refused request uses up no number. The same
    // number goes into both identifiers.
    const int number = ++service.Next;
    const std::string server = Numbered("AS", number);
    Payment payment;
    payment.ClientID = Numbered("CL", number);
    payment.Amount = amount;
    service.Payments[server] = payment;
    p.Set(prop::LindrexServerPaymentID, server);
    p.Set(prop::LindrexClientPaymentID, payment.ClientID);
    // A payment on a register's link shows that very link as its bar code; otherwise the code is
    // made from the server identifier and differs for each payment.
    p.Set(prop::BarCode, staticCode ? link : LinkBase + server);
    ShowStatus(p, payment);
    Respond(p, "{\"code\":\"SUCCESS\",\"qrcId\":\"" + server + "\",\"amount\":" + Kopecks(amount) + "}");
    return code::Ok;
}

// The payment the driver's server identifier names; nullptr after refusing.
Payment* Find(SimDriver& s, Service& service)
{
    const std::string& id = s.Props().Str(prop::LindrexServerPaymentID);
    auto found = service.Payments.find(id);
    if (found == service.Payments.end()) {
        Refuse(s, code::InvalidParameter, "Платеж не найден: " + id);
        return nullptr;
    }
    return &found->second;
}

} // namespace

void InstallPayments(SimDriver& sim)
{
    // The handlers share this one object and keep it alive; payments last as long as they do, and
    // another call of InstallPayments starts with none.
    auto service = std::make_shared<Service>();

    sim.HandleLocal(method::LindrexCreatePayData,
                    [service](SimDriver& s) { return Create(s, *service, {}, false); });
    sim.HandleLocal(method::LindrexCreatePayDataByCode, [service](SimDriver& s) {
        // A copy, since Create writes to the same property bag while it still needs the link.
        const std::string link = s.Props().Str(prop::LindrexCashRegisterCode);
        if (link.empty())
            return Refuse(s, code::InvalidParameter, "Не задана кассовая ссылка");
        return Create(s, *service, link, true);
    });
    sim.HandleLocal(method::LindrexGetPayStatus, [service](SimDriver& s) {
        Payment* payment = Find(s, *service);
        if (!payment)
            return code::InvalidParameter;
        // The status moves before it is reported: the first query answers Created, the second
        // Paid, and later ones change nothing. Cancelled and refunded payments stay as they are.
        if (payment->Status == status::New)
            payment->Status = status::Created;
        else if (payment->Status == status::Created)
            payment->Status = status::Paid;
        ShowStatus(s.Props(), *payment);
        Respond(s.Props(), "{\"code\":\"SUCCESS\",\"status\":" + std::to_string(payment->Status) + "}");
        return code::Ok;
    });
    sim.HandleLocal(method::LindrexCancel, [service](SimDriver& s) {
        Payment* payment = Find(s, *service);
        if (!payment)
            return code::InvalidParameter;
        if (IsFinal(payment->Status)) {
            // The refusal still reports the payment's present status, which a repeated cancel
            // therefore sees as Cancelled.
            ShowStatus(s.Props(), *payment);
            return Refuse(s, code::IncorrectOperation, "Платеж уже завершен, отмена невозможна");
        }
        payment->Status = status::Cancelled;
        ShowStatus(s.Props(), *payment);
        Respond(s.Props(), "{\"code\":\"SUCCESS\",\"status\":" + std::to_string(payment->Status) + "}");
        return code::Ok;
    });
    sim.HandleLocal(method::LindrexRefund, [service](SimDriver& s) {
        Payment* payment = Find(s, *service);
        if (!payment)
            return code::InvalidParameter;
        // Set ahead of the checks so that each refusal below leaves the payment's current status
        // in the properties.
        ShowStatus(s.Props(), *payment);
        if (payment->Status != status::Paid && payment->Status != status::PartlyRefunded)
            return Refuse(s, code::IncorrectOperation, "Платеж не оплачен или уже возвращен");
        const int64_t amount = AskedKopecks(s.Props());
        if (amount <= 0)
            return Refuse(s, code::InvalidParameter, "Сумма возврата должна быть больше нуля");
        // Checked against what is left, not the whole amount: of 10000 kopecks with 4000 returned,
        // 6000 may still go back and make the payment Refunded, while 6001 is refused.
        if (amount > payment->Amount - payment->Refunded)
            return Refuse(s, code::InvalidParameter, "Сумма возврата больше остатка платежа");
        payment->Refunded += amount;
        payment->Status = payment->Refunded == payment->Amount ? status::Refunded : status::PartlyRefunded;
        ShowStatus(s.Props(), *payment);
        Respond(s.Props(), "{\"code\":\"SUCCESS\",\"status\":" + std::to_string(payment->Status) +
                               ",\"refunded\":" + Kopecks(payment->Refunded) + "}");
        return code::Ok;
    });
    sim.HandleLocal(method::LindrexCreateCashRegisterCode, [service](SimDriver& s) {
        // Registers' links are counted apart from payments and are not stored in the service, so
        // LindrexCreatePayDataByCode takes any link that is not empty.
        const std::string link = LinkBase + Numbered("CR", ++service->NextRegister);
        s.Props().Set(prop::LindrexCashRegisterCode, link);
        // Cutting off LinkBase leaves the bare identifier, such as CR0000000001.
        Respond(s.Props(), "{\"code\":\"SUCCESS\",\"qrcId\":\"" + link.substr(LinkBase.size()) + "\"}");
        return code::Ok;
    });
}

} // namespace kelvo
