/*
 * Wraps common exchanges with a fiscal register's driver as single steps and keeps the one shared
 * TDriver behind a mutex. A step sets properties on the object, makes the call that consumes them,
 * gives the result code to a check and only then reads the answer. TDriver passes CancelOnError as
 * that check to the DriverCore functions, so a non-zero code ends in Abort. Inputs and answers
 * live in the object itself, which is why a step holds the session lock throughout. Steps call one
 * another with the lock already held, so it has to be re-entrant on one thread.
 */
#include "foundation/untDriver.h"

#include "foundation/ResString.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <QLocale>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <climits>
#include <iterator>

#include <mutex>

namespace {

std::mutex& SharedLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<TDriver>& Shared()
{
    static std::shared_ptr<TDriver> driver;
    return driver;
}

} // namespace

void TDriver::Check(int code)
{
    if (code != 0)
        Abort();
}

// Creation happens under the lock, so two threads asking at once get the same object. The pointer
// is assigned only after construction succeeds, and the bare rethrow keeps the exception's own
// type with the longer message.
std::shared_ptr<TDriver> DriverRef()
{
    std::lock_guard guard(SharedLock());
    std::shared_ptr<TDriver>& shared = Shared();
    if (!shared) {
        try {
            shared = std::make_shared<TDriver>();
        } catch (Exception& e) {
            e.SetMessage(ResString("Ошибка создания объекта драйвера: ") + e.Message());
            throw;
        }
    }
    return shared;
}

// The temporary pointer is gone when this returns, so the reference keeps nothing alive: it is
// valid only while the shared pointer or another holder still owns the object.
TDriver& Driver()
{
    return *DriverRef();
}

void FreeDriver()
{
    // Declared outside the locked block so that it is destroyed after the guard. A destructor
    // running under this non-recursive mutex would deadlock if it came back to DriverRef or
    // DriverExists.
    std::shared_ptr<TDriver> old;
    {
        std::lock_guard guard(SharedLock());
        old.swap(Shared());
    }
    // The object goes (unless a worker still holds it) outside the lock.
}

// Looks without creating. The answer can be outdated as soon as the lock is released, so code that
// needs the object should hold a DriverRef.
bool DriverExists()
{
    std::lock_guard guard(SharedLock());
    return Shared() != nullptr;
}

// Shared sequences

bool DriverCore::IsBusy(int Code)
{
    return Code == 80 || Code == 75;
}

// Check is called without a null test, so one must be given here. It has to throw to stop the
// sequence; if it returns, the value is read whatever the code was.
int DriverCore::ReadIntParam(TKelvo& D, int ParamID, TResultCheck Check)
{
    const TKelvo::TSessionLock lock = D.SessionLock();
    D.setModelParamNumber(ParamID);
    Check(D, D.ReadModelParamValue());
    return StrToInt(D.ModelParamValue().ToString());
}

bool DriverCore::ReadBoolParam(TKelvo& D, int ParamID, TResultCheck Check)
{
    const TKelvo::TSessionLock lock = D.SessionLock();
    D.setModelParamNumber(ParamID);
    const int code = D.ReadModelParamValue();
    if (Check)
        Check(D, code);
    else if (code != 0)
        return false;
    // A value of another type, such as the integer 1, counts as false and is not converted.
    const com::OleVariant value = D.ModelParamValue();
    return value.Type() == com::VarType::Bool && value.AsBool();
}

// With the pairs {18, 72} and {19, 73}, number 18 returns the value of model parameter 72, while 5
// comes back as 5 without a driver call.
int DriverCore::CorrectTableNumber(TKelvo& D, int Number, std::initializer_list<TLogicalTable> Tables,
                                   TResultCheck Check)
{
    for (const TLogicalTable& t : Tables)
        if (t.Number == Number)
            return ReadIntParam(D, t.ParamID, Check);
    return Number;
}

// The lock taken here ends on return. A caller that goes on to read or write the cell must hold
// its own around both steps, as WriteCellInt does; the SetTag functions below need the same.
void DriverCore::SelectCell(TKelvo& D, int Table, int Row, int Field)
{
    const TKelvo::TSessionLock lock = D.SessionLock();
    D.setTableNumber(Table);
    D.setRowNumber(Row);
    D.setFieldNumber(Field);
}

void DriverCore::WriteCellInt(TKelvo& D, int Table, int Row, int Field, int Value, TResultCheck Check)
{
    const TKelvo::TSessionLock lock = D.SessionLock();
    SelectCell(D, Table, Row, Field);
    D.setValueOfFieldInteger(Value);
    Check(D, D.WriteTable());
}

void DriverCore::SetTagByte(TKelvo& D, int Tag, int Value)
{
    const TKelvo::TSessionLock lock = D.SessionLock();
    D.setTagNumber(Tag);
    D.setTagType(TagTypeByte);
    D.setTagValueInt(Value);
}

