#pragma once
// The scripted driver: an object of the driver's main class whose answers a
// test sets up. Every property starts at the empty value of its type;
// members are named as in the type library (unknown names throw
// std::invalid_argument, a mistake in the test).
//
//   script.Set("ECRMode", 4);                     preset, read-only ones too
//   script.Results("Sale", {80, 80, 0});          the next calls' codes
//   script.OnCall("ReadTable", [](ScriptedDriver& d) {
//       d.Set("ValueOfFieldString", "Кассир");    a handler reads inputs,
//       return 0; });                              sets outputs, answers
//   script.FailCall("Beep", "Порт закрыт");       an error status
//   script.OnPut("Connected", [](ScriptedDriver& d) {
//       d.Set("Connected", false); });            a write the driver acts on
//
// A call counts itself, runs its handler (if any), then answers the next
// code of its result sequence, else the handler's code, else 0, and sets
// ResultCode and ResultCodeDescription. Injected failures stay until
// ClearFailures(); a failed access changes nothing.

#include "platform/kelvo/DriverObject.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ScriptedDriver : public kelvo::DriverObject {
public:
    using Handler = std::function<int(ScriptedDriver&)>;

    ScriptedDriver& Set(std::string_view property, com::OleVariant value);
    const com::OleVariant& Get(std::string_view property) const;
    int Int(std::string_view property) const { return Get(property).AsInt(); }
    const std::string& Str(std::string_view property) const { return Get(property).AsString(); }
    bool Bool(std::string_view property) const { return Get(property).AsBool(); }

    ScriptedDriver& Results(std::string_view method, std::vector<int> codes);
    ScriptedDriver& OnCall(std::string_view method, Handler handler);
    // Runs after a write of the property has stored its value.
    using PutHandler = std::function<void(ScriptedDriver&)>;
    ScriptedDriver& OnPut(std::string_view property, PutHandler handler);

    ScriptedDriver& FailGet(std::string_view property, std::string text = "Ошибка чтения свойства");
    ScriptedDriver& FailPut(std::string_view property, std::string text = "Ошибка записи свойства");
    ScriptedDriver& FailCall(std::string_view method, std::string text = "Ошибка вызова метода");
    void ClearFailures();

    // How often the method was called (failed calls included).
    int Calls(std::string_view method) const;

protected:
    com::Status OnGet(const kelvo::MemberInfo& member, com::OleVariant& value) override;
    com::Status OnPut(const kelvo::MemberInfo& member, const com::OleVariant& value) override;
    com::Status OnCall(const kelvo::MemberInfo& member, int& code) override;

private:
    static const kelvo::MemberInfo& Property(std::string_view name);
    static const kelvo::MemberInfo& Method(std::string_view name);
    static com::Status Injected(const std::map<com::DispId, std::string>& failures, com::DispId id);

    std::map<com::DispId, std::deque<int>> FResults;
    std::map<com::DispId, Handler> FHandlers;
    std::map<com::DispId, PutHandler> FPutHandlers;
    std::map<com::DispId, std::string> FFailGet, FFailPut, FFailCall;
    std::map<com::DispId, int> FCalls;
};
