#pragma once
// The boundary between a 1C:Enterprise host and a Native-API add-in, as we
// lay it out: plain data and tables of function pointers, fixed-width
// integers, UTF-16 (char16_t) for every host text. The add-in implements the
// component side; the test host implements the host side. docs/decisions.md
// describes the layout.
//
// Every table begins with a destructor slot that nobody calls (objects are
// freed through DestroyObject); each function takes the interface it was
// reached through as its first argument.

#include <cstddef>
#include <cstdint>

namespace onec {

// ---- Variant ---------------------------------------------------------------

// Type codes of a host variant; only the low 12 bits of `vt` are read.
enum VarType : uint32_t {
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
constexpr uint32_t VarTypeMask = 0x0FFF;

struct HostGuid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// A calendar time of nine 32-bit fields (the C library's struct tm is larger
// on 64-bit Linux and would not fit the value part).
struct HostTm {
    int32_t Sec, Min, Hour, MDay, Mon, Year, WDay, YDay, IsDst;
};

struct HostText {
    char* Data;
    uint32_t Length;     // bytes, without the terminating zero
};

struct HostWText {
    char16_t* Data;
    uint32_t Length;     // characters, without the terminating zero
};

struct HostUnknown;

struct HostIface {
    HostUnknown* Object;
    HostGuid Id;
};

union V8Value {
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
    HostTm Tm;
    uint8_t Raw[40];
};

struct V8Variant {
    V8Value Value;
    uint32_t cbElements;
    uint32_t vt;
};

static_assert(sizeof(V8Value) == 40);
static_assert(sizeof(V8Variant) == 48);
static_assert(offsetof(V8Variant, cbElements) == 40);
static_assert(offsetof(V8Variant, vt) == 44);

inline uint32_t TypeOf(const V8Variant& v) { return v.vt & VarTypeMask; }

// ---- Services the host lends -------------------------------------------------

struct HostMemoryManager;

struct HostMemoryManagerOps {
    void (*Destroy)(HostMemoryManager* self);
    // Stores a block of `bytes` bytes in *block; false when there is none.
    bool (*AllocMemory)(HostMemoryManager* self, void** block, uint32_t bytes);
    // Frees *block, which AllocMemory handed out.
    void (*FreeMemory)(HostMemoryManager* self, void** block);
};

struct HostMemoryManager {
    const HostMemoryManagerOps* Ops;
};

struct HostConnection;

// The one host service the add-in calls on its connection.
struct HostConnectionOps {
    void (*Destroy)(HostConnection* self);
    bool (*AddError)(HostConnection* self, uint16_t code, const char16_t* source,
                     const char16_t* description, int32_t status);
};

struct HostConnection {
    const HostConnectionOps* Ops;
};

// An object held by a vtInterface value: reference-counted, COM-like.
struct HostUnknownOps {
    int32_t (*QueryInterface)(HostUnknown* self, const HostGuid* id, void** object);
    uint32_t (*AddRef)(HostUnknown* self);
    uint32_t (*Release)(HostUnknown* self);
};

struct HostUnknown {
    const HostUnknownOps* Ops;
};

// AddError's message code and status for a failed call.
constexpr uint16_t MessageFail = 1006;
constexpr int32_t StatusFail = static_cast<int32_t>(0x80004005u);

// ---- The component as the host sees it ------------------------------------

struct InitDone;
struct LanguageExtender;
struct LocaleIntf;

// Initialisation interface: entries 0-4 of the operation table.
struct InitDoneOps {
    void (*Destroy)(InitDone* self);
    bool (*Init)(InitDone* self, HostConnection* connection);
    bool (*SetMemManager)(InitDone* self, HostMemoryManager* memory);
    int32_t (*GetInfo)(InitDone* self);
    void (*Done)(InitDone* self);
};

// Language extension interface: entries 5-21. Names handed out are in host
// memory; the host frees them.
struct LanguageExtenderOps {
    void (*Destroy)(LanguageExtender* self);
    bool (*RegisterExtensionAs)(LanguageExtender* self, char16_t** name);
    int32_t (*GetNProps)(LanguageExtender* self);
    int32_t (*FindProp)(LanguageExtender* self, const char16_t* name);
    char16_t* (*GetPropName)(LanguageExtender* self, int32_t index, int32_t alias);
    bool (*GetPropVal)(LanguageExtender* self, int32_t index, V8Variant* value);
    bool (*SetPropVal)(LanguageExtender* self, int32_t index, V8Variant* value);
    bool (*IsPropReadable)(LanguageExtender* self, int32_t index);
    bool (*IsPropWritable)(LanguageExtender* self, int32_t index);
    int32_t (*GetNMethods)(LanguageExtender* self);
    int32_t (*FindMethod)(LanguageExtender* self, const char16_t* name);
    char16_t* (*GetMethodName)(LanguageExtender* self, int32_t index, int32_t alias);
    int32_t (*GetNParams)(LanguageExtender* self, int32_t index);
    bool (*GetParamDefValue)(LanguageExtender* self, int32_t method, int32_t param, V8Variant* value);
    bool (*HasRetVal)(LanguageExtender* self, int32_t index);
    bool (*CallAsProc)(LanguageExtender* self, int32_t index, V8Variant* params, int32_t count);
    bool (*CallAsFunc)(LanguageExtender* self, int32_t index, V8Variant* retValue,
                       V8Variant* params, int32_t count);
};

// Locale interface: entries 22-23.
struct LocaleOps {
    void (*Destroy)(LocaleIntf* self);
    void (*SetLocale)(LocaleIntf* self, const char16_t* locale);
};

// The 24-entry operation table, one per library.
struct OperationTable {
    InitDoneOps Init;
    LanguageExtenderOps Lang;
    LocaleOps Locale;
};

static_assert(offsetof(OperationTable, Lang) == 5 * sizeof(void*));
static_assert(offsetof(OperationTable, Locale) == 22 * sizeof(void*));
static_assert(sizeof(OperationTable) == 24 * sizeof(void*));

struct InitDone { const InitDoneOps* Ops; };
struct LanguageExtender { const LanguageExtenderOps* Ops; };
struct LocaleIntf { const LocaleOps* Ops; };

// What GetClassObject hands out: the three interfaces (in this order), a
// zero word and the component's address three times, so that each interface
// finds the component four words after itself.
struct HostObject {
    InitDone Init;
    LanguageExtender Lang;
    LocaleIntf Locale;
    void* Reserved;
    void* Component[3];
};

static_assert(sizeof(HostObject) == 7 * sizeof(void*));
static_assert(offsetof(HostObject, Component) == 4 * sizeof(void*));

// ---- The three exports ---------------------------------------------------------

using GetClassNamesFn = const char16_t* (*)();
using GetClassObjectFn = int32_t (*)(const char16_t* name, HostObject** object);
using DestroyObjectFn = int32_t (*)(HostObject** object);

constexpr const char* GetClassNamesName = "GetClassNames";
constexpr const char* GetClassObjectName = "GetClassObject";
constexpr const char* DestroyObjectName = "DestroyObject";

} // namespace onec

#define ONEC_EXPORT extern "C" __attribute__((visibility("default")))
