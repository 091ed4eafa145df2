/*
 * Checks dispatch calls against the type library's member table and passes them on to the hooks
 * OnGet, OnPut and OnCall, which run under the object's lock and inside Guarded, so an error they
 * raise comes back as a status. Invoke is InvokeByRef on a copy of the arguments. A method's
 * arguments are checked before the hook and again after it, and the caller sees outs and result
 * only once both checks pass. Hooks can find their arguments by name through Arg and ArgRef.
 */
#include "platform/kelvo/Driver1CObject.h"

#include <string>

namespace kelvo {

namespace {

using onec1c::MemberInfo;

com::Status Unknown(const char* what, com::DispId id)
{
    return com::Status::Error(com::DISP_E_MEMBERNOTFOUND, std::string(what) + onec1c::MemberName(id));
}

com::Status Mismatch(const std::string& what, onec1c::ParamType type, const com::OleVariant& value)
{
    return com::Status::Error(com::DISP_E_TYPEMISMATCH, "Несоответствие типа: " + what + " имеет тип " +
                                                            onec1c::ParamTypeName(type) + ", передано " +
                                                            com::VarTypeName(value.Type()));
}

com::Status CheckArgs(const MemberInfo& m, const std::vector<com::OleVariant>& args)
{
    const int count = m.ParamCount();
    // The count comes first because the loop below indexes args by parameter position.
    if (static_cast<int>(args.size()) != count)
        return com::Status::Error(com::DISP_E_BADPARAMCOUNT, std::string("Метод ") + m.Name + " принимает " +
                                                                 std::to_string(count) + " параметров, передано " +
                                                                 std::to_string(args.size()));
    for (int i = 0; i < count; ++i) {
        const onec1c::ParamInfo& p = m.Params[static_cast<size_t>(i)];
        if (!onec1c::Fits(p.Type, args[static_cast<size_t>(i)]))
            return Mismatch(std::string("параметр ") + p.Name + " метода " + m.Name, p.Type,
                            args[static_cast<size_t>(i)]);
    }
    return com::Status::Ok();
}

int IndexOf(const MemberInfo& m, std::string_view name)
{
    for (int i = 0; i < m.ParamCount(); ++i)
        if (name == m.Params[static_cast<size_t>(i)].Name)
            return i;
    // Raised inside a hook, this reaches the caller as a failed status through Guarded.
    throw EOleException(std::string("У метода ") + m.Name + " нет параметра " + std::string(name),
                        com::DISP_E_MEMBERNOTFOUND);
}

} // namespace

const com::OleVariant& Arg(const MemberInfo& method, const std::vector<com::OleVariant>& args, std::string_view name)
{
    return args.at(static_cast<size_t>(IndexOf(method, name)));
}

com::OleVariant& ArgRef(const MemberInfo& method, std::vector<com::OleVariant>& args, std::string_view name)
{
    return args.at(static_cast<size_t>(IndexOf(method, name)));
}

int Driver1CObject::FormatVersion() const
{
    // The mutex is recursive, so a hook already running under it may call this on the same thread.
    std::lock_guard guard(FLock);
    return FFormatVersion;
}

com::Status Driver1CObject::GetProperty(com::DispId id, com::OleVariant& value)
{
    std::lock_guard guard(FLock);
    const MemberInfo* m = onec1c::MemberById(id);
    if (!m || !m->Property)
        return Unknown("Неизвестное свойство ", id);
    return com::Guarded([&] { return OnGet(*m, value); });
}

com::Status Driver1CObject::PutProperty(com::DispId id, const com::OleVariant& value)
{
    std::lock_guard guard(FLock);
    const MemberInfo* m = onec1c::MemberById(id);
    if (!m || !m->Property)
        return Unknown("Неизвестное свойство ", id);
    // Access is tested before the type: a wrongly typed value for a read-only property gets
    // E_ACCESSDENIED, not DISP_E_TYPEMISMATCH.
    if (m->ReadOnly)
        return com::Status::Error(com::E_ACCESSDENIED, std::string("Свойство ") + m->Name + " доступно только для чтения");
    if (!onec1c::Fits(m->Type, value))
        return Mismatch(std::string("свойство ") + m->Name, m->Type, value);
    return com::Guarded([&] { return OnPut(*m, value); });
}

com::Status Driver1CObject::Invoke(com::DispId id, const std::vector<com::OleVariant>& args,
                                   com::OleVariant& result)
{
    // InvokeByRef writes outs into its vector; the copy takes them, as the caller's args are
    // const.
    std::vector<com::OleVariant> copy = args;
    return InvokeByRef(id, copy, result);
}

com::Status Driver1CObject::InvokeByRef(com::DispId id, std::vector<com::OleVariant>& args,
                                        com::OleVariant& result)
{
    std::lock_guard guard(FLock);
    const MemberInfo* m = onec1c::MemberById(id);
    if (!m || !m->IsMethod())
        return Unknown("Неизвестный метод ", id);
    com::Status checked = CheckArgs(*m, args);
    if (checked.Failed())
        return checked;
    // The hook works on a copy, so a failure after it has changed some arguments leaves the
    // caller's untouched.
    std::vector<com::OleVariant> work = args;
    com::OleVariant answer = onec1c::EmptyValue(m->Type);
    com::Status status = com::Guarded([&] { return OnCall(*m, work, answer); });
    if (status.Failed())
        return status;
    // What goes back is of the declared types, whatever the hook did.
    checked = CheckArgs(*m, work);
    if (checked.Failed())
        return checked;
    if (!onec1c::Fits(m->Type, answer))
        return Mismatch(std::string("результат метода ") + m->Name, m->Type, answer);
    // Only parameters marked Out are handed back: with three parameters of which the last is Out,
    // args[2] changes, while args[0] and args[1] keep the caller's values even if the hook altered
    // its copies.
    for (int i = 0; i < m->ParamCount(); ++i)
        if (m->Params[static_cast<size_t>(i)].Out)
            args[static_cast<size_t>(i)] = std::move(work[static_cast<size_t>(i)]);
    result = std::move(answer);
    return status;
}

com::Status Driver1CObject::OnGet(const MemberInfo&, com::OleVariant& value)
{
    // The member is not looked at: this answers the format version for whichever property arrives,
    // so a class with other properties to serve has to override the hook.
    value = int32_t{FFormatVersion};
    return com::Status::Ok();
}

com::Status Driver1CObject::OnPut(const MemberInfo&, const com::OleVariant& value)
{
    FFormatVersion = value.AsInt();
    return com::Status::Ok();
}

} // namespace kelvo
