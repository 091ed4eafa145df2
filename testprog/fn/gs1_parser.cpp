/*
 * Finds the application identifiers (AIs) of a marking code and notes where their fields lie.
 * parse_gs1 settles codes of 8, 13, 14, 20 and 29 characters without a walk. For other lengths it
 * gathers digits until gs1_check_ai_size says the AI is complete; gs1_process_ai then checks the
 * field, records it in TMarkingDesc and says how far to skip. GetGTIN runs the parser over the low
 * bytes of a string and cuts the GTIN from the string itself.
 */
#include "testprog/fn/gs1_parser.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Maps the first two digits of an AI to the length of the whole AI; a row with -1 ends the table.
struct TGs1TagSizeDesc {
    int16_t first_digits;
    uint8_t len;
};

// For a fixed field len is the exact length, for a variable one the longest allowed. A row with
// tag -1 ends the table.
struct TGs1TagDesc {
    int16_t tag;
    uint8_t is_fixed;
    uint8_t len;
};

constexpr TGs1TagSizeDesc gs1_tag_size_desc[] = {
    {24, 3}, {25, 3}, {40, 3}, {41, 3}, {70, 4}, {80, 4}, {-1, 0},
};

constexpr TGs1TagDesc gs1_tag_desc[] = {
    {0, 1, 18},    {1, 1, 14},    {2, 1, 14},    {10, 0, 20},   {11, 1, 6},    {13, 1, 6},
    {15, 1, 6},    {17, 0, 6},    {21, 0, 20},   {240, 0, 30},  {250, 0, 30},  {253, 0, 30},
    {30, 0, 8},    {37, 0, 8},    {402, 1, 17},  {410, 1, 13},  {411, 1, 13},  {412, 1, 13},
    {413, 1, 13},  {414, 1, 13},  {7003, 0, 10}, {8005, 0, 6},  {91, 0, 4},    {92, 0, 88},
    {93, 0, 4},    {94, 1, 1},    {-1, 0, 0},
};
// 26 AIs and the closing row; the number has to change with the table.
static_assert(std::size(gs1_tag_desc) == 27);

constexpr uint8_t GS = 29;
// Bounds a variable row whose len is 0; the variable rows above all reach their own len first.
constexpr int MaxVariableField = 128;

const TGs1TagDesc* FindTag(uint16_t ai)
{
    for (const auto& row : gs1_tag_desc) {
        if (row.tag == -1)
            break;
        if (row.tag == ai)
            return &row;
    }
    return nullptr;
}

bool IsDigit(uint8_t ch)
{
    return ch >= '0' && ch <= '9';
}

// The AIs whose data are digits only.
bool IsNumericAi(uint16_t ai)
{
    switch (ai) {
    case 0: case 1: case 2: case 11: case 13: case 15: case 17: case 30: case 37:
    case 402: case 410: case 411: case 412: case 413: case 414: case 7003: case 8005:
        return true;
    default:
        return false;
    }
}

// Whether the field's characters that lie inside the data are all digits.
bool DigitsOnly(const uint8_t* data, uint16_t len, int from, int count)
{
    // The test against len matters for fixed fields, whose count comes from the table even when
    // the data end sooner.
    for (int k = from; k < from + count && k < len; ++k)
        if (!IsDigit(data[k]))
            return false;
    return true;
}

// Goes back two characters from the field's data. For a code that starts with "01" the data begin
// at 2 and the offset is 0; for the four-digit 8005 it is the place of the AI's third digit.
uint16_t Offset(int index)
{
    return static_cast<uint16_t>(index - 2);
}

} // namespace

// Reduces the number to its two leading digits and looks these up: 8005 and 800 give 80 and so 4,
// 240 gives 24 and so 3. What is not in the table, such as 1 from "01", is 2 long.
uint8_t gs1_check_ai_size(uint16_t AI)
{
    unsigned v = AI;
    if (v >= 1000)
        v /= 100;
    if (v >= 100)
        v /= 10;
    for (const auto& row : gs1_tag_size_desc) {
        if (row.first_digits == -1)
            break;
        if (static_cast<unsigned>(row.first_digits) == v)
            return row.len;
    }
    return 2;
}

void gs1_post_process_ai(uint16_t AI, TMarkingDesc& Desc, uint16_t Size)
{
    if (AI == 21)
        Desc.serial_size = Size;
    else if (AI == 8005)
        Desc.up_size = Size;
}

