#pragma once
// The add-in's side of the Native API: the registry of component classes
// with their methods and properties, the base class of every component and
// its variant helpers. The exports and the object the host holds for each
// component live in v8napi.cpp.

#include "platform/onec/NativeApi.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TV8UserObject;
struct TClassReg;

// Virtual constructor of a component class.
using TV8UserClass = TV8UserObject* (*)();
using TV8FuncHandler = bool (*)(TV8UserObject& self, onec::V8Variant* retValue,
                                onec::V8Variant* params, long count, onec::HostConnection* v8);
using TV8ProcHandler = bool (*)(TV8UserObject& self, onec::V8Variant* params, long count,
                                onec::HostConnection* v8);
// read: true to fill value, false to take it.
using TV8PropHandler = bool (*)(TV8UserObject& self, onec::V8Variant* value, bool read,
                                onec::HostConnection* v8);

// What V8ToVariant gives: the empty text stands for every other type.
using TV8Value = std::variant<std::u16string, int32_t, double, bool>;

struct TDefParamValue {
    int Num = 0;                 // parameter number counted from 0
    onec::V8Variant Value{};
};

class TDefParamList {
public:
    int ValueCount() const { return static_cast<int>(FValues.size()); }
    const TDefParamValue& Values(int i) const { return FValues.at(static_cast<size_t>(i)); }
    // The value added last.
    onec::V8Variant* TempParam() { return FValues.empty() ? nullptr : &FValues.back().Value; }

    // Parameter numbers here count from 1.
    onec::V8Variant& AddParam(int number);
    void AddInt(int number, int32_t value);
    void AddBool(int number, bool value);
    void AddDouble(int number, double value);
    void AddDate(int number, TDateTime value);
    // The text is referenced, not copied: it must outlive the registry.
    void AddWString(int number, std::u16string_view text);
    void AddAString(int number, std::string_view text);

    // The default of the parameter numbered from 0, or none.
    const onec::V8Variant* Find(long num) const;

private:
    std::deque<TDefParamValue> FValues;
};

struct TMethReg {
    std::u16string MethName;
    std::u16string MethNameLoc;
    bool IsFunction = true;
    int ParamCount = 0;
    TDefParamList DefParams;
    std::variant<TV8FuncHandler, TV8ProcHandler> Execute;
};

struct TPropReg {
    std::u16string PropName;
    std::u16string PropNameLoc;
    bool IsReadable = false;
    bool IsWritable = false;
    TV8PropHandler PropGetSet = nullptr;
};

struct TClassReg {
    TV8UserClass UserClass = nullptr;
    std::u16string RegisterExtensionAs;
    std::u16string NatApiClassName;
    std::vector<std::unique_ptr<TPropReg>> PropList;
    std::vector<std::unique_ptr<TMethReg>> MethList;

    int PropCount() const { return static_cast<int>(PropList.size()); }
    int MethCount() const { return static_cast<int>(MethList.size()); }

    TMethReg& AddMethod(std::u16string name, std::u16string nameLoc, bool isFunction,
                        std::variant<TV8FuncHandler, TV8ProcHandler> handler, int paramCount);
    TMethReg& AddFunc(std::u16string name, std::u16string nameLoc, TV8FuncHandler handler, int paramCount);
    TMethReg& AddProc(std::u16string name, std::u16string nameLoc, TV8ProcHandler handler, int paramCount);
    TPropReg& AddProp(std::u16string name, std::u16string nameLoc, bool readable, bool writable,
                      TV8PropHandler handler);

    // The index of the first method or property whose English or Russian
    // name is exactly `name`, or -1.
    int FindMethod(std::u16string_view name) const;
    int FindProp(std::u16string_view name) const;
    const TMethReg* Method(long index) const;
    const TPropReg* Prop(long index) const;
};

// The classes the library offers; entries are added only while the library
// starts, so indexes handed to the host stay valid.
class TClassRegList {
public:
    int ClassCount() const { return static_cast<int>(ClassList.size()); }
    std::vector<std::unique_ptr<TClassReg>> ClassList;

    TClassReg& RegisterClass(TV8UserClass userClass, std::u16string registerExtensionAs,
                             std::u16string natApiClassName);
    // The class names joined with "|". The pointer stays valid until the
    // library is unloaded.
    const char16_t* ClassNames() const;
    const TClassReg* Find(std::u16string_view natApiClassName) const;

private:
    mutable std::mutex FLock;
    std::u16string FClassNames;
};

// The registry of the process, created on first use.
TClassRegList& ClassRegList();

TClassReg& RegisterClass(TV8UserClass userClass, std::u16string registerExtensionAs,
                         std::u16string natApiClassName);

class TV8UserObject {
public:
    TV8UserObject() = default;
    virtual ~TV8UserObject() = default;
    TV8UserObject(const TV8UserObject&) = delete;
    TV8UserObject& operator=(const TV8UserObject&) = delete;

    const TClassReg* ClassReg = nullptr;
    onec::HostMemoryManager* V8MM = nullptr;
    onec::HostConnection* V8 = nullptr;
    std::u16string locale;

    virtual bool Init() { return true; }
    virtual long GetInfo() { return 2000; }
    virtual void SetLocale() {}
    virtual void Done() {}
    virtual bool SetMemManager() { return true; }

    // Setters clear the variant first. Text setters answer false when host
    // memory cannot be had (the variant is then empty); a missing text
    // pointer leaves the variant as it was and answers true.
    void V8ClearVar(onec::V8Variant* v);
    void V8SetBool(onec::V8Variant* v, bool value);
    void V8SetInt(onec::V8Variant* v, int32_t value);
    void V8SetUInt(onec::V8Variant* v, uint32_t value);
    void V8SetInt64(onec::V8Variant* v, int64_t value);
    void V8SetUInt64(onec::V8Variant* v, uint64_t value);
    void V8SetDouble(onec::V8Variant* v, double value);
    void V8SetDate(onec::V8Variant* v, TDateTime value);
    void V8SetEmpty(onec::V8Variant* v);
    void V8SetNULL(onec::V8Variant* v);
    bool V8SetWString(onec::V8Variant* v, std::u16string_view text);
    bool V8SetPWideChar(onec::V8Variant* v, const char16_t* text);
    bool V8SetString(onec::V8Variant* v, std::string_view text);
    bool V8SetPChar(onec::V8Variant* v, const char* text);
    bool V8SetBlob(onec::V8Variant* v, const void* data, uint32_t length);

    // Readers take what the host passed and never read past a stored length.
    static int32_t V8AsInt(const onec::V8Variant* v);
    static double V8AsDouble(const onec::V8Variant* v);
    static bool V8AsBool(const onec::V8Variant* v);
    static std::u16string V8AsWideString(const onec::V8Variant* v);
    static const char16_t* V8AsPWideChar(const onec::V8Variant* v);
    static TV8Value V8ToVariant(const onec::V8Variant* v);

    // Host memory holding the text and a terminating zero; false and no
    // pointer without a memory manager or memory.
    bool CopyToHostString(std::u16string_view text, char16_t** out);

private:
    void* HostAlloc(unsigned long bytes);
};
