// The simulated FN's marking codes (FFD 1.2) and item codes (FFD 1.05):
// the check of a marking code (the FN's local check and the marking
// server's answer, offline when the registration says so), its acceptance
// or refusal, the recognition of a code's kind, the state of the work with
// codes; an accepted code goes with the position made after it, an item
// code with the receipt's last position; the notifications about sold
// marked goods (a receipt closed with accepted codes queues one), read
// block by block and confirmed one by one with their CRC; the position's
// own tags as TLV text (GetTagAsTLV, with the structure FNBeginSTLVTag and
// FNAddTag build).

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelvo {

namespace {

// The FN's answer to a code it cannot take (09h: a parameter out of range).
constexpr int BadParameter = 0x09;
constexpr int BlockSize = 100;
// The notification store, in bytes (the fill is a percentage of it).
constexpr int StoreCapacity = 32768;
constexpr int AutonomousMode = 2;
// The marking server's answer tags: the check result and the status answer.
constexpr int ServerResultTag = 2106;
constexpr int ServerStatusTag = 2109;
// The item code: its tag, at most 32 bytes, of them at most 24 the serial
// number of a DataMatrix code after its kind and GTIN.
constexpr int ItemCodeTag = 1162;
constexpr size_t ItemCodeLength = 32;
constexpr size_t ItemSerialLength = ItemCodeLength - 8;
constexpr int ByteArray = 9;
// The marking code of a position.
constexpr int MarkingCodeTag = 2000;

// MarkingType values.
constexpr int Unrecognised = 0;
constexpr int DataMatrix = 17485;
constexpr int Ean8 = 17672;
constexpr int Ean13 = 17677;
constexpr int Itf14 = 18702;
constexpr int OsuEan8 = 20232;
constexpr int OsuEan13 = 20237;
constexpr int OsuItf14 = 20238;
constexpr int Fur = 21062;
constexpr int Egais2 = 50452;
constexpr int Egais3 = 50462;

// What the FN makes of a code.
struct CodeKind {
    int MarkingType = Unrecognised;
    int MarkingTypeEx = 255;
    int Type2 = 0;        // MarkingType2
    int LocalResult = 0;  // bit 0 checked, bit 1 positive
    int LocalError = 1;   // CheckItemLocalError
};

struct CheckOutcome {
    int ServerCode = 0;
    int Status = 0;
    std::string Code;
};

struct Notification {
    int Number = 0;
    TDateTime When;
    std::string Bytes;
};

struct MarkingState {
    // The checked code waiting to be accepted or declined.
    std::optional<CheckOutcome> Pending;
    // The accepted codes, for the sale notification of the receipt.
    std::vector<std::string> Saved;
    // How many of them went with a position of the open receipt.
    size_t Bound = 0;
    std::deque<Notification> Queue;
    int LastNumber = 0;
    // The reading begun: the notification in the queue and the offset in it.
    bool Reading = false;
    size_t Current = 0;
    size_t Offset = 0;
    std::set<int> ReadWhole;
    // The code texts last seen: the one the caller changed is the code.
    std::string SeenAscii;
    std::string SeenHex;
    bool UseHex = false;
    // The structure FNBeginSTLVTag began.
    std::optional<int> StructureTag;
    std::string Structure;
};

bool IsDigits(const std::string& s, size_t from, size_t count)
{
    if (from + count > s.size())
        return false;
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

std::optional<std::string> HexBytes(const std::string& text)
{
    std::string bytes;
    int high = -1;
    for (char c : text) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (high >= 0)
                bytes += static_cast<char>(high);
            high = -1;
            continue;
        } else
            return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            bytes += static_cast<char>(high * 16 + d);
            high = -1;
        }
    }
    if (high >= 0)
        bytes += static_cast<char>(high);
    return bytes;
}

std::string Hex(const std::string& bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        if (!text.empty())
            text += ' ';
        text += Digits[b >> 4];
        text += Digits[b & 0xF];
    }
    return text;
}