uint16_t gs1_process_ai(uint16_t AI, const uint8_t* Data, uint16_t Len, int Index, TMarkingDesc& Desc)
{
    const TGs1TagDesc* row = FindTag(AI);
    if (!row)
        return Gs1UnknownAi;

    // Flags and offsets are set before the field is checked, so they can stand in Desc even when
    // an error is returned; the result has to be looked at first.
    switch (AI) {
    case 0:
        Desc.is_sscc_present = true;
        Desc.kiz_id_offset = Offset(Index);
        break;
    case 1:
        Desc.is_gtin_present = true;
        Desc.kiz_id_offset = Offset(Index);
        break;
    case 17:
        Desc.is_expdate_present = true;
        Desc.expdate_offset = Offset(Index);
        break;
    case 21:
        Desc.is_serial_present = true;
        Desc.serial_offset = Offset(Index);
        break;
    case 91:
        Desc.is_crypto_asymmetric = true;
        Desc.kpkiz_id_offset = Offset(Index);
        break;
    case 92:
        Desc.kpkiz_sign_offset = Offset(Index);
        // Ends the walk at once: neither this field's length nor anything after it is examined. AI
        // 93 does the same.
        return 0;
    case 93:
        Desc.is_crypto_symmetric = true;
        Desc.kpkiz_id_offset = Offset(Index);
        return 0;
    case 8005:
        Desc.up_offset = Offset(Index);
        break;
    default:
        break;
    }

    // The field's length, and how many characters the scan skips.
    const auto field = [&]() -> std::pair<int, int> {
        if (row->is_fixed)
            return {row->len, row->len};
        // The separator counts in the skip but not in the length: "ABC" and GS give 3 and 4. It is
        // tested before the maximum length, so a field of full length still takes its separator
        // along. Without one, the next AI begins right after len characters. An empty field gives
        // -1.
        for (int j = 0;; ++j) {
            if (Index + j >= Len)
                return {j, j == 0 ? -1 : j};
            if (Data[Index + j] == GS)
                return {j, j == 0 ? -1 : j + 1};
            if (row->len != 0 && j == row->len)
                return {j, j};
            if (j >= MaxVariableField)
                return {j, -1};
        }
    }();
    if (field.second < 0)
        return Gs1BadField;
    if (IsNumericAi(AI) && !DigitsOnly(Data, Len, Index, field.first))
        return Gs1NonDigitField;
    gs1_post_process_ai(AI, Desc, static_cast<uint16_t>(field.first));
    // Never 0 here, since an empty field was refused above and fixed lengths are at least 1; 0
    // therefore stays free to mean the end of the walk.
    return static_cast<uint16_t>(field.second);
}

int parse_gs1(const uint8_t* Data, uint16_t Len, TMarkingDesc& Desc)
{
    std::memset(&Desc, 0, sizeof(Desc));
    switch (Len) {
    case 8:
        Desc.data_type = MarkingEan8;
        return 0;
    case 13:
        Desc.data_type = MarkingEan13;
        return 0;
    case 14:
        Desc.data_type = MarkingItf14;
        return 0;
    case 20:
        if (Data[2] != '-' || Data[9] != '-')
            return 5;
        Desc.data_type = MarkingFur;
        return 0;
    case 29:
        Desc.is_crypto_tobacco = true;
        Desc.data_type = MarkingDataMatrix;
        return 0;
    default:
        break;
    }

    // Set before the walk, so the type also stands when an error code is returned.
    Desc.data_type = MarkingDataMatrix;
    unsigned ai = 0;
    int digits = 0;
    int i = 0;
    // For "01" and 14 digits: "0" gives ai 0, "1" gives ai 1 with size 2, the data start at 2, the
    // skip is 14 and the walk goes on at 16.
    while (i < Len) {
        const uint8_t ch = Data[i];
        if (!IsDigit(ch))
            return 1;
        const unsigned digit = ch - '0';
        if (digits == 0) {
            ai = digit;
            digits = 1;
            ++i;
            continue;
        }
        ai = ai * 10 + digit;
        // Asked again after each further digit: "80" and "800" both answer 4, so only "8005" is
        // processed. Sizes end at 4, so ai always fits in 16 bits.
        if (gs1_check_ai_size(static_cast<uint16_t>(ai)) == digits + 1) {
            const int index = i + 1;
            const uint16_t n = gs1_process_ai(static_cast<uint16_t>(ai), Data, Len, index, Desc);
            if (n == Gs1UnknownAi)
                return 1;
            if (n == Gs1BadField)
                return 3;
            if (n == Gs1NonDigitField)
                return 4;
            if (n == 0)
                return 0;
            i = index + n;
            digits = 0;
        } else {
            ++digits;
            ++i;
        }
    }
    // Empty data and data that stop inside an AI come here too and count as parsed.
    return 0;
}

QString GetGTIN(const QString& Code)
{
    constexpr int GtinLength = 14;
    // The upper limit keeps the size from being cut when it is passed as a 16-bit Len.
    if (Code.size() <= 7 || Code.size() > 0xFFFF)
        return {};
    // One byte for each QChar, so the parser's offsets are valid in Code as well.
    std::vector<uint8_t> bytes(static_cast<size_t>(Code.size()));
    for (qsizetype k = 0; k < Code.size(); ++k)
        bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(Code[k].unicode() & 0xFF);

    TMarkingDesc desc;
    if (parse_gs1(bytes.data(), static_cast<uint16_t>(bytes.size()), desc) != 0
        || desc.data_type != MarkingDataMatrix)
        return {};
    // The parser saw only the low bytes: the characters themselves must be
    // digits ("\u0131" has the low byte of "1").
    const auto digits = [](const QString& s) {
        return s.size() == GtinLength
            && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    QString gtin;
    if (desc.is_crypto_tobacco) {
        gtin = Code.left(GtinLength);
    } else {
        // Only the digits that follow AI 01 are a GTIN, and only when all 14 are there.
        const int at = desc.kiz_id_offset;
        // AI 00 writes the same kiz_id_offset, so the flag alone is not enough: if "00" came after
        // "01", the offset points at "00" and the comparison fails.
        if (desc.is_gtin_present && Code.mid(at, 2) == QLatin1String("01"))
            gtin = Code.mid(at + 2, GtinLength);
    }
    return digits(gtin) ? gtin : QString();
}
