#pragma once
// The simulated driver: the embedded default object of the driver's main
// class, so that every program runs without a register. Properties persist
// between calls; every method answers; after each call ResultCode,
// ResultCodeDescription, ECRInput, ECROutput and OperatorNumber are set.
//
// The register it plays is a small model spread over the Sim*.cpp files
// (connection, status, device, ...). Each part sets its defaults and
// registers handlers for its methods in its Install function; a method
// without a handler answers 0. Texts it is given are data: it never runs
// anything.

#include "platform/kelvo/DriverObject.h"
#include "platform/kelvo/SimScript.h"
#include "platform/rtl/DateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo {

struct FNModel;

class SimDriver : public DriverObject {
public:
    // A method's work: reads input properties, sets outputs, answers a code.
    using Handler = std::function<int(SimDriver&)>;

    // Reads the configuration value SimScript; a bad script raises
    // EOleException, so the creation fails with its text.
    SimDriver();
    explicit SimDriver(SimScript script);

    // A method that talks to the register (it connects first).
    void Handle(com::DispId method, Handler handler);
    // A method that works in the driver alone: no exchange, no connection.
    void HandleLocal(com::DispId method, Handler handler);
    // More work for a method that has its handler already: runs after it,
    // only when it answered 0, and answers in its place.
    void Extend(com::DispId method, Handler after);

    // Work before a property is read, for a state that moves on by itself
    // while the caller polls it.
    void BeforeRead(com::DispId property, std::function<void(SimDriver&)> work);

    // A method's own work alone, on the properties as they stand: no
    // scripted code, no result, no exchange (the driver's windows use the
    // register's methods so).
    int Work(com::DispId method);

    // For the call being handled: the text of its result instead of the
    // code's own.
    void SetResultText(std::string text) { FResultText = std::move(text); }

    // The fiscal storage's model: its documents with their tags, the receipt
    // being made.
    const FNModel& FN() const;

    bool IsConnected() const { return Props().Bool(prop::Connected); }
    void SetConnected(bool connected) { Props().Set(prop::Connected, connected); }

protected:
    com::Status OnCall(const MemberInfo& member, int& code) override;
    com::Status OnGet(const MemberInfo& member, com::OleVariant& value) override;

private:
    struct Entry {
        Handler Work;
        bool Exchange = true;
    };

    void Install();
    // Checks the link for a method that needs the register, then works.
    int RunEntry(const Entry& entry);
    void SetExchange(const MemberInfo& member, int code);
    Entry& EntryOf(com::DispId method);

    // By the method's position among the methods (MethodIndex).
    std::vector<Entry> FHandlers;
    std::vector<std::pair<com::DispId, std::function<void(SimDriver&)>>> FReadWork;
    SimScript FScript;
    std::shared_ptr<FNModel> FFN;
    std::optional<std::string> FResultText;
};

// A date of the model's fixed history (firmware dates, registration).
inline TDateTime CalendarDay(int year, int month, int day)
{
    return EncodeDateTime({year, month, day});
}

// The register's mode (SimStatus), shared by the parts that change it.
namespace mode {
inline constexpr int SessionOpen = 2;
inline constexpr int SessionOver24h = 3;
inline constexpr int SessionClosed = 4;
inline constexpr int DocumentOpen = 8;
} // namespace mode

// ECRMode with its description and the session flag.
void SetMode(PropertyBag& p, int ecrMode);
// The first document of a closed session opens the next session.
void OpenSessionIfClosed(PropertyBag& p);
// The register's clock: now, and Date and Time set from it.
TDateTime RegisterNow();
void SetRegisterClock(PropertyBag& p);

struct FNModel;

// The parts of the register model; SimDriver installs them in this order.
void InstallConnection(SimDriver& sim);
void InstallDevice(SimDriver& sim);
void InstallStatus(SimDriver& sim);
void InstallFiscal(SimDriver& sim);
void InstallDocuments(SimDriver& sim);
void InstallModelParams(SimDriver& sim);
void InstallTables(SimDriver& sim);
void InstallFonts(SimDriver& sim);
// GetFontMetrics of the built-in fonts, for a part that adds its own.
int BuiltInFontMetrics(SimDriver& s);
void InstallReceipt(SimDriver& sim);
void InstallIBMStatus(SimDriver& sim);
// The fiscal storage, one model for the parts below that make its documents.
std::shared_ptr<FNModel> InstallFN(SimDriver& sim);
void InstallStatusRecord(SimDriver& sim);
void InstallErrorTexts(SimDriver& sim);
void InstallExchange(SimDriver& sim);
void InstallRegistration(SimDriver& sim, const std::shared_ptr<FNModel>& fn);
// The session, its reports and registers, the port lock (after the receipts,
// whose steps it follows).
void InstallSession(SimDriver& sim, const std::shared_ptr<FNModel>& fn);
void InstallGraphics(SimDriver& sim);
void InstallDump(SimDriver& sim);
// Service command 04 empties the SD card through formatSDCard.
void InstallCommand(SimDriver& sim, std::function<void()> formatSDCard);
// The FN receipts' items, close and documents (after the session).
void InstallFNReceipt(SimDriver& sim, const std::shared_ptr<FNModel>& fn);
// The payment service behind the payment-link methods.
void InstallPayments(SimDriver& sim);
// The logical devices (kept for the process), the print server and the
// device search.
void InstallLogicDevices(SimDriver& sim);
void InstallRemote(SimDriver& sim);
// The fiscal memory and EKLZ of the registers before the fiscal storage.
void InstallTaxOfficer(SimDriver& sim);
// The ware base, the presenter and the non-clearable sums (after the FN receipts).
void InstallWares(SimDriver& sim);
// The user font: loading it from a file as font 9, its hash, its removal.
void InstallUserFont(SimDriver& sim);
// Firmware update, SD card uploads, boot-loader version; answers what
// formats the SD card.
std::function<void()> InstallFirmware(SimDriver& sim);
// The tags of the FN's open document and its positions, the structures
// (STLV) put together for them (after the registration).
void InstallFNTags(SimDriver& sim, const std::shared_ptr<FNModel>& fn);
// The correction receipts: opened like a receipt, or begun and built in one
// step with their sums (after the session, whose opening they follow).
void InstallFNCorrection(SimDriver& sim, const std::shared_ptr<FNModel>& fn);
// The tag descriptions, the e-mails and the user attribute of the open
// receipt (after the FN's tags).
void InstallTags(SimDriver& sim, const std::shared_ptr<FNModel>& fn);
// After the FN's closure: no registration and no receipt (after the FN model).
void InstallFNClose(SimDriver& sim);
// The network tables' addresses and the DHCP wait (after the tables).
void InstallNetwork(SimDriver& sim);
// The FN's marking codes and notifications, the item codes (after the FN model).
void InstallMarking(SimDriver& sim, const std::shared_ptr<FNModel>& fn);
// The FN's OSU support status.
void InstallOSU(SimDriver& sim);

} // namespace kelvo
