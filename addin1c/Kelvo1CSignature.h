#pragma once
// The C++ form of the driver's 1C members (platform/kelvo/Kelvo1CMembers.def)
// for the add-in's two layers over them, TKelvo1C30 and TDriver30: the
// types of in-values, out-values and results by the table's type names, and
// a map over a member's parameters. An includer of the table writes
//   #define KELVO1C_IN(type, name) (In, type, name)
//   #define KELVO1C_OUT(type, name) (Out, type, name)
// so that every parameter reaches KELVO1C_METHOD as a (direction, type,
// name) triple, which KELVO1C_EACH hands to a macro of its own.

#include "platform/com/Dispatch.h"

#include <cstdint>
#include <string>

namespace kelvo1c {

using InWideString = const std::string&;
using InInteger = int;
using InInt64 = int64_t;
using InWordBool = bool;
using InDouble = double;
using InOleVariant = const com::OleVariant&;
using OutWideString = std::string&;
using OutInteger = int&;
using ResultWordBool = bool;
using ResultInteger = int;

// An out-value as it goes into a call: emptied.
inline std::string& Emptied(std::string& value)
{
    value.clear();
    return value;
}

inline int& Emptied(int& value)
{
    value = 0;
    return value;
}

} // namespace kelvo1c

// KELVO1C_EACH(m, (d, t, n), ...) is m(d, t, n), ... for up to six triples.
#define KELVO1C_EACH(m, ...) KELVO1C_CAT(KELVO1C_EACH_, KELVO1C_COUNT(__VA_ARGS__))(m __VA_OPT__(, ) __VA_ARGS__)
#define KELVO1C_CAT(a, b) KELVO1C_CAT_(a, b)
#define KELVO1C_CAT_(a, b) a##b
#define KELVO1C_COUNT(...) KELVO1C_COUNT_(__VA_ARGS__ __VA_OPT__(, ) 6, 5, 4, 3, 2, 1, 0)
#define KELVO1C_COUNT_(_1, _2, _3, _4, _5, _6, n, ...) n
#define KELVO1C_EACH_0(m)
#define KELVO1C_EACH_1(m, a) m a
#define KELVO1C_EACH_2(m, a, ...) m a, KELVO1C_EACH_1(m, __VA_ARGS__)
#define KELVO1C_EACH_3(m, a, ...) m a, KELVO1C_EACH_2(m, __VA_ARGS__)
#define KELVO1C_EACH_4(m, a, ...) m a, KELVO1C_EACH_3(m, __VA_ARGS__)
#define KELVO1C_EACH_5(m, a, ...) m a, KELVO1C_EACH_4(m, __VA_ARGS__)
#define KELVO1C_EACH_6(m, a, ...) m a, KELVO1C_EACH_5(m, __VA_ARGS__)

// The parameter's declaration and its argument in a call.
#define KELVO1C_PARAM(dir, type, name) kelvo1c::dir##type name
#define KELVO1C_ARG(dir, type, name) KELVO1C_ARG_##dir(name)
#define KELVO1C_ARG_In(name) name
#define KELVO1C_ARG_Out(name) kelvo1c::Emptied(name)

// A member's declaration: `Result Name(params)`.
#define KELVO1C_DECLARE(name, result, ...) kelvo1c::Result##result name(KELVO1C_EACH(KELVO1C_PARAM, __VA_ARGS__))
