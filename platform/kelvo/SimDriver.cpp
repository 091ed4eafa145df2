/*
 * Routes method calls to a table of handlers and publishes their results as properties. The
 * constructor sizes the table, then Install lets the parts of the model fill it through Handle,
 * HandleLocal, Extend and BeforeRead. OnCall takes a code from the script or from the handler,
 * sets the result and, for methods that talk to the register, records the exchange. The order of
 * installation matters: Handle replaces an entry, while Extend wraps whatever is there.
 */
#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimFN.h"
#include "platform/rtl/Config.h"

#include <stdexcept>

namespace kelvo {

namespace {

// Bytes as "01 AB 3F": two upper-case digits each, a blank between.
template <size_t N>
void WriteHexBytes(const int32_t (&bytes)[N], size_t count, std::string& out)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    // Room for two digits a byte and the blanks between: 5 bytes take 14 of the 15 characters. No
    // closing zero is written, and count must not exceed N.
    char buf[N * 3];
    char* p = buf;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            *p++ = ' ';
        const auto b = static_cast<unsigned>(bytes[i]) & 0xFFu;
        *p++ = Digits[b >> 4];
        *p++ = Digits[b & 0xF];
    }
    out.assign(buf, static_cast<size_t>(p - buf));
}

// ECRInput: the command byte and the password, lowest byte first.
void MakeInput(const DeferredText& t, std::string& out)
{
    // The order of the arguments is the one SetExchange passes. Command 0x10 with password 30
    // gives "10 1E 00 00 00".
    const int32_t cmd = t.Args[0], password = t.Args[1];
    const int32_t bytes[5] = {cmd, password, password >> 8, password >> 16, password >> 24};
    WriteHexBytes(bytes, 5, out);
}

// ECROutput: the command byte, the result byte and the operator.
void MakeOutput(const DeferredText& t, std::string& out)
{
    WriteHexBytes(t.Args, 3, out);
}

// Each method has its own command byte; the register echoes it in the answer.
int CommandByte(const MemberInfo& member)
{
    // Counted from AddLD, which gets 0x10; a method whose id is 5 higher gets 0x15.
    return 0x10 + (member.Id - method::AddLD);
}

} // namespace

SimDriver::SimDriver() : SimDriver(SimScript::Parse(rtl::ConfigValueDef("SimScript", ""))) {}

// The table has its full size before Install runs, because EntryOf indexes it and does not grow
// it.
SimDriver::SimDriver(SimScript script) : FHandlers(MethodCount), FScript(std::move(script))
{
    Install();
}

void SimDriver::Install()
{
    InstallConnection(*this);
    InstallDevice(*this);
    InstallStatus(*this);
    InstallFiscal(*this);
    InstallDocuments(*this);
    InstallModelParams(*this);
    InstallTables(*this);
    InstallFonts(*this);
    InstallReceipt(*this);
    // Follows the receipts: after them.
    InstallIBMStatus(*this);
    const std::shared_ptr<FNModel> fn = InstallFN(*this);
    // FN() dereferences this pointer, so it is set before the later parts install themselves.
    FFN = fn;
    InstallStatusRecord(*this);
    InstallErrorTexts(*this);
    InstallExchange(*this);
    InstallRegistration(*this, fn);
    InstallSession(*this, fn);
    InstallGraphics(*this);
    InstallDump(*this);
    // The argument is evaluated first: InstallFirmware registers its part and returns the function
    // that formats the SD card.
    InstallCommand(*this, InstallFirmware(*this));
    InstallFNReceipt(*this, fn);
    InstallPayments(*this);
    InstallLogicDevices(*this);
    InstallRemote(*this);
    InstallTaxOfficer(*this);
    InstallWares(*this);
    InstallUserFont(*this);
    InstallFNClose(*this);
    InstallNetwork(*this);
    InstallMarking(*this, fn);
    InstallOSU(*this);
}

const FNModel& SimDriver::FN() const
{
    return *FFN;
}

SimDriver::Entry& SimDriver::EntryOf(com::DispId method)
{
    const int pos = MethodIndex(method);
    if (pos < 0)
        throw std::invalid_argument("Not a method of the driver: " + MemberName(method));
    return FHandlers[static_cast<size_t>(pos)];
}

void SimDriver::Handle(com::DispId method, Handler handler)
{
    // Replaces the whole entry, so work added earlier by Extend is lost.
    EntryOf(method) = Entry{std::move(handler), true};
}

void SimDriver::HandleLocal(com::DispId method, Handler handler)
{
    EntryOf(method) = Entry{std::move(handler), false};
}

void SimDriver::Extend(com::DispId method, Handler after)
{
    Entry& entry = EntryOf(method);
    // The old handler moves into the new one, and Exchange stays as it was. Repeated extensions
    // nest and run in the order they were added, until one answers a code other than 0.
    Handler first = std::move(entry.Work);
    entry.Work = [first = std::move(first), after = std::move(after)](SimDriver& s) {
        int code = first ? first(s) : code::Ok;
        return code == code::Ok ? after(s) : code;
    };
}

int SimDriver::Work(com::DispId method)
{
    const Entry& entry = EntryOf(method);
    return entry.Work ? entry.Work(*this) : code::Ok;
}

com::Status SimDriver::OnCall(const MemberInfo& member, int& code)
{
    const Entry& entry = FHandlers[static_cast<size_t>(MethodIndex(member.Id))];
    // Drops the text left by the previous call, so a handler's own text holds for one call.
    FResultText.reset();
    std::optional<int> scripted;
    if (!FScript.Empty())
        scripted = FScript.Next(member.Id);
    // A scripted code stands in for the handler, which then does not run and sets no outputs.
    if (scripted)
        code = *scripted;
    else
        code = RunEntry(entry);
    SetResult(code);
    if (FResultText)
        Props().Set(prop::ResultCodeDescription, *FResultText);
    if (entry.Exchange)
        SetExchange(member, code);
    return com::Status::Ok();
}

void SimDriver::BeforeRead(com::DispId property, std::function<void(SimDriver&)> work)
{
    FReadWork.emplace_back(property, std::move(work));
}

com::Status SimDriver::OnGet(const MemberInfo& member, com::OleVariant& value)
{
    // The work must not call BeforeRead: growing the list would invalidate this loop.
    for (const auto& [id, work] : FReadWork)
        if (id == member.Id)
            work(*this);
    return DriverObject::OnGet(member, value);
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
    p.SetOwn<prop::Connected>(true);
    const int password = p.Int(prop::Password);
    // Passwords 1 to 30 double as operator numbers; others count as operator 1, so 30 gives 30 and
    // 31 gives 1.
    const int operatorNumber = password >= 1 && password <= 30 ? password : 1;
    const int cmd = CommandByte(member);
    p.DeferOwn<prop::ECRInput>(MakeInput, cmd, password);
    p.DeferOwn<prop::ECROutput>(MakeOutput, cmd, code, operatorNumber);
    p.SetOwn<prop::OperatorNumber>(int32_t{operatorNumber});
}

} // namespace kelvo
