#pragma once
// A scripted double of the driver's 1C interface class: each method
// answers what the test scripted for its next call (a result with out
// values, or a failed call with the driver's error text), else true (0 for
// the Integer methods) with the outs as the caller passed them. Every call
// is written to a transcript:
//   create #1
//   put vx_FormatVersion=40
//   ConnectEquipment(EquipmentType="KKT", ConnectionParameters="<p/>") -> true
//   ProcessCheck(DeviceID="7", Electronically=false, CheckPackage="<c/>") -> error: Нет бумаги
//   destroy #1
// In-values only, in the interface's order; texts quoted, other types bare.
// Plain C++: the add-in's test double module builds it too.

#include "platform/kelvo/Driver1CObject.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// What several double objects share: the script, the transcript and the
// count of objects alive.
class Script1C {
public:
    struct Reply {
        bool Failed = false;
        std::string ErrorText;
        com::OleVariant Result;
        std::map<std::string, com::OleVariant> Outs;
    };

    // The next call of the method answers `result` with these outs; a
    // method or parameter the class lacks raises std::invalid_argument.
    void Answer(std::string_view method, com::OleVariant result,
                std::map<std::string, com::OleVariant> outs = {});
    // Adds an out value to the method's last scripted answer.
    void Out(std::string_view method, std::string_view param, com::OleVariant value);
    // The next call of the method fails with the driver's text (E_FAIL).
    void Fail(std::string_view method, std::string text);

    std::vector<std::string> Transcript() const;
    // The lines joined with '\n'.
    std::string TranscriptText() const;
    void Clear();
    int Live() const;

    // Used by the double objects.
    int Created();
    void Destroyed(int number);
    void Write(std::string line);
    bool Next(com::DispId method, Reply& reply);

private:
    mutable std::mutex FLock;
    std::map<com::DispId, std::deque<Reply>> FScript;
    std::vector<std::string> FTranscript;
    int FCreated = 0;
    int FLive = 0;
};

class ScriptedDriver1C : public kelvo::Driver1CObject {
public:
    explicit ScriptedDriver1C(std::shared_ptr<Script1C> script = std::make_shared<Script1C>());
    ~ScriptedDriver1C() override;

    Script1C& Script() { return *FScript; }

protected:
    com::Status OnCall(const kelvo::onec1c::MemberInfo& method, std::vector<com::OleVariant>& args,
                       com::OleVariant& result) override;
    com::Status OnGet(const kelvo::onec1c::MemberInfo& property, com::OleVariant& value) override;
    com::Status OnPut(const kelvo::onec1c::MemberInfo& property, const com::OleVariant& value) override;

private:
    std::shared_ptr<Script1C> FScript;
    int FNumber;
};
