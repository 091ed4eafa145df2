#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"

namespace kelvo {

namespace {

std::string HexBytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes) {
        if (!text.empty())
            text += ' ';
        text += IntToHex(b & 0xFF, 2);
    }
    return text;
}

// Each method has its own command byte; the register echoes it in the answer.
int CommandByte(const MemberInfo& member)
{
    return 0x10 + (member.Id - method::AddLD);
}

} // namespace

SimDriver::SimDriver() : SimDriver(SimScript::Parse(rtl::ConfigValueDef("SimScript", ""))) {}

SimDriver::SimDriver(SimScript script) : FScript(std::move(script))
{
    Install();
}

void SimDriver::Install()
{
    InstallConnection(*this);
    InstallDevice(*this);
    InstallStatus(*this);
    InstallFiscal(*this);
    InstallRegisters(*this);
    InstallDocuments(*this);
    InstallModelParams(*this);
    InstallTables(*this);
    InstallFonts(*this);
    InstallReceipt(*this);
    InstallFN(*this);
    InstallStatusRecord(*this);
    InstallErrorTexts(*this);
    InstallExchange(*this);
}

void SimDriver::Handle(com::DispId method, Handler handler)
{
    FHandlers[method] = Entry{std::move(handler), true};
}

void SimDriver::HandleLocal(com::DispId method, Handler handler)
{
    FHandlers[method] = Entry{std::move(handler), false};
}

void SimDriver::Extend(com::DispId method, Handler after)
{
    Entry& entry = FHandlers[method];
    Handler first = std::move(entry.Work);
    entry.Work = [first = std::move(first), after = std::move(after)](SimDriver& s) {
        int code = first ? first(s) : code::Ok;
        return code == code::Ok ? after(s) : code;
    };
}

com::Status SimDriver::OnCall(const MemberInfo& member, int& code)
{
    auto it = FHandlers.find(member.Id);
    bool exchange = it == FHandlers.end() || it->second.Exchange;
    FResultText.reset();
    if (auto scripted = FScript.Next(member.Id))
        code = *scripted;
    else
        code = it != FHandlers.end() && it->second.Work ? it->second.Work(*this) : code::Ok;
    SetResult(code);
    if (FResultText)
        Props().Set(prop::ResultCodeDescription, *FResultText);
    if (exchange)
        SetExchange(member, code);
    return com::Status::Ok();
}

void SimDriver::SetExchange(const MemberInfo& member, int code)
{
    PropertyBag& p = Props();
    // A negative code means nothing went to the register.
    if (code < 0) {
        p.Set(prop::ECRInput, std::string());
        p.Set(prop::ECROutput, std::string());
        return;
    }
    SetConnected(true);
    int password = p.Int(prop::Password);
    int operatorNumber = password >= 1 && password <= 30 ? password : 1;
    int cmd = CommandByte(member);
    p.Set(prop::ECRInput, HexBytes({cmd, password, password >> 8, password >> 16, password >> 24}));
    p.Set(prop::ECROutput, HexBytes({cmd, code, operatorNumber}));
    p.Set(prop::OperatorNumber, int32_t{operatorNumber});
}

} // namespace kelvo
