#pragma once
// CRC-16 over bytes, most significant bit first, no reflection and no final
// XOR. With Poly 0x1021 and Init 0xFFFF it is CRC-16/CCITT-FALSE. The test
// program's and the wizard's CRC helpers both stand on this one.

#include <cstdint>
#include <string_view>

uint16_t Crc16Msb(std::string_view bytes, uint32_t poly, uint32_t init);
