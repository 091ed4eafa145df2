/*
 * Checks dispatch calls on the driver's main class and serves its properties from a PropertyBag.
 * The entry points look the member up, refuse a bad call with a status, then run OnGet, OnPut or
 * OnCall under FLock and inside Guarded. The bag keeps two arrays with the same positions, the
 * values and the texts still to be made; a pending text outranks the stored value until it is
 * read. The bag takes no lock itself, and even a read may change it, so reads need the object's
 * lock as much as writes.
 */
#include "platform/kelvo/DriverObject.h"

#include "platform/kelvo/ResultCodes.h"


namespace kelvo {

namespace {

com::OleVariant EmptyValue(PropType type)
{
    switch (type) {
    case PropType::Integer:
    case PropType::TOleEnum: return int32_t{0};
    case PropType::WideString: return std::string();
    case PropType::WordBool: return false;
    case PropType::Currency: return Currency();
    case PropType::Double: return 0.0;
    case PropType::TDateTime: return TDateTime();
    case PropType::OleVariant: return {};
    }
    return {};
}

com::Status UnknownProperty(com::DispId id)
{
    return com::Status::Error(com::DISP_E_MEMBERNOTFOUND, "Неизвестное свойство " + MemberName(id));
}

com::Status TypeMismatch(const MemberInfo& m, const com::OleVariant& value)
{
    return com::Status::Error(com::DISP_E_TYPEMISMATCH,
                              std::string("Несоответствие типа: свойство ") + m.Name + " имеет тип " +
                                  PropTypeName(m.Type) + ", передано " + com::VarTypeName(value.Type()));
}

} // namespace

PropertyBag::PropertyBag() : FPending(PropertyCount)
{
    FValues.reserve(PropertyCount);
    // PropertyIndex gives the positions used on this vector, so the values must go in by that same
    // order; a property missed here would shift the later ones.
    for (const MemberInfo& m : Members)
        if (m.IsProperty())
            FValues.push_back(EmptyValue(m.Type));
}

void PropertyBag::Unknown(com::DispId id)
{
    com::Raise(UnknownProperty(id));
}

void PropertyBag::Set(com::DispId id, com::OleVariant value)
{
    // PositionOf raises for an unknown id, before the member is dereferenced on the next line.
    const size_t pos = PositionOf(id);
    const MemberInfo& m = *MemberById(id);
    if (!TypeFits(m.Type, value))
        com::Check(TypeMismatch(m, value));
    // Without this, a text still pending would replace the new value on the next read.
    FPending[pos].Make = nullptr;
    FValues[pos] = std::move(value);
}

void PropertyBag::Set(std::initializer_list<std::pair<com::DispId, com::OleVariant>> values)
{
    // Entries apply in order: of a repeated id the last value stays, and an entry that raises
    // leaves the earlier ones set.
    for (const auto& [id, value] : values)
        Set(id, value);
}

void PropertyBag::Store(const MemberInfo& member, const com::OleVariant& value)
{
    // The position goes unchecked, so only a member that passed CheckPut may come here; for an id
    // that is no property the index is negative.
    const auto pos = static_cast<size_t>(PropertyIndex(member.Id));
    FPending[pos].Make = nullptr;
    FValues[pos].Assign(value);
}

const com::OleVariant& PropertyBag::Value(com::DispId id) const
{
    const size_t pos = PositionOf(id);
    if (FPending[pos].Make)
        MakeDeferred(pos);
    return FValues[pos];
}

void PropertyBag::Defer(com::DispId id, DeferredText::Maker make, int32_t a, int32_t b, int32_t c)
{
    const size_t pos = PositionOf(id);
    const MemberInfo& m = *MemberById(id);
    if (m.Type != PropType::WideString)
        com::Check(TypeMismatch(m, std::string()));
    DeferAt(pos, make, a, b, c);
}

void PropertyBag::DeferAt(size_t pos, DeferredText::Maker make, int32_t a, int32_t b, int32_t c)
{
    DeferredText& text = FPending[pos];
    text.Make = make;
    text.Args[0] = a;
    text.Args[1] = b;
    text.Args[2] = c;
}

void PropertyBag::MakeDeferred(size_t pos) const
{
    // The maker gets a copy and the pending mark is cleared before it runs, so later reads return
    // the stored text without making it again.
    const DeferredText text = FPending[pos];
    FPending[pos].Make = nullptr;
    std::string out;
    text.Make(text, out);
    FValues[pos] = std::move(out);
}

// CheckPut makes the same tests in one condition; here they are repeated one by one to pick the
// error, so the two must agree.
com::Status PropertyBag::PutError(const MemberInfo* m, com::DispId id, const com::OleVariant& value)
{
    if (!m || !m->IsProperty())
        return UnknownProperty(id);
    if (m->ReadOnly())
        return com::Status::Error(com::E_ACCESSDENIED,
                                  std::string("Свойство ") + m->Name + " доступно только для чтения");
    if (!TypeFits(m->Type, value))
        return TypeMismatch(*m, value);
    return {};
}

com::Status DriverObject::GetProperty(com::DispId id, com::OleVariant& value)
{
    std::lock_guard guard(FLock);
    const MemberInfo* m = MemberById(id);
    if (!m || !m->IsProperty())
        return UnknownProperty(id);
    return com::Guarded([&] { return OnGet(*m, value); });
}

com::Status DriverObject::PutProperty(com::DispId id, const com::OleVariant& value)
{
    std::lock_guard guard(FLock);
    const MemberInfo* m = MemberById(id);
    com::Status checked = PropertyBag::CheckPut(m, id, value);
    if (checked.Failed())
        return checked;
    return com::Guarded([&] { return OnPut(*m, value); });
}

com::Status DriverObject::Invoke(com::DispId id, const std::vector<com::OleVariant>& args,
                                 com::OleVariant& result)
{
    std::lock_guard guard(FLock);
    const MemberInfo* m = MemberById(id);
    if (!m || !m->IsMethod())
        return com::Status::Error(com::DISP_E_MEMBERNOTFOUND, "Неизвестный метод " + MemberName(id));
    if (!args.empty())
        return com::Status::Error(com::DISP_E_BADPARAMCOUNT,
                                  std::string("Метод ") + m->Name + " не принимает параметров");
    int code = 0;
    com::Status status = com::Guarded([&] { return OnCall(*m, code); });
    if (!status.Failed())
        result.Assign(int32_t{code});
    return status;
}

com::Status DriverObject::OnGet(const MemberInfo& member, com::OleVariant& value)
{
    value = FProps.Value(member.Id);
    return com::Status::Ok();
}

com::Status DriverObject::OnPut(const MemberInfo& member, const com::OleVariant& value)
{
    FProps.Store(member, value);
    return com::Status::Ok();
}

void DriverObject::SetResult(int code)
{
    FProps.SetOwn<prop::ResultCode>(int32_t{code});
    // A maker is a plain function pointer and cannot capture code, which travels in Args[0]
    // instead. After SetResult(3) and then SetResult(0) with no read between them, only the text
    // for 0 is made.
    FProps.DeferOwn<prop::ResultCodeDescription>(
        [](const DeferredText& t, std::string& out) { out = ResultCodeDescription(t.Args[0]); }, code);
}

} // namespace kelvo
