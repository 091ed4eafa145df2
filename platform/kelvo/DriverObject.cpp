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

bool TypeFits(PropType type, const com::OleVariant& value)
{
    return type == PropType::OleVariant || value.Type() == VarTypeOf(type);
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

PropertyBag::PropertyBag()
{
    for (const MemberInfo& m : Members)
        if (m.IsProperty())
            FValues.push_back(EmptyValue(m.Type));
}

void PropertyBag::Set(com::DispId id, com::OleVariant value)
{
    int pos = PropertyIndex(id);
    const MemberInfo* m = MemberById(id);
    if (pos < 0 || !m)
        com::Check(UnknownProperty(id));
    if (!TypeFits(m->Type, value))
        com::Check(TypeMismatch(*m, value));
    FValues[static_cast<size_t>(pos)] = std::move(value);
}

void PropertyBag::Set(std::initializer_list<std::pair<com::DispId, com::OleVariant>> values)
{
    for (const auto& [id, value] : values)
        Set(id, value);
}

const com::OleVariant& PropertyBag::Value(com::DispId id) const
{
    int pos = PropertyIndex(id);
    if (pos < 0)
        com::Check(UnknownProperty(id));
    return FValues[static_cast<size_t>(pos)];
}

com::Status PropertyBag::CheckPut(const MemberInfo* m, com::DispId id, const com::OleVariant& value)
{
    if (!m || !m->IsProperty())
        return UnknownProperty(id);
    if (m->ReadOnly())
        return com::Status::Error(com::E_ACCESSDENIED,
                                  std::string("Свойство ") + m->Name + " доступно только для чтения");
    if (!TypeFits(m->Type, value))
        return TypeMismatch(*m, value);
    return com::Status::Ok();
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
        result = int32_t{code};
    return status;
}

com::Status DriverObject::OnGet(const MemberInfo& member, com::OleVariant& value)
{
    value = FProps.Value(member.Id);
    return com::Status::Ok();
}

com::Status DriverObject::OnPut(const MemberInfo& member, const com::OleVariant& value)
{
    FProps.Set(member.Id, value);
    return com::Status::Ok();
}

void DriverObject::SetResult(int code)
{
    FProps.Set(prop::ResultCode, int32_t{code});
    FProps.Set(prop::ResultCodeDescription, ResultCodeDescription(code));
}

} // namespace kelvo
