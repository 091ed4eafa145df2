// The simulated FN's tags: a tag sent for the open receipt (or correction)
// is kept with it, a tag bound to the operation with the receipt's last
// position; a structure (STLV) is put together in the driver, tag by tag,
// and stays open until it is sent. The receipt's close stores them all
// with the document (SimFN). Tags of a registration document are taken;
// its data are the caller's properties.

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace kelvo {

namespace {

constexpr int MaxTagNumber = 0xFFFF;

enum class Scope { None, Registration, Receipt };

Scope OpenDocument(const SimDriver& s, const FNModel& model)
{
    if (model.OpenRegistration)
        return Scope::Registration;
    if (model.CorrectionOpen || s.Props().Int(prop::ECRMode) == mode::DocumentOpen)
        return Scope::Receipt;
    return Scope::None;
}

bool ValidNumber(const PropertyBag& p)
{
    const int number = p.Int(prop::TagNumber);
    return number > 0 && number <= MaxTagNumber;
}

// The tag the caller set: its number, type and the value of that type.
bool ReadTag(const PropertyBag& p, FNTag& tag)
{
    if (!ValidNumber(p))
        return false;
    tag.Number = p.Int(prop::TagNumber);
    tag.Type = p.Int(prop::TagType);
    const int32_t value = p.Int(prop::TagValueInt);
    switch (tag.Type) {
    case 0:
        tag.Int = value;
        return value >= 0 && value <= 0xFF;
    case 1:
        tag.Int = value;
        return value >= 0 && value <= 0xFFFF;
    case 2:
        tag.Int = static_cast<uint32_t>(value);
        return true;
    case 3:
    case 5:
    case 9:
        tag.Bin = p.Str(prop::TagValueBin);
        return true;
    case 6:
        tag.DateTime = p.Value(prop::TagValueDateTime).AsDate();
        return true;
    case fn::TagString:
        tag.Str = p.Str(prop::TagValueStr);
        return true;
    case fn::TagSTLV:
        return true;
    case 11:
        tag.Fvln = p.Value(prop::TagValueFVLND).AsDouble();
        return true;
    default:
        return false;
    }
}

// The receipt's last position, nullptr when no receipt is open or it has none.
FNPosition* LastPosition(const SimDriver& s, FNModel& model)
{
    if (OpenDocument(s, model) != Scope::Receipt || model.Draft.Positions.empty())
        return nullptr;
    return &model.Draft.Positions.back();
}

int SendTag(SimDriver& s, FNModel& model)
{
    FNTag tag;
    if (OpenDocument(s, model) == Scope::Receipt && !ReadTag(s.Props(), tag))
        return code::InvalidParameter;
    return KeepDocumentTag(s, model, std::move(tag));
}

int SendTagOperation(SimDriver& s, FNModel& model)
{
    FNPosition* position = LastPosition(s, model);
    if (!position)
        return fn::WrongState;
    FNTag tag;
    if (!ReadTag(s.Props(), tag))
        return code::InvalidParameter;
    position->Tags.push_back(std::move(tag));
    return code::Ok;
}

int SendStructure(SimDriver& s, FNModel& model, bool boundToOperation)
{
    if (!model.Structure)
        return code::InvalidParameter;
    std::vector<FNTag>* target = nullptr;
    if (boundToOperation) {
        if (FNPosition* position = LastPosition(s, model))
            target = &position->Tags;
    } else {
        const Scope scope = OpenDocument(s, model);
        if (scope == Scope::Registration) {
            model.Structure.reset();
            return code::Ok;
        }
        if (scope == Scope::Receipt)
            target = &model.Draft.Tags;
    }
    // Refused, the structure stays open.
    if (!target)
        return fn::WrongState;
    target->push_back(std::move(*model.Structure));
    model.Structure.reset();
    return code::Ok;
}

} // namespace

int KeepDocumentTag(const SimDriver& s, FNModel& model, FNTag tag)
{
    const Scope scope = OpenDocument(s, model);
    if (scope == Scope::None)
        return fn::WrongState;
    if (scope == Scope::Receipt)
        model.Draft.Tags.push_back(std::move(tag));
    return code::Ok;
}

void InstallFNTags(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    sim.Handle(method::FNSendTag, [fn](SimDriver& s) { return SendTag(s, *fn); });
    sim.Handle(method::FNSendTagOperation, [fn](SimDriver& s) { return SendTagOperation(s, *fn); });
    // The driver puts a structure together itself: no exchange.
    sim.HandleLocal(method::FNBeginSTLVTag, [fn](SimDriver& s) {
        if (!ValidNumber(s.Props()))
            return code::InvalidParameter;
        FNTag structure;
        structure.Number = s.Props().Int(prop::TagNumber);
        structure.Type = fn::TagSTLV;
        fn->Structure = std::move(structure);
        return code::Ok;
    });
    sim.HandleLocal(method::FNAddTag, [fn](SimDriver& s) {
        FNTag tag;
        if (!fn->Structure || !ReadTag(s.Props(), tag))
            return code::InvalidParameter;
        fn->Structure->Items.push_back(std::move(tag));
        return code::Ok;
    });
    sim.Handle(method::FNSendSTLVTag, [fn](SimDriver& s) { return SendStructure(s, *fn, false); });
    sim.Handle(method::FNSendSTLVTagOperation, [fn](SimDriver& s) { return SendStructure(s, *fn, true); });
}

} // namespace kelvo
