#pragma once
// Classifies a product or marking code by its length and walks the
// application identifiers of a GS1 DataMatrix code. Works in place on the
// caller's bytes and never reads past Len.

#include <QString>

#include <cstdint>

#pragma pack(push, 1)
struct TMarkingDesc {
    bool is_gtin_present;
    bool is_sscc_present;
    bool is_serial_present;
    bool is_crypto_symmetric;
    bool is_crypto_asymmetric;
    bool is_crypto_asymmetric_short;
    bool is_crypto_tobacco;
    bool is_expdate_present;
    bool is_crypto_asymmetric_short_legacy;
    uint16_t kpkiz_id_offset;
    uint16_t kpkiz_sign_offset;
    uint16_t kiz_id_offset;
    uint16_t expdate_offset;
    uint16_t serial_offset;
    uint16_t serial_size;
    uint16_t up_offset;
    uint16_t up_size;
    uint16_t data_type;
};
#pragma pack(pop)
static_assert(sizeof(TMarkingDesc) == 27);

// data_type values.
constexpr uint16_t MarkingEan8 = 0x4508;
constexpr uint16_t MarkingEan13 = 0x450D;
constexpr uint16_t MarkingItf14 = 0x490E;
constexpr uint16_t MarkingFur = 0x5246;
constexpr uint16_t MarkingDataMatrix = 0x444D;

// gs1_process_ai's answers besides a skip count.
constexpr uint16_t Gs1NonDigitField = 0xFFFD;
constexpr uint16_t Gs1UnknownAi = 0xFFFE;
constexpr uint16_t Gs1BadField = 0xFFFF;

// 0 parsed; 1 a non-digit where an AI is expected or an unknown AI; 3 an
// empty or endless variable field; 4 a field of a numeric AI (GTIN, dates,
// counts, prices) holding something else than digits; 5 a 20-character code
// without its dashes.
int parse_gs1(const uint8_t* Data, uint16_t Len, TMarkingDesc& Desc);

// The length of the AI that begins with these digits.
uint8_t gs1_check_ai_size(uint16_t AI);
// Records the AI whose data start at Index; returns the characters to skip,
// 0 to end the scan, Gs1UnknownAi, Gs1BadField or Gs1NonDigitField.
uint16_t gs1_process_ai(uint16_t AI, const uint8_t* Data, uint16_t Len, int Index, TMarkingDesc& Desc);
void gs1_post_process_ai(uint16_t AI, TMarkingDesc& Desc, uint16_t Size);

// The GTIN a marking code carries (after AI 01, or the head of a tobacco
// code): always 14 digits, or empty when it carries none.
QString GetGTIN(const QString& Code);
