#pragma once
// The test program's shared driver object and the common driver
// sequences of the pages (settings tables, model parameters, fiscal tags,
// printing text, raw commands). The helpers that check cancel the current
// action silently on a non-zero result code.

#include "foundation/BinUtils.h"
#include "foundation/TornikLib_TLB.h"

#include <QString>

#include <cstdint>

#include <initializer_list>
#include <memory>

// The driver sequences behind the helpers, on any driver object, shared by
// the test program's helpers and the wizard's: each hands the result codes
// it checks to `Check`, which decides what a failure does (the test program
// cancels silently, the wizard raises the driver's error). Each holds the
// object's session lock for its sequence.
namespace DriverCore {

using TResultCheck = void (*)(TKelvo& Driver, int Code);

inline constexpr int TagTypeByte = 0;
inline constexpr int TagTypeUnixTime = 6;
inline constexpr int TagTypeString = 7;

// The pause before a busy call (80, 75) is tried again.
inline constexpr unsigned long BusyPauseMs = 50;
bool IsBusy(int Code);

// ModelParamNumber, ReadModelParamValue (checked), the value's text as an
// integer (anything else raises EConvertError).
int ReadIntParam(TKelvo& D, int ParamID, TResultCheck Check);
// True only for the Boolean value true. Without a check a failed read is
// simply false (the value left from an earlier read is not taken).
bool ReadBoolParam(TKelvo& D, int ParamID, TResultCheck Check);

// A logical table number and the model parameter holding the register's own.
struct TLogicalTable {
    int Number;
    int ParamID;
};
// The register's own number of a logical table; any other number unchanged.
int CorrectTableNumber(TKelvo& D, int Number, std::initializer_list<TLogicalTable> Tables, TResultCheck Check);

// TableNumber, RowNumber, FieldNumber.
void SelectCell(TKelvo& D, int Table, int Row, int Field);
// The cell, ValueOfFieldInteger, WriteTable (checked).
void WriteCellInt(TKelvo& D, int Table, int Row, int Field, int Value, TResultCheck Check);

// TagNumber, TagType and the value, for the call that takes the tag.
void SetTagByte(TKelvo& D, int Tag, int Value);
void SetTagStr(TKelvo& D, int Tag, const QString& Value);
void SetTagUnixTime(TKelvo& D, int Tag, TDateTime Value);

} // namespace DriverCore

class TDriver : public TKelvo {
public:
    explicit TDriver(QObject* owner = nullptr) : TKelvo(owner) {}

    // Cancels the current action silently (Abort) on any non-zero code.
    static void Check(int code);

    // Settings tables. ReadTableInt/ReadTableStr map the logical tables 18
    // and 19 to the model's own numbers (CorrectTableNumber); ReadTableDef
    // and WriteTableInt use the number as given.
    int ReadTableInt(int Table, int Row, int Field);
    QString ReadTableStr(int Table, int Row, int Field);
    // Default on any non-zero result, without cancelling.
    int ReadTableDef(int Table, int Row, int Field, int Default);
    void WriteTableInt(int Table, int Row, int Field, int Value);
    // 18: model parameter 72, 19: model parameter 73; any other unchanged.
    int CorrectTableNumber(int Number);

