/*
 * Folds each byte in at bit 15; bits shifted past it pile up harmlessly until the final mask.
 */
#include "foundation/Crc16.h"

uint16_t Crc16Msb(std::string_view bytes, uint32_t poly, uint32_t init)
{
    uint32_t crc = init;
    for (char ch : bytes) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(ch)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? (crc << 1) ^ poly : crc << 1;
    }
    return static_cast<uint16_t>(crc & 0xFFFF);
}
