#pragma once
// The simulated fiscal storage's model, the one the register's parts share
// (SimFN.cpp: its state and stored documents; SimRegistration.cpp: the
// registration documents and their results; SimSession.cpp: the session's
// reports and the calculation-state report): the life phase, the open
// registration document, the sessions reported and the store of fiscal
// documents, seeded with a short history when the FN starts fiscal.

#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/Currency.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

namespace fn {
// The life phase bits.
inline constexpr int Configured = 1;
inline constexpr int FiscalOpen = 2;
inline constexpr int FiscalClosed = 4;
// The storage's answers (the register passes them on as result codes).
inline constexpr int WrongState = 2;
inline constexpr int NoData = 8;
// The keys the OKP service updates with a key update or a session opening.
inline constexpr int UpdatedKeys = 2;
// Document types of the search.
inline constexpr int Registration = 1;
inline constexpr int OpenSession = 2;
inline constexpr int Receipt = 3;
inline constexpr int StrictForm = 4;
inline constexpr int CloseSession = 5;
inline constexpr int CloseFiscalMode = 6;
inline constexpr int Reregistration = 11;
inline constexpr int CalculationReport = 21;
inline constexpr int CorrectionReceipt = 31;
inline constexpr int CorrectionForm = 41;
} // namespace fn

// The registration data a registration document holds.
struct FNRegistrationData {
    std::string INN;
    std::string INNOFD;
    std::string KKTRegistrationNumber;
    int TaxType = 0;
    int WorkMode = 0;
    int WorkModeEx = 0;
    int ReasonCode = 0;
    uint32_t ReasonCodeEx = 0;
};

// One tag as it was sent: its number, its type (0 byte, 1 uint16, 2 uint32,
// 3 VLN, 5 bit field, 6 UnixTime, 7 string, 8 STLV, 9 byte array, 11 FVLN)
// and the value of that type (the bytes of a VLN, bit field or byte array
// as the driver's text of them, one CP1251 character a byte); a structure
// (STLV) holds its tags in order.
struct FNTag {
    int Number = 0;
    int Type = 0;
    int64_t Int = 0;
    std::string Str;
    std::string Bin;
    double Fvln = 0;
    TDateTime DateTime;
    std::vector<FNTag> Items;
};

namespace fn {
inline constexpr int TagString = 7;
// Every system of the default registration: bits 0 to 5.
inline constexpr int RegisteredTaxSystems = 0x3F;
// A receipt is made under one of the registered tax systems.
inline bool IsOneRegisteredTaxSystem(int taxType)
{
    return taxType > 0 && (taxType & (taxType - 1)) == 0 && (taxType & ~RegisteredTaxSystems) == 0;
}
inline constexpr int TagSTLV = 8;
// The first tag of that number, nullptr when there is none.
const FNTag* FindTag(const std::vector<FNTag>& tags, int number);
// Every tag of that number, in the order sent.
std::vector<const FNTag*> FindTags(const std::vector<FNTag>& tags, int number);
} // namespace fn

// A position of an FN receipt (FNOperation) with the tags bound to it.
struct FNPosition {
    int CheckType = 0;
    Currency Price;
    double Quantity = 0;
    int Tax = 0;
    int Department = 0;
    int PaymentTypeSign = 0;
    int PaymentItemSign = 0;
    int MeasureUnit = 0;
    std::string Name;
    std::vector<FNTag> Tags;
};

// What the open receipt or correction has received so far: its positions
// and the tags of the whole document.
struct FNReceiptDraft {
    // Opened with FNOpenCheckCorrection: stored as a correction receipt.
    bool Correction = false;
    std::vector<FNPosition> Positions;
    std::vector<FNTag> Tags;
};

struct FNDocument {
    uint32_t Number = 0;
    int Type = 0;
    TDateTime DateTime;
    uint32_t FiscalSign = 0;
    int Session = 0;
    int OperationType = 0;
    Currency Summ;
    bool Ticket = false;
    // Receipts and corrections: the number in the session, the positions
    // and the document's own tags.
    int ReceiptNumber = 0;
    std::vector<FNPosition> Positions;
    std::vector<FNTag> Tags;
    // Registration and re-registration reports.
    FNRegistrationData Registration;
    // The calculation-state report: unconfirmed documents, the first one's date.
    int UnconfirmedCount = 0;
    TDateTime FirstUnconfirmed;
};

