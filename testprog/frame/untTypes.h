#pragma once
// The test program's form of the bit test. foundation/BinUtils has the
// strict one (bits 0 to 31 only) under the same name, so this one lives in
// its module's namespace.

namespace untTypes {

// Whether bit Bit of Value is set; the bit number counts modulo 32, so bit
// 32 is bit 0 again and bit -1 is bit 31.
bool TestBit(int Value, int Bit);

} // namespace untTypes
