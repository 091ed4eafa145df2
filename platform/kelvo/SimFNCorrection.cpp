// The simulated FN's correction receipts. FNOpenCheckCorrection opens a
// receipt as OpenCheck does (receipt types 0 to 3) that is stored as a
// correction when it closes. The FFD 1.05 correction is begun
// (FNBeginCorrectionReceipt), takes tags (SimFNTags) and is built with its
// sums in one step (FNBuildCorrectionReceipt2, or the older
// FNBuildCorrectionReceipt); a build without a begin begins it itself, as
// the driver does. A built correction is a document of the FN's one store
// (type 31), with the operation of its calculation sign and Summ1 as its sum.

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"

#include <array>
#include <memory>

namespace kelvo {

namespace {

// Correction of an income, of an expense.
constexpr int CorrectedIncome = 1;
constexpr int CorrectedExpense = 3;
constexpr int MaxCorrectionType = 1;
// The register keeps amounts in five bytes of kopecks.
constexpr int64_t MaxAmountCount = int64_t{0xFF'FFFF'FFFF} * (Currency::Scale / 100);

int Begin(SimDriver& s, FNModel& model)
{
    PropertyBag& p = s.Props();
    if (!model.Fiscal() || model.CorrectionOpen)
        return fn::WrongState;
    if (p.Int(prop::ECRMode) == mode::DocumentOpen)
        return code::ReceiptOpen;
    OpenSessionIfClosed(p);
    RestoreSession(p, model);
    StoreSessionOpened(p, model);
    model.Draft = {};
    model.CorrectionOpen = true;
    return code::Ok;
}

bool InRange(Currency value)
{
    return value >= Currency() && value.Count() <= MaxAmountCount;
}

// The sums a correction states.
bool ValidSums(const PropertyBag& p, bool extended)
{
    static constexpr std::array<com::DispId, 16> Sums = {
        prop::Summ1,  prop::Summ2,  prop::Summ3,  prop::Summ4,  prop::Summ5,  prop::Summ6,
        prop::Summ7,  prop::Summ8,  prop::Summ9,  prop::Summ10, prop::Summ11, prop::Summ12,
        prop::Summ17, prop::Summ18, prop::Summ19, prop::Summ20,
    };
    for (size_t i = 0; i < (extended ? Sums.size() : 1); ++i)
        if (!InRange(p.Value(Sums[i]).AsCurrency()))
            return false;
    return true;
}

int Build(SimDriver& s, FNModel& model, bool extended)
{
    PropertyBag& p = s.Props();
    const int operation = p.Int(extended ? prop::CalculationSign : prop::CheckType);
    if ((operation != CorrectedIncome && operation != CorrectedExpense) || !ValidSums(p, extended))
        return code::InvalidParameter;
    if (extended) {
        const int type = p.Int(prop::CorrectionType);
        if (type < 0 || type > MaxCorrectionType)
            return code::InvalidParameter;
        if (!fn::IsOneRegisteredTaxSystem(p.Int(prop::TaxType)))
            return code::IncorrectOperation;
    }
    if (!model.CorrectionOpen)
        if (const int result = Begin(s, model); result != code::Ok)
            return result;
    FNDocument& correction = StoreReceipt(model, fn::CorrectionReceipt, p.Int(prop::SessionNumber));
    correction.OperationType = operation;
    correction.Summ = p.Value(prop::Summ1).AsCurrency();
    model.CorrectionOpen = false;
    // The register counts it among its own documents as well.
    p.Set(prop::OpenDocumentNumber, int32_t{p.Int(prop::OpenDocumentNumber) + 1});
    SetDocumentOutputs(p, correction);
    p.Set(prop::ReceiptNumber, int32_t{correction.ReceiptNumber});
    return code::Ok;
}

} // namespace

void InstallFNCorrection(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    sim.Handle(method::FNOpenCheckCorrection, [fn](SimDriver& s) {
        if (fn->CorrectionOpen)
            return fn::WrongState;
        const int result = s.Work(method::OpenCheck);
        if (result == code::Ok)
            fn->Draft.Correction = true;
        return result;
    });
    sim.Handle(method::FNBeginCorrectionReceipt, [fn](SimDriver& s) { return Begin(s, *fn); });
    sim.Handle(method::FNBuildCorrectionReceipt2, [fn](SimDriver& s) { return Build(s, *fn, true); });
    sim.Handle(method::FNBuildCorrectionReceipt, [fn](SimDriver& s) { return Build(s, *fn, false); });
    // Cancelling the FN's document drops a correction begun.
    sim.Extend(method::FNCancelDocument, [fn](SimDriver&) {
        if (fn->CorrectionOpen) {
            fn->CorrectionOpen = false;
            fn->Draft = {};
        }
        return code::Ok;
    });
}

} // namespace kelvo
