#pragma once
// The boundary between a 1C:Enterprise host and a Native-API add-in, as the
// host lays it out on Linux: C++ abstract classes reached through their
// virtual tables under the Itanium C++ ABI that gcc follows, `long` counts
// and indexes, UTF-16 (char16_t) for every host text, and the variant with
// the platform's own `struct tm` in its value part. The add-in implements
// the component side; the test host implements the host side.
// docs/decisions.md lists the entry positions, sizes and offsets.
//
// Every interface begins with a virtual destructor, which takes two entries
// of its table (complete and deleting object destructor); the members follow
// in the host's order. Nobody calls the destructors: components go back
// through DestroyObject.

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace onec {

// ---- Variant ---------------------------------------------------------------

// Type codes of a host variant; only the low 12 bits of `vt` are read.
enum VarType : uint16_t {
    vtEmpty = 0,
    vtNull = 1,
    vtI2 = 2,         // 16-bit signed
    vtI4 = 3,         // 32-bit signed
    vtR4 = 4,
    vtR8 = 5,
    vtDate = 6,       // days since 1899-12-30 as a double
    vtPStr = 8,       // 8-bit text: pointer and length
    vtInterface = 9,
    vtError = 10,     // 32-bit code
    vtBool = 11,
    vtI1 = 13,
    vtUI1 = 14,
    vtUI2 = 15,
    vtUI4 = 16,
    vtPWStr = 22,     // UTF-16 text: pointer and length in characters
    vtBlob = 23,      // bytes: pointer and length
};
constexpr uint16_t VarTypeMask = 0x0FFF;

struct HostGuid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

struct HostText {
    char* Data;
    uint32_t Length;     // bytes, without the terminating zero
};

struct HostWText {
    char16_t* Data;
    uint32_t Length;     // characters, without the terminating zero
};

class HostUnknown;

struct HostIface {
    HostUnknown* Object;
    HostGuid Id;
};

union V8Value {
    // First, so that `{}` clears the whole value part: it is the largest member.
    std::tm Tm;
    int8_t I1;
    int16_t I2;
    int32_t I4;
    uint8_t UI1;
    uint16_t UI2;
    uint32_t UI4;
    float R4;
    double R8;          // also vtDate
    bool Bool;
    int32_t Error;
    HostText Str;       // vtPStr and vtBlob
    HostWText WStr;
    HostIface Iface;
    uint8_t Raw[sizeof(std::tm)];
};

struct V8Variant {
    V8Value Value;
    uint32_t cbElements;
    uint16_t vt;
};

// The host's layout: glibc's struct tm is 56 bytes on x86-64 and 44 on x86
// (nine ints, the zone offset as a long and the zone name's pointer).
#if defined(__x86_64__)
static_assert(sizeof(std::tm) == 56);
static_assert(sizeof(V8Value) == 56);
static_assert(sizeof(V8Variant) == 64);
static_assert(offsetof(V8Variant, cbElements) == 56);
static_assert(offsetof(V8Variant, vt) == 60);
#elif defined(__i386__)
static_assert(sizeof(std::tm) == 44);
static_assert(sizeof(V8Value) == 44);
static_assert(sizeof(V8Variant) == 52);
static_assert(offsetof(V8Variant, cbElements) == 44);
static_assert(offsetof(V8Variant, vt) == 48);
#else
#error "the host's variant layout is known for x86-64 and x86 only"
#endif
static_assert(offsetof(HostWText, Length) == sizeof(void*));
static_assert(offsetof(HostText, Length) == sizeof(void*));

inline uint16_t TypeOf(const V8Variant& v) { return static_cast<uint16_t>(v.vt & VarTypeMask); }

// ---- Services the host lends -------------------------------------------------

class HostMemoryManager {
public:
    virtual ~HostMemoryManager() = default;
    // Stores a block of `bytes` bytes in *block; false when there is none.
    virtual bool AllocMemory(void** block, unsigned long bytes) = 0;
    // Frees *block, which AllocMemory handed out.
    virtual void FreeMemory(void** block) = 0;
};

// The host connection. The add-in calls only AddError, the first member
// after the destructor, so nothing after it is declared.
class HostConnection {
public:
    virtual ~HostConnection() = default;
    virtual bool AddError(unsigned short code, const char16_t* source, const char16_t* description,
                          long status) = 0;
};

// An object held by a vtInterface value: reference-counted, COM-like (no
// destructor in its table).
class HostUnknown {
public:
    virtual long QueryInterface(const HostGuid& id, void** object) = 0;
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;

protected:
    ~HostUnknown() = default;
};

// AddError's message code and status for a failed call (the status is the
// code 0x80004005 in the host's long: positive where long has 64 bits).
constexpr unsigned short MessageFail = 1006;
constexpr long StatusFail = static_cast<long>(0x80004005UL);

// ---- The component as the host sees it ------------------------------------

// Initialisation interface.
class InitDone {
public:
    virtual ~InitDone() = default;
    virtual bool Init(HostConnection* connection) = 0;
    virtual bool setMemManager(HostMemoryManager* memory) = 0;
    virtual long GetInfo() = 0;
    virtual void Done() = 0;
};

// Language extension interface. Names handed out are in host memory; the
// host frees them.
class LanguageExtender {
public:
    virtual ~LanguageExtender() = default;
    virtual bool RegisterExtensionAs(char16_t** name) = 0;
    virtual long GetNProps() = 0;
    virtual long FindProp(const char16_t* name) = 0;
    virtual char16_t* GetPropName(long index, long alias) = 0;
    virtual bool GetPropVal(long index, V8Variant* value) = 0;
    virtual bool SetPropVal(long index, V8Variant* value) = 0;
    virtual bool IsPropReadable(long index) = 0;
    virtual bool IsPropWritable(long index) = 0;
    virtual long GetNMethods() = 0;
    virtual long FindMethod(const char16_t* name) = 0;
    virtual char16_t* GetMethodName(long index, long alias) = 0;
    virtual long GetNParams(long index) = 0;
    virtual bool GetParamDefValue(long method, long param, V8Variant* value) = 0;
    virtual bool HasRetVal(long index) = 0;
    virtual bool CallAsProc(long index, V8Variant* params, long count) = 0;
    virtual bool CallAsFunc(long index, V8Variant* retValue, V8Variant* params, long count) = 0;
};

// Locale interface.
class LocaleIntf {
public:
    virtual ~LocaleIntf() = default;
    virtual void SetLocale(const char16_t* locale) = 0;
};

// What GetClassObject hands out: one object with the three interfaces as
// its bases, in this order. The host converts it to the other two the way
// the compiler does (each base's table pointer is one word further).
class HostObject : public InitDone, public LanguageExtender, public LocaleIntf {
public:
    ~HostObject() override = default;
};

// ---- The three exports ---------------------------------------------------------

using GetClassNamesFn = const char16_t* (*)();
using GetClassObjectFn = long (*)(const char16_t* name, HostObject** object);
using DestroyObjectFn = long (*)(HostObject** object);

constexpr const char* GetClassNamesName = "GetClassNames";
constexpr const char* GetClassObjectName = "GetClassObject";
constexpr const char* DestroyObjectName = "DestroyObject";

} // namespace onec

#define ONEC_EXPORT extern "C" __attribute__((visibility("default")))
// For a function that calls the host's own objects: their dynamic type is
// the host's, with type information of its own, which the undefined-behaviour
// sanitizer's vptr check cannot know.
#define ONEC_HOST_CALL __attribute__((no_sanitize("vptr")))
