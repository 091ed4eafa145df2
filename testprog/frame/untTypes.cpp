/*
 * Masks the bit number so the shift stays defined: 33 becomes 1.
 */
#include "testprog/frame/untTypes.h"

#include <cstdint>

namespace untTypes {

bool TestBit(int Value, int Bit)
{
    return (static_cast<uint32_t>(Value) >> (static_cast<unsigned>(Bit) & 31u)) & 1u;
}

} // namespace untTypes