void DriverCore::SetTagStr(TKelvo& D, int Tag, const QString& Value)
{
    const TKelvo::TSessionLock lock = D.SessionLock();
    D.setTagNumber(Tag);
    D.setTagType(TagTypeString);
    D.setTagValueStr(Value);
}

void DriverCore::SetTagUnixTime(TKelvo& D, int Tag, TDateTime Value)
{
    const TKelvo::TSessionLock lock = D.SessionLock();
    D.setTagNumber(Tag);
    D.setTagType(TagTypeUnixTime);
    D.setTagValueDateTime(Value);
}

// Each helper's sequence of sets, call and reads holds the object's session
// lock, so a worker using the same object cannot come in between.

namespace {

void CancelOnError(TKelvo&, int Code)
{
    TDriver::Check(Code);
}

} // namespace

// Settings tables

int TDriver::ReadTableInt(int Table, int Row, int Field)
{
    const TSessionLock lock = SessionLock();
    setRowNumber(Row);
    // For tables 18 and 19 this makes a driver call of its own to read the model parameter, and a
    // failure there cancels before the table is read.
    setTableNumber(CorrectTableNumber(Table));
    setFieldNumber(Field);
    Check(ReadTable());
    return ValueOfFieldInteger();
}

QString TDriver::ReadTableStr(int Table, int Row, int Field)
{
    const TSessionLock lock = SessionLock();
    setRowNumber(Row);
    setTableNumber(CorrectTableNumber(Table));
    setFieldNumber(Field);
    Check(ReadTable());
    return ValueOfFieldString();
}

int TDriver::ReadTableDef(int Table, int Row, int Field, int Default)
{
    const TSessionLock lock = SessionLock();
    setRowNumber(Row);
    setTableNumber(Table);
    setFieldNumber(Field);
    // Returning here keeps a field value left from an earlier read from passing as this cell's.
    if (ReadTable() != 0)
        return Default;
    return ValueOfFieldInteger();
}

void TDriver::WriteTableInt(int Table, int Row, int Field, int Value)
{
    DriverCore::WriteCellInt(*this, Table, Row, Field, Value, CancelOnError);
}

int TDriver::CorrectTableNumber(int Number)
{
    return DriverCore::CorrectTableNumber(*this, Number, {{18, 72}, {19, 73}}, CancelOnError);
}

// Model parameters

int TDriver::ReadIntParam(int ParamID)
{
    return DriverCore::ReadIntParam(*this, ParamID, CancelOnError);
}

bool TDriver::ReadBoolParam(int ParamID)
{
    return DriverCore::ReadBoolParam(*this, ParamID, CancelOnError);
}

// Asks the driver for the model on each call, so a failed read cancels the action and does not
// answer false.
bool TDriver::IsModelType2()
{
    static constexpr int Type2[] = {16, 19, 20, 21, 27, 28, 29, 30, 32, 33,
                                    34, 35, 36, 38, 39, 40, 41, 42, 45, 46};
    const int id = GetModelID();
    return std::find(std::begin(Type2), std::end(Type2), id) != std::end(Type2);
}

// Fiscal tags

namespace {

using TTagCall = int (TKelvo::*)();

// The tag's number, type and value (set by `setTag`), then the driver call
// that takes it.
template <class SetTag>
void SendTag(TDriver& d, SetTag setTag, TTagCall call)
{
    // Held across both the setter, which takes it again, and the call, so that no other thread can
    // replace the tag between them.
    const TKelvo::TSessionLock lock = d.SessionLock();
    setTag(d);
    TDriver::Check((d.*call)());
}

void SendStrTag(TDriver& d, int Tag, const QString& Value, TTagCall call)
{
    SendTag(d, [&](TDriver& t) { DriverCore::SetTagStr(t, Tag, Value); }, call);
}

void SendUnixTimeTag(TDriver& d, int Tag, TDateTime Value, TTagCall call)
{
    SendTag(d, [&](TDriver& t) { DriverCore::SetTagUnixTime(t, Tag, Value); }, call);
}

// An STLV tag's number, then the driver call that takes it.
void SendTagNumber(TDriver& d, int Tag, TTagCall call)
{
    const TKelvo::TSessionLock lock = d.SessionLock();
    d.setTagNumber(Tag);
    TDriver::Check((d.*call)());
}

} // namespace

void TDriver::AddTagByte(int Tag, uint8_t Value)
{
    SendTag(*this, [&](TDriver& t) { DriverCore::SetTagByte(t, Tag, Value); }, &TKelvo::FNAddTag);
}

void TDriver::AddTagStr(int Tag, const QString& Value)
{
    SendStrTag(*this, Tag, Value, &TKelvo::FNAddTag);
}

void TDriver::AddTagUnixTime(int Tag, TDateTime Value)
{
    SendUnixTimeTag(*this, Tag, Value, &TKelvo::FNAddTag);
}

void TDriver::SendTagStr(int Tag, const QString& Value)
{
    SendStrTag(*this, Tag, Value, &TKelvo::FNSendTag);
}

void TDriver::SendTagStrOperation(int Tag, const QString& Value)
{
    SendStrTag(*this, Tag, Value, &TKelvo::FNSendTagOperation);
}