struct FNModel {
    int LifeState = fn::Configured | fn::FiscalOpen;
    std::vector<FNDocument> Documents;
    // ReportTypeInt of the registration document begun and not yet built
    // or cancelled (0 first, 1 new FN, 2 changed data).
    std::optional<int> OpenRegistration;
    // The sessions whose opening and closing reports are stored.
    int LastOpened = 0;
    int LastClosed = 0;
    // SessionNumber is also the register's session counter: a search that
    // shows a document's session keeps the counter here until the next
    // session or status step puts it back.
    std::optional<int> SavedSession;
    // The FFD operation type of the receipt being made (1 sale, 2 its
    // return, 3 purchase, 4 its return); none while no receipt is open.
    std::optional<int> ReceiptOperation;
    // The receipt (or correction) being made; cleared when it is stored or
    // cancelled.
    FNReceiptDraft Draft;
    // An FFD 1.05 correction begun (FNBeginCorrectionReceipt) and not yet built.
    bool CorrectionOpen = false;
    // The structure (STLV) the driver is putting together: begun, not yet sent.
    std::optional<FNTag> Structure;

    // Numbered next, dated now, with a fiscal sign of its own; returns it.
    FNDocument& Append(int type, int session);
    const FNDocument* Find(uint32_t number) const;
    // The registration reports (types 1 and 11), the n-th from 1.
    const FNDocument* Registration(int n) const;
    const FNDocument* LastRegistration() const;
    int RegistrationCount() const;
    const FNDocument* Last() const { return Documents.empty() ? nullptr : &Documents.back(); }
    uint32_t LastNumber() const { return Documents.empty() ? 0 : Documents.back().Number; }
    // Registered and its fiscal mode not closed.
    bool Fiscal() const { return (LifeState & fn::FiscalOpen) && !(LifeState & fn::FiscalClosed); }
    bool FiscalModeClosed() const { return LifeState & fn::FiscalClosed; }
};

// A receipt or correction closed: stored with the draft's positions and
// tags, numbered in the session; the draft starts again.
FNDocument& StoreReceipt(FNModel& model, int type, int session);

// A tag of the whole document: kept with the open receipt or correction,
// taken (and not kept) by an open registration; fn::WrongState when no
// document is open.
int KeepDocumentTag(const SimDriver& s, FNModel& model, FNTag tag);

// The storage's serial number, the same in every answer.
inline constexpr const char* FNSerial = "7380440800012345";

// The document's date and time, fiscal sign and number as the driver's outputs.
void SetDocumentOutputs(PropertyBag& p, const FNDocument& document);
void SetRegistrationOutputs(PropertyBag& p, const FNDocument& document);

// The FN's answer to a raw command the register passes to it (the key
// update FE E1), none for any other command.
std::optional<std::string> FNCommandAnswer(const std::string& sent);

// One TLV item: tag and length little-endian, then the value bytes.
std::string FNTlv(int tag, const std::string& value);

// The life phase, kept also in FNLifeState.
void SetLifeState(PropertyBag& p, FNModel& model, int state);

// SessionNumber back from a search that showed another session's.
void RestoreSession(PropertyBag& p, FNModel& model);
// The session's opening and closing reports, stored once per session.
void StoreSessionOpened(PropertyBag& p, FNModel& model);
void StoreSessionClosed(PropertyBag& p, FNModel& model);
// A registration or re-registration report as the register prints it;
// with tag numbers when asked.
std::string RegistrationReportText(const FNDocument& document, bool showTags);

// The calculation-state report: the documents without the OFD's ticket
// counted before it is stored, the first one's date and time.
FNDocument& StoreCalculationReport(FNModel& model);

// The stored documents one by one (SimFNDocuments.cpp): as text, printed,
// as TLV items; the TLV data sent for the open document.
void InstallFNDocuments(SimDriver& sim, const std::shared_ptr<FNModel>& model);

} // namespace kelvo
