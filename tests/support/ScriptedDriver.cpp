/*
 * Turns member names into dispatch ids as the test sets things up, and keeps codes, handlers,
 * failures and counts in maps keyed by those ids. The overridden hooks later look up the id of the
 * accessed member, checking for an injected failure before anything else happens. Setup methods
 * return the object so that they can be chained.
 */
#include "tests/support/ScriptedDriver.h"

#include <stdexcept>

const kelvo::MemberInfo& ScriptedDriver::Property(std::string_view name)
{
    const kelvo::MemberInfo* m = kelvo::FindProperty(name);
    if (!m)
        throw std::invalid_argument("no driver property " + std::string(name));
    return *m;
}

const kelvo::MemberInfo& ScriptedDriver::Method(std::string_view name)
{
    const kelvo::MemberInfo* m = kelvo::FindMethod(name);
    if (!m)
        throw std::invalid_argument("no driver method " + std::string(name));
    return *m;
}

ScriptedDriver& ScriptedDriver::Set(std::string_view property, com::OleVariant value)
{
    Props().Set(Property(property).Id, std::move(value));
    return *this;
}

const com::OleVariant& ScriptedDriver::Get(std::string_view property) const
{
    return Props().Value(Property(property).Id);
}

ScriptedDriver& ScriptedDriver::Results(std::string_view method, std::vector<int> codes)
{
    // Codes are appended, so Results("Sale", {80}) followed by Results("Sale", {0}) answers 80,
    // then 0. Handlers and failure texts replace the earlier entry instead.
    std::deque<int>& queue = FResults[Method(method).Id];
    queue.insert(queue.end(), codes.begin(), codes.end());
    return *this;
}

ScriptedDriver& ScriptedDriver::OnPut(std::string_view property, PutHandler handler)
{
    FPutHandlers[Property(property).Id] = std::move(handler);
    return *this;
}

ScriptedDriver& ScriptedDriver::OnCall(std::string_view method, Handler handler)
{
    FHandlers[Method(method).Id] = std::move(handler);
    return *this;
}

ScriptedDriver& ScriptedDriver::FailGet(std::string_view property, std::string text)
{
    FFailGet[Property(property).Id] = std::move(text);
    return *this;
}

ScriptedDriver& ScriptedDriver::FailPut(std::string_view property, std::string text)
{
    FFailPut[Property(property).Id] = std::move(text);
    return *this;
}

ScriptedDriver& ScriptedDriver::FailCall(std::string_view method, std::string text)
{
    FFailCall[Method(method).Id] = std::move(text);
    return *this;
}

// Only the failures go; handlers, queued codes and call counts stay.
void ScriptedDriver::ClearFailures()
{
    FFailGet.clear();
    FFailPut.clear();
    FFailCall.clear();
}

int ScriptedDriver::Calls(std::string_view method) const
{
    // A method not called yet has no entry and counts as 0, whereas a misspelt name throws instead
    // of passing for 0.
    auto it = FCalls.find(Method(method).Id);
    return it == FCalls.end() ? 0 : it->second;
}

com::Status ScriptedDriver::Injected(const std::map<com::DispId, std::string>& failures, com::DispId id)
{
    auto it = failures.find(id);
    if (it == failures.end())
        return com::Status::Ok();
    return com::Status::Error(com::E_FAIL, it->second);
}

com::Status ScriptedDriver::OnGet(const kelvo::MemberInfo& member, com::OleVariant& value)
{
    com::Status status = Injected(FFailGet, member.Id);
    return status.Failed() ? status : DriverObject::OnGet(member, value);
}

com::Status ScriptedDriver::OnPut(const kelvo::MemberInfo& member, const com::OleVariant& value)
{
    com::Status status = Injected(FFailPut, member.Id);
    if (status.Failed())
        return status;
    status = DriverObject::OnPut(member, value);
    // The handler runs only after a successful store, so it can read the new value or overwrite
    // it.
    if (auto handler = FPutHandlers.find(member.Id); !status.Failed() && handler != FPutHandlers.end())
        handler->second(*this);
    return status;
}

com::Status ScriptedDriver::OnCall(const kelvo::MemberInfo& member, int& code)
{
    // Counted before the failure check, so that failed calls are included.
    ++FCalls[member.Id];
    com::Status status = Injected(FFailCall, member.Id);
    if (status.Failed())
        return status;
    auto handler = FHandlers.find(member.Id);
    // The handler runs even when a queued code will replace its return value: with 80 queued and a
    // handler returning 0, its side effects happen and the call answers 80. A failed call returns
    // above, leaving the queued code for the next call.
    code = handler != FHandlers.end() ? handler->second(*this) : 0;
    auto results = FResults.find(member.Id);
    if (results != FResults.end() && !results->second.empty()) {
        code = results->second.front();
        results->second.pop_front();
    }
    SetResult(code);
    return com::Status::Ok();
}