    // Model parameters. A value that is no number makes ReadIntParam raise
    // EConvertError.
    int ReadIntParam(int ParamID);
    bool ReadBoolParam(int ParamID);
    bool CapJrnSensor() { return ReadBoolParam(1); }
    bool CapJrnOpticalSensor() { return ReadBoolParam(2); }
    bool CapJrnLeverSensor() { return ReadBoolParam(3); }
    bool CapRecSensor() { return ReadBoolParam(4); }
    bool CapRecOpticalSensor() { return ReadBoolParam(5); }
    bool CapRecLeverSensor() { return ReadBoolParam(6); }
    bool CapSlpDocumentHiSensor() { return ReadBoolParam(7); }
    bool CapSlpDocumentLoSensor() { return ReadBoolParam(8); }
    bool CapCoverSensor() { return ReadBoolParam(9); }
    bool CapEKLZOverflowSensor() { return ReadBoolParam(10); }
    bool CapTaxCalc() { return ReadBoolParam(11); }
    int TaxCalcField() { return ReadIntParam(12); }
    bool CapCashDrawerAsPresenter() { return ReadBoolParam(13); }
    bool CapCashDrawerSensor() { return ReadBoolParam(14); }
    bool CapPrsPaperInSensor() { return ReadBoolParam(15); }
    bool CapPrsPaperOutSensor() { return ReadBoolParam(16); }
    bool CapPresenter() { return ReadBoolParam(17); }
    bool CapPresenterCommands() { return ReadBoolParam(18); }
    bool CapBillAcceptor() { return ReadBoolParam(19); }
    bool CapSlip() { return ReadBoolParam(20); }
    bool CapNonfiscalDocument() { return ReadBoolParam(21); }
    bool CapJournal() { return ReadBoolParam(22); }
    bool CapTaxKeyboard() { return ReadBoolParam(23); }
    int Font1Width() { return ReadIntParam(24); }
    int Font2Width() { return ReadIntParam(25); }
    bool SwapLineBytes() { return ReadBoolParam(26); }
    int FirstDrawLine() { return ReadIntParam(27); }
    bool CapCashCore() { return ReadBoolParam(28); }
    int InnDigitCount() { return ReadIntParam(29); }
    int RnmDigitCount() { return ReadIntParam(30); }
    // The register's model identifier.
    int GetModelID() { return ReadIntParam(32); }
    bool CapEJournal() { return ReadBoolParam(34); }
    bool GetCapEJournal() { return ReadBoolParam(34); }
    bool CapCutterPresent() { return ReadBoolParam(35); }
    int DefaultTaxPassword() { return ReadIntParam(36); }
    int DefaultSysPassword() { return ReadIntParam(37); }
    int LongRnmDigitCount() { return ReadIntParam(38); }
    int LongSerialDigitCount() { return ReadIntParam(39); }
    bool CapTaxPasswordLock() { return ReadBoolParam(40); }
    bool CapInnLeadingZeros() { return ReadBoolParam(41); }
    bool CapRnmLeadingZeros() { return ReadBoolParam(42); }
    bool CapAltProtocol() { return ReadBoolParam(44); }
    bool CapWrapNonFiscalString() { return ReadBoolParam(45); }
    bool CapWrapWithFontNonFiscapString() { return ReadBoolParam(46); }
    bool CapWrapFiscalString() { return ReadBoolParam(47); }
    bool CapWrapWithFontFiscalString() { return ReadBoolParam(48); }
    bool CapChiefCashier() { return ReadBoolParam(49); }
    bool CapLastPrintResult() { return ReadBoolParam(50); }
    bool CapLoadBlockGraphics() { return ReadBoolParam(51); }
    bool CapErrorDescription() { return ReadBoolParam(52); }
    int MaxCmdLength() { return ReadIntParam(53); }
    bool CapPrintFlagsGraphics() { return ReadBoolParam(54); }
    int MaxLineWidth() { return ReadIntParam(55); }
    bool CapSKNO() { return ReadBoolParam(57); }
    // The register works with a fiscal storage.
    bool CapFN() { return ReadBoolParam(71); }
    // The number of the FN settings table.
    int FSTableNumber() { return ReadIntParam(72); }
    bool IsModelType2();

    // Fiscal tags; each call is checked.
    void AddTagByte(int Tag, uint8_t Value);
    void AddTagStr(int Tag, const QString& Value);
    void AddTagUnixTime(int Tag, TDateTime Value);
    void SendTagStr(int Tag, const QString& Value);
    void SendTagStrOperation(int Tag, const QString& Value);
    void SendTagUnixTime(int Tag, TDateTime Value);
    void SendTagUnixTimeOperation(int Tag, TDateTime Value);
    void BeginSTLVTag(int Tag);
    void SendSTLVTag(int Tag);
    void SendSTLVTagOperation(int Tag);

    // "%.2f" (the user's decimal separator) when PointPosition is set,
    // otherwise the whole units, truncated toward zero.
    QString AmountToStr(Currency Value);
    // Characters of one printed line in the font; Password is restored on
    // every way out.
    int GetPrintStringWidth(int Font);
    // Prints the lines of S in the font, each cut into pieces of one line's
    // width; font 0 leaves the wrapping to the register.
    void PrintText(const QString& S, int Font);
    // Raw command bytes through ExchangeBytes; the result code is returned
    // unchecked. The second form also parses the answer, whatever the code.
    int SendCommand(const TBytes& Bytes);
    int SendCommand(const TBytes& Bytes, TBytes& Response);
};

// The shared object, created on first use. A failed creation raises its
// error prefixed with "Ошибка создания объекта драйвера: " and stores
// nothing, so the next call tries again.
TDriver& Driver();
// A reference of one's own (a worker holds it for its run, so that
// FreeDriver on the GUI thread does not free the object under it).
std::shared_ptr<TDriver> DriverRef();
// Drops the shared reference; the next Driver() creates a new object.
void FreeDriver();
bool DriverExists();