std::string LittleEndian(uint64_t value, int length)
{
    std::string bytes;
    for (int i = 0; i < length; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

uint16_t Crc16(const std::string& bytes)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 2 || i == 3)
            continue; // the CRC's own place
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// The code's bytes: the text of BarCode (one character a byte) or the
// bytes of BarcodeHex, whichever the caller set last. Nothing for a code
// the FN cannot take: empty, not hex, or holding other than printable
// characters and GS.
std::optional<std::string> CodeBytes(PropertyBag& p, MarkingState& m)
{
    const std::string ascii = p.Str(prop::BarCode);
    const std::string hex = p.Str(prop::BarcodeHex);
    if (ascii != m.SeenAscii)
        m.UseHex = false;
    else if (hex != m.SeenHex)
        m.UseHex = true;
    m.SeenAscii = ascii;
    m.SeenHex = hex;
    std::optional<std::string> bytes =
        m.UseHex ? HexBytes(hex) : std::optional<std::string>(rtl::Utf8ToBytes(rtl::CodePage::Cp1251, ascii));
    if (!bytes || bytes->empty() || bytes->size() > 255)
        return std::nullopt;
    for (unsigned char c : *bytes)
        if (c != 0x1D && (c < 0x20 || c > 0x7E))
            return std::nullopt;
    return bytes;
}

// The GS1 fields after the GTIN and the serial: AI 91, 92 and 93 values.
CodeKind DataMatrixKind(const std::string& code)
{
    CodeKind kind{.MarkingType = DataMatrix, .MarkingTypeEx = 255, .Type2 = 0, .LocalResult = 0, .LocalError = 3};
    std::string ai91, ai92, ai93;
    size_t pos = 16; // after "01" and the 14 digits
    while (pos < code.size()) {
        const size_t end = std::min(code.find('\x1D', pos), code.size());
        const std::string field = code.substr(pos, end - pos);
        if (field.size() >= 2) {
            const std::string ai = field.substr(0, 2);
            if (ai == "91") ai91 = field.substr(2);
            else if (ai == "92") ai92 = field.substr(2);
            else if (ai == "93") ai93 = field.substr(2);
        }
        pos = end + 1;
    }
    if (ai93.size() == 4) {
        kind.MarkingTypeEx = 2;
        kind.Type2 = 5;
        kind.LocalError = 1;
    } else if (!ai91.empty() && (ai92.size() == 44 || ai92.size() == 88)) {
        kind.MarkingTypeEx = ai92.size() == 88 ? 0 : 3;
        kind.Type2 = ai92.size() == 88 ? 2 : 4;
        kind.LocalResult = 3;
        kind.LocalError = 0;
    }
    return kind;
}

CodeKind KindOf(const std::string& code, bool osu)
{
    const bool digits = IsDigits(code, 0, code.size());
    const auto shortCode = [](int type) { return CodeKind{.MarkingType = type, .Type2 = 1}; };
    if (digits && code.size() == 8)
        return shortCode(osu ? OsuEan8 : Ean8);
    if (digits && code.size() == 13)
        return shortCode(osu ? OsuEan13 : Ean13);
    if (digits && code.size() == 14)
        return shortCode(osu ? OsuItf14 : Itf14);
    if (code.size() >= 18 && code.compare(0, 2, "01") == 0 && IsDigits(code, 2, 14) && code.compare(16, 2, "21") == 0)
        return DataMatrixKind(code);
    if (code.size() == 20 && code[2] == '-' && code[9] == '-')
        return shortCode(Fur);
    if (code.size() == 68)
        return CodeKind{.MarkingType = Egais2, .Type2 = 255};
    if (code.size() == 150)
        return CodeKind{.MarkingType = Egais3, .Type2 = 255};
    return CodeKind{};
}

bool Offline(const FNModel& fn)
{
    const FNDocument* reg = fn.LastRegistration();
    return reg && (reg->Registration.WorkMode & AutonomousMode);
}

// The local check and, online, the marking server's answer.
CheckOutcome ServerAnswer(const CodeKind& kind, bool offline, const std::string& code)
{
    if (offline)
        return {255, (kind.LocalResult & 3) | 16, code};
    if (kind.LocalResult & 2)
        return {0, 15, code};
    // Checked by the server alone; an unknown code has no status there.
    return {0, kind.Type2 == 0 ? 4 : 13, code};
}

void SetLocalCheck(PropertyBag& p, const CodeKind& kind)
{
    p.Set({{prop::CheckItemLocalResult, int32_t{kind.LocalResult}},
           {prop::CheckItemLocalError, int32_t{kind.LocalError}},
           {prop::MarkingType2, int32_t{kind.Type2}}});
}

// A sale notification: the FN, the receipt and its time, then one item
// structure per code sold.
std::string Notice(int number, TDateTime when, const std::vector<std::string>& codes)
{
    const auto unix = static_cast<uint32_t>(std::llround((when.Value - 25569.0) * 86400.0));
    std::string body = FNTlv(1041, FNSerial) + FNTlv(1040, LittleEndian(static_cast<uint32_t>(12 + number), 4)) +
                       FNTlv(1012, LittleEndian(unix, 4));
    for (const std::string& code : codes)
        body += FNTlv(2007, FNTlv(2000, code) + FNTlv(2110, std::string(1, '\x01')) +
                                FNTlv(1023, std::string("\x00\x01", 2)));
    std::string bytes = std::string("\x01\x00\x00\x00", 4) + body;
    const uint16_t crc = Crc16(bytes);
    bytes[2] = static_cast<char>(crc & 0xFF);
    bytes[3] = static_cast<char>(crc >> 8);
    return bytes;
}

void Seed(MarkingState& m)
{
    static const char* const Codes[] = {
        ("0104650117240408215Nkq+hR\x1D" "91EE11\x1D" "92Yq3vKzX8mW2pL9rT4nB6cF1hJ5sD0gA7eU+iO/xQwE0="),
        ("0104601234567893215Abc9Xy\x1D" "91EE11\x1D" "92Zr4wLaY9nX3qM0sU5oC7dG2iK6tE1hB8fV+jP/yRxF1="),
        ("010460043993125621JgXJ5.T\x1D" "93dGVz"),
    };
    for (const char* code : Codes) {
        const int number = ++m.LastNumber;
        const TDateTime when = EncodeDateTime({2026, 2, 12, 10 + number, 15, 0});
        m.Queue.push_back({number, when, Notice(number, when, {code})});
    }
}

int Fill(const MarkingState& m)
{
    size_t bytes = 0;
    for (const Notification& n : m.Queue)
        bytes += n.Bytes.size();
    return static_cast<int>((bytes * 100 + StoreCapacity - 1) / StoreCapacity);
}

// The value of the tag in TagNumber as the FN stores it, by TagType.
std::optional<std::string> TagValue(const PropertyBag& p, const MarkingState& m)
{
    const int type = p.Int(prop::TagType);
    const auto integer = [&p](int length) -> std::optional<std::string> {
        return LittleEndian(static_cast<uint32_t>(p.Int(prop::TagValueInt)), length);
    };
    switch (type) {
    case 0: return integer(1);
    case 1: return integer(2);
    case 2: return integer(4);
    case 3: {
        const std::string text = p.Str(prop::TagValueVLN);
        if (text.empty() || !IsDigits(text, 0, text.size()) || text.size() > 19)
            return std::nullopt;
        uint64_t value = std::stoull(text);
        std::string bytes;
        do {
            bytes += static_cast<char>(value & 0xFF);
            value >>= 8;
        } while (value != 0);
        return bytes;
    }
    case 6: {
        const double seconds = (p.Value(prop::TagValueDateTime).AsDate().Value - 25569.0) * 86400.0;
        return LittleEndian(static_cast<uint32_t>(std::llround(std::max(seconds, 0.0))), 4);
    }
    case 7: return rtl::Utf8ToBytes(rtl::CodePage::Cp866, p.Str(prop::TagValueStr));
    case 8:
        if (m.StructureTag != p.Int(prop::TagNumber))
            return std::nullopt;
        return m.Structure;
    case 11: {
        // Digits after the point, then the digits as an integer.
        const double value = p.Value(prop::TagValueFVLND).AsDouble();
        if (!(value >= 0) || value > 1e15)
            return std::nullopt;
        int point = 0;
        double scaled = value;
        while (point < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9) {
            scaled *= 10;
            ++point;
        }
        auto mantissa = static_cast<uint64_t>(std::llround(scaled));
        std::string bytes(1, static_cast<char>(point));
        do {
            bytes += static_cast<char>(mantissa & 0xFF);
            mantissa >>= 8;
        } while (mantissa != 0);
        return bytes;
    }
    default: return std::nullopt;
    }
}

void InstallCheck(SimDriver& sim, const std::shared_ptr<FNModel>& fn, const std::shared_ptr<MarkingState>& m)
{
    sim.Handle(method::FNCheckItemBarcode, [fn, m](SimDriver& s) {
        PropertyBag& p = s.Props();
        if (!fn->Fiscal())
            return fn::WrongState;
        const int status = p.Int(prop::ItemStatus);
        if (status < 1 || status > 4)
            return code::InvalidParameter;
        const std::optional<std::string> code = CodeBytes(p, *m);
        if (!code)
            return BadParameter;
        const CodeKind kind = KindOf(*code, false);
        const CheckOutcome answer = ServerAnswer(kind, Offline(*fn), *code);
        SetLocalCheck(p, kind);
        p.Set({{prop::KMServerErrorCode, int32_t{answer.ServerCode}},
               {prop::KMServerCheckingStatus, int32_t{answer.Status}}});
        p.Set(prop::TLVDataHex,
              answer.ServerCode == 0 ? Hex(FNTlv(ServerResultTag, std::string(1, static_cast<char>(answer.Status))) +
                                           FNTlv(ServerStatusTag, std::string(1, (answer.Status & 8) ? '\x01' : '\x00')))
                                     : std::string());
        m->Pending = answer;
        return code::Ok;
    });
    const auto decide = [m](SimDriver& s, bool accept) {
        if (!m->Pending)
            return fn::WrongState;
        s.Props().Set(prop::KMServerCheckingStatus, int32_t{m->Pending->Status});
        if (accept)
            m->Saved.push_back(m->Pending->Code);
        m->Pending.reset();
        return code::Ok;
    };
    sim.Handle(method::FNAcceptMakringCode, [decide](SimDriver& s) { return decide(s, true); });
    sim.Handle(method::FNDeclineMarkingCode, [decide](SimDriver& s) { return decide(s, false); });
    sim.Handle(method::FNMarkingClearBuffer, [m](SimDriver&) {
        m->Saved.clear();
        m->Bound = 0;
        m->Pending.reset();
        return code::Ok;
    });
    sim.Handle(method::FNSendItemBarcode, [m](SimDriver& s) {
        PropertyBag& p = s.Props();
        const std::optional<std::string> code = CodeBytes(p, *m);
        if (!code)
            return BadParameter;
        const CodeKind kind = KindOf(*code, p.Bool(prop::MCOSUSign));
        SetLocalCheck(p, kind);
        p.Set({{prop::MarkingType, int32_t{kind.MarkingType}},
               {prop::MarkingTypeEx, int32_t{kind.MarkingTypeEx}},
               {prop::KMServerErrorCode, int32_t{-1}}});
        return code::Ok;
    });
    sim.Handle(method::FNGetMarkingCodeWorkStatus, [fn, m](SimDriver& s) {
        const int checkState = !m->Pending ? 1 : Offline(*fn) ? 2 : 4;
        const int flags = 1 | (m->Pending ? 2 : 0) | (m->Saved.empty() ? 0 : 4) | (m->Queue.empty() ? 0 : 8);
        const int fill = Fill(*m);
        s.Props().Set({{prop::MCCheckStatus, int32_t{checkState}},
                       {prop::MCNotificationStatus, int32_t{m->Saved.empty() ? 0 : 1}},
                       {prop::MCCommandFlags, int32_t{flags}},
                       {prop::MCCheckResultSavedCount, static_cast<int32_t>(m->Saved.size())},
                       {prop::MCRealizationCount, static_cast<int32_t>(m->Saved.size())},
                       {prop::MCStorageSize, int32_t{fill < 50 ? 0 : fill < 80 ? 1 : fill < 90 ? 2 : 3}},
                       {prop::MessageCount, static_cast<int32_t>(m->Queue.size())}});
        return code::Ok;
    });
}

void InstallNotifications(SimDriver& sim, const std::shared_ptr<MarkingState>& m)
{
    sim.Handle(method::FNGetKMServerExchangeStatus, [m](SimDriver& s) {
        PropertyBag& p = s.Props();
        int state = m->Reading ? 1 : 0;
        for (const Notification& n : m->Queue)
            if (m->ReadWhole.count(n.Number))
                state = 2;
        const Notification* first = m->Queue.empty() ? nullptr : &m->Queue.front();
        const double day = first ? std::floor(first->When.Value) : 0;
        p.Set({{prop::MessageState, int32_t{state}},
               {prop::MessageCount, static_cast<int32_t>(m->Queue.size())},
               {prop::MessageNumber, int32_t{first ? first->Number : 0}},
               {prop::Date, TDateTime(day)},
               {prop::Time, TDateTime(first ? first->When.Value - day : 0)},
               {prop::FreeMemorySize, int32_t{Fill(*m)}}});
        return code::Ok;
    });
    sim.Handle(method::FNBeginReadNotifications, [m](SimDriver& s) {
        const Notification* first = m->Queue.empty() ? nullptr : &m->Queue.front();
        m->Reading = first != nullptr;
        m->Current = 0;
        m->Offset = 0;
        s.Props().Set({{prop::NotificationCount, static_cast<int32_t>(m->Queue.size())},
                       {prop::NotificationNumber, int32_t{first ? first->Number : 0}},
                       {prop::NotificationSize, static_cast<int32_t>(first ? first->Bytes.size() : 0)}});
        return code::Ok;
    });
    // Each notification block by block, then the next; 8 after the last.
    sim.Handle(method::FNReadNotificationBlock, [m](SimDriver& s) {
        if (!m->Reading || m->Current >= m->Queue.size()) {
            m->Reading = false;
            return code::NoMoreData;
        }
        const Notification& n = m->Queue[m->Current];
        const std::string block = n.Bytes.substr(m->Offset, BlockSize);
        s.Props().Set({{prop::NotificationNumber, int32_t{n.Number}},
                       {prop::NotificationSize, static_cast<int32_t>(n.Bytes.size())},
                       {prop::DataOffset, static_cast<int32_t>(m->Offset)},
                       {prop::DataBlock, rtl::BytesToUtf8(rtl::CodePage::Cp1251, block)}});
        m->Offset += block.size();
        if (m->Offset >= n.Bytes.size()) {
            m->ReadWhole.insert(n.Number);
            ++m->Current;
            m->Offset = 0;
        }
        return code::Ok;
    });
    // A notification read whole leaves the queue when its CRC is the right one.
    sim.Handle(method::FNConfirmNotificationRead, [m](SimDriver& s) {
        const PropertyBag& p = s.Props();
        const int number = p.Int(prop::NotificationNumber);
        for (size_t i = 0; i < m->Queue.size(); ++i) {
            if (m->Queue[i].Number != number)
                continue;
            if (!m->ReadWhole.count(number))
                return fn::WrongState;
            if (p.Int(prop::CheckSum) != Crc16(m->Queue[i].Bytes))
                return BadParameter;
            m->Queue.erase(m->Queue.begin() + static_cast<std::ptrdiff_t>(i));
            m->ReadWhole.erase(number);
            if (i < m->Current)
                --m->Current;
            return code::Ok;
        }
        return fn::NoData;
    });
}

void InstallTags(SimDriver& sim, const std::shared_ptr<MarkingState>& m)
{
    sim.HandleLocal(method::GetTagAsTLV, [m](SimDriver& s) {
        PropertyBag& p = s.Props();
        const std::optional<std::string> value = TagValue(p, *m);
        if (!value)
            return code::InvalidParameter;
        const std::string tlv = FNTlv(p.Int(prop::TagNumber), *value);
        p.Set(prop::TLVData, rtl::BytesToUtf8(rtl::CodePage::Cp1251, tlv));
        p.Set(prop::TLVDataHex, Hex(tlv));
        return code::Ok;
    });
    // The structure the FN model puts together, kept as bytes too for the
    // local TLV of type 8.
    sim.Extend(method::FNBeginSTLVTag, [m](SimDriver& s) {
        m->StructureTag = s.Props().Int(prop::TagNumber);
        m->Structure.clear();
        return code::Ok;
    });
    sim.Extend(method::FNAddTag, [m](SimDriver& s) {
        const PropertyBag& p = s.Props();
        if (!m->StructureTag)
            return fn::WrongState;
        const std::optional<std::string> value = TagValue(p, *m);
        if (!value)
            return code::InvalidParameter;
        m->Structure += FNTlv(p.Int(prop::TagNumber), *value);
        return code::Ok;
    });
}

// The FFD 1.05 item code (tag 1162) as the FN stores it: the code's kind
// in two bytes (high first), then for the product codes their number in
// six bytes (high first), for a GS1 DataMatrix code the GTIN so and its
// serial number, for the others the code's own characters. Nothing for a
// code the FN cannot take.
std::optional<std::string> ItemCode(PropertyBag& p, MarkingState& m)
{
    const int type = p.Int(prop::MarkingType);
    std::string bytes{static_cast<char>(type >> 8), static_cast<char>(type & 0xFF)};
    const auto number = [&bytes](const std::string& digits) {
        const uint64_t value = std::stoull(digits);
        for (int shift = 40; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    };
    if (type == DataMatrix) {
        const std::string gtin = p.Str(prop::GTIN);
        const std::string serial = rtl::Utf8ToBytes(rtl::CodePage::Cp1251, p.Str(prop::SerialNumber));
        if (gtin.size() != 14 || !IsDigits(gtin, 0, 14) || serial.empty() || serial.size() > ItemSerialLength)
            return std::nullopt;
        number(gtin);
        return bytes + serial;
    }
    const std::optional<std::string> code = CodeBytes(p, m);
    if (!code)
        return std::nullopt;
    for (const auto& [digitType, digits] : {std::pair{Ean8, 8}, std::pair{Ean13, 13}, std::pair{Itf14, 14}})
        if (type == digitType) {
            if (code->size() != static_cast<size_t>(digits) || !IsDigits(*code, 0, code->size()))
                return std::nullopt;
            number(*code);
            return bytes;
        }
    for (int known : {Unrecognised, Fur, Egais2, Egais3})
        if (type == known && code->size() <= ItemCodeLength - 2)
            return bytes + *code;
    return std::nullopt;
}

// The item code goes with the open receipt's last position; a receipt whose
// items the FN model does not hold as positions keeps it itself.
void InstallItemCode(SimDriver& sim, const std::shared_ptr<FNModel>& fn, const std::shared_ptr<MarkingState>& m)
{
    sim.Handle(method::FNSendItemCodeData, [fn, m](SimDriver& s) {
        PropertyBag& p = s.Props();
        if (p.Int(prop::ECRMode) != mode::DocumentOpen)
            return fn::WrongState;
        const std::optional<std::string> bytes = ItemCode(p, *m);
        if (!bytes)
            return code::InvalidParameter;
        FNTag tag;
        tag.Number = ItemCodeTag;
        tag.Type = ByteArray;
        tag.Bin = rtl::BytesToUtf8(rtl::CodePage::Cp1251, *bytes);
        std::vector<FNTag>& tags = fn->Draft.Positions.empty() ? fn->Draft.Tags : fn->Draft.Positions.back().Tags;
        tags.push_back(std::move(tag));
        return code::Ok;
    });
}

} // namespace

void InstallMarking(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    auto m = std::make_shared<MarkingState>();
    if (fn->Fiscal())
        Seed(*m);
    sim.Props().Set({{prop::CheckItemLocalResult, int32_t{-1}}, {prop::KMServerErrorCode, int32_t{-1}}});
    InstallCheck(sim, fn, m);
    InstallNotifications(sim, m);
    InstallTags(sim, m);
    InstallItemCode(sim, fn, m);
    // A receipt closed with accepted codes queues their sale notification.
    for (com::DispId close : {method::CloseCheck, method::CloseCheckWithKPK, method::CloseCheckBel, method::CloseCheckEx})
        sim.Extend(close, [m](SimDriver&) {
            if (m->Saved.empty())
                return code::Ok;
            const int number = ++m->LastNumber;
            const TDateTime when = RegisterNow();
            m->Queue.push_back({number, when, Notice(number, when, m->Saved)});
            m->Saved.clear();
            m->Bound = 0;
            return code::Ok;
        });
    // A position made after a code was accepted carries that code; a receipt
    // cancelled gives its codes back to the next one.
    sim.Extend(method::FNOperation, [fn, m](SimDriver&) {
        if (m->Bound >= m->Saved.size() || fn->Draft.Positions.empty())
            return code::Ok;
        FNTag tag;
        tag.Number = MarkingCodeTag;
        tag.Type = fn::TagString;
        tag.Str = m->Saved[m->Bound++];
        fn->Draft.Positions.back().Tags.push_back(std::move(tag));
        return code::Ok;
    });
    for (com::DispId cancel : {method::CancelCheck, method::SysAdminCancelCheck})
        sim.Extend(cancel, [m](SimDriver&) {
            m->Bound = 0;
            return code::Ok;
        });
}

} // namespace kelvo
