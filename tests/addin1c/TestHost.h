#pragma once
// A host of our own for the add-in's tests: it loads a built library with
// dlopen and plays 1C:Enterprise: it lends a memory manager that keeps
// account of its blocks, collects the errors the component reports, creates
// components and calls them with variants. Plain C++, built for 32 and 64
// bits like the library.

#include "platform/onec/NativeApi.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testhost {

// Host memory: every block is recorded; a block freed twice or not handed
// out by us is counted as a fault.
class Memory : public onec::HostMemoryManager {
public:
    Memory() = default;
    ~Memory() override;
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    bool AllocMemory(void** block, unsigned long bytes) override;
    void FreeMemory(void** block) override;

    bool Owns(const void* block) const { return FBlocks.count(block) != 0; }
    size_t Live() const { return FBlocks.size(); }
    int Faults() const { return FFaults; }
    // While set, AllocMemory refuses.
    bool Refuse = false;

    void Free(void* block);

private:
    std::set<const void*> FBlocks;
    int FFaults = 0;
};

struct HostError {
    uint16_t Code;
    std::u16string Source;
    std::u16string Description;
    long Status;
};

// The host connection: collects AddError calls.
class Connection : public onec::HostConnection {
public:
    bool AddError(unsigned short code, const char16_t* source, const char16_t* description,
                  long status) override;
    std::vector<HostError> Errors;
};

// A loaded add-in library and its three exports.
class Library {
public:
    explicit Library(const std::string& path);   // throws std::runtime_error
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The address of a symbol the library exports, or null.
    void* Symbol(const char* name) const;

    onec::GetClassNamesFn GetClassNames = nullptr;
    onec::GetClassObjectFn GetClassObject = nullptr;
    onec::DestroyObjectFn DestroyObject = nullptr;

private:
    void* FHandle = nullptr;
};

// One component as the host holds it: created, initialised with the
// host's services, finished and destroyed with itself.
class Component {
public:
    // memory or connection may be null: the host then lends none.
    Component(const Library& library, onec::HostObject* object, Memory* memory, Connection* connection);
    ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    onec::HostObject* Object() const { return FObject; }
    // The three interfaces, reached as the host reaches them.
    onec::InitDone* Init() const { return FObject; }
    onec::LanguageExtender* Lang() const { return FObject; }
    onec::LocaleIntf* Locale() const { return FObject; }

    // Names come back in host memory; these copy and free them.
    // `ok` tells whether the library handed a name out at all.
    std::u16string RegisterExtensionAs(bool* ok = nullptr);
    std::u16string MethodName(long index, long alias, bool* ok = nullptr);
    long FindMethod(const std::u16string& name);
    long MethodCount();
    long ParamCount(long index);
    bool HasRetVal(long index);
    bool CallAsFunc(long index, onec::V8Variant* retValue, std::vector<onec::V8Variant>& params);
    bool CallAsProc(long index, std::vector<onec::V8Variant>& params);

private:
    std::u16string TakeName(char16_t* name, bool* ok);

    const Library& FLibrary;
    onec::HostObject* FObject;
    Memory* FMemory;
};

// Host-side variants.
onec::V8Variant Int(int32_t value);
onec::V8Variant Bool(bool value);
onec::V8Variant Double(double value);
// A UTF-16 text in host memory.
onec::V8Variant WText(Memory& memory, const std::u16string& text);
// Gives a variant's host memory back.
void Clear(Memory& memory, onec::V8Variant& v);

} // namespace testhost