void TDriver::SendTagUnixTime(int Tag, TDateTime Value)
{
    SendUnixTimeTag(*this, Tag, Value, &TKelvo::FNSendTag);
}

void TDriver::SendTagUnixTimeOperation(int Tag, TDateTime Value)
{
    SendUnixTimeTag(*this, Tag, Value, &TKelvo::FNSendTagOperation);
}

void TDriver::BeginSTLVTag(int Tag)
{
    SendTagNumber(*this, Tag, &TKelvo::FNBeginSTLVTag);
}

void TDriver::SendSTLVTag(int Tag)
{
    SendTagNumber(*this, Tag, &TKelvo::FNSendSTLVTag);
}

void TDriver::SendSTLVTagOperation(int Tag)
{
    SendTagNumber(*this, Tag, &TKelvo::FNSendSTLVTagOperation);
}

// Amounts, text and raw commands

QString TDriver::AmountToStr(Currency Value)
{
    const int64_t count = Value.Count();
    if (!PointPosition())
        return QString::number(count / Currency::Scale);
    // Hundredths, halves away from zero, from the exact count; unsigned, so
    // the ends of the amount's range do not overflow.
    const uint64_t magnitude = count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    // The count is in ten-thousandths: 123450 gives 1234 and a remainder of 50, which rounds up to
    // 1235 and prints as 12.35.
    const uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    QString text = QString::number(cents / 100) + QLocale().decimalPoint()
                   + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    // An amount that rounds to zero loses its minus: a count of -49 gives 0.00.
    return count < 0 && cents != 0 ? u'-' + text : text;
}

// The metrics are read under the system administrator's password, which temporarily replaces the
// object's own. A print width of 576 with characters 12 wide gives 48.
int TDriver::GetPrintStringWidth(int Font)
{
    const TSessionLock lock = SessionLock();
    const int saved = Password();
    int printWidth = 0;
    int charWidth = 0;
    try {
        setPassword(SysAdminPassword());
        setFontType(Font);
        Check(GetFontMetrics());
        printWidth = PrintWidth();
        charWidth = CharWidth();
    } catch (...) {
        // A second failure while restoring is swallowed so that the caller gets the original
        // error.
        try {
            setPassword(saved);
        } catch (...) {
        }
        throw;
    }
    setPassword(saved);
    if (charWidth == 0)
        return 40;
    // Divided in 64 bits because INT_MIN / -1 does not fit an int; the clamp brings the result
    // back into range.
    const int64_t width = static_cast<int64_t>(printWidth) / charWidth;
    return static_cast<int>(std::clamp<int64_t>(width, INT_MIN, INT_MAX));
}

namespace {

// The lines of a text as a list of lines holds them: CR LF, LF or CR end a
// line; a break at the very end starts no further line.
QStringList TextLines(const QString& text)
{
    // "a", CR LF, LF, "b", LF gives three lines: "a", an empty one and "b". An empty text gives no
    // lines at all.
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(line);
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// Counts the first attempt too, so a busy register costs at most four pauses for each piece.
constexpr int PrintTries = 5;

} // namespace

void TDriver::PrintText(const QString& S, int Font)
{
    // Held for the whole text, pauses included, so other threads using this object wait until the
    // last piece is out.
    const TSessionLock lock = SessionLock();
    if (Font == 0) {
        setStringForPrinting(S);
        Check(PrintStringWithWrap());
        return;
    }
    const int W = GetPrintStringWidth(Font);
    for (const QString& line : TextLines(S)) {
        QString rest = line;
        // The body runs at least once, so an empty line is still printed as a blank one. With a
        // width of 40, a line of 100 characters goes out as 40, 40 and 20.
        do {
            // A width of 0 or below (a character wider than the paper)
            // prints the line whole rather than never ending.
            const QString piece = W > 0 ? rest.left(W) : rest;
            setStringForPrinting(piece);
            int code = 0;
            for (int tries = 1;; ++tries) {
                setFontType(Font);
                code = PrintStringWithFont();
                if (!DriverCore::IsBusy(code) || tries >= PrintTries)
                    break;
                QThread::msleep(DriverCore::BusyPauseMs);
            }
            // A register still busy after the last try cancels here like any other error; pieces
            // already printed stay on the paper.
            Check(code);
            rest.remove(0, piece.size());
        } while (!rest.isEmpty());
    }
}

int TDriver::SendCommand(const TBytes& Bytes)
{
    const TSessionLock lock = SessionLock();
    setBinaryConversion(1);
    setTransferBytes(BytesToHex(Bytes));
    return ExchangeBytes();
}

int TDriver::SendCommand(const TBytes& Bytes, TBytes& Response)
{
    // TransferBytes carries both the request and the answer, so the lock must span the exchange
    // and the read, or another command could overwrite the answer.
    const TSessionLock lock = SessionLock();
    const int code = SendCommand(Bytes);
    Response = HexToBytes(TransferBytes());
    return code;
}
