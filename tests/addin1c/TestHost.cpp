/*
 * Plays the host side of the component protocol for the tests. A Library is opened first and its
 * three exports are looked up; a Component then takes over an object that already exists, hands it
 * the connection and the memory manager, and forwards calls to its interfaces. Names come back in
 * blocks of the shared Memory, which are copied into strings and freed, while reported errors
 * gather in Connection. A Component keeps a reference to its Library and a pointer to its Memory,
 * so both must outlive it.
 */
#include "tests/addin1c/TestHost.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testhost {

// Blocks still recorded here are released without counting as faults, so a test that looks for
// leaks must check Live() first.
Memory::~Memory()
{
    for (const void* block : FBlocks) std::free(const_cast<void*>(block));
}

void Memory::Free(void* block)
{
    if (!block) return;
    // The record is erased before the memory is released. Freeing one block twice gives 1 and then
    // 0 here, so the second call only raises the fault count and never reaches std::free.
    if (FBlocks.erase(block) == 0) {
        ++FFaults;
        return;
    }
    std::free(block);
}

bool Memory::AllocMemory(void** block, unsigned long bytes)
{
    if (Refuse || !block) return false;
    // malloc(0) may return null, which would look like a failure, so a request for zero bytes
    // takes one.
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) return false;
    FBlocks.insert(p);
    *block = p;
    return true;
}

void Memory::FreeMemory(void** block)
{
    if (!block) return;
    // The caller's pointer is cleared even when the block was not ours and Free counted a fault.
    Free(*block);
    *block = nullptr;
}

bool Connection::AddError(unsigned short code, const char16_t* source, const char16_t* description, long status)
{
    Errors.push_back({code, source ? source : u"", description ? description : u"", status});
    return true;
}

Library::Library(const std::string& path)
{
    FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    GetClassNames = reinterpret_cast<onec::GetClassNamesFn>(Symbol(onec::GetClassNamesName));
    GetClassObject = reinterpret_cast<onec::GetClassObjectFn>(Symbol(onec::GetClassObjectName));
    DestroyObject = reinterpret_cast<onec::DestroyObjectFn>(Symbol(onec::DestroyObjectName));
    if (!GetClassNames || !GetClassObject || !DestroyObject) {
        // A constructor that throws does not run the destructor, so the handle is closed by hand.
        dlclose(FHandle);
        throw std::runtime_error("the library lacks an export");
    }
}

Library::~Library()
{
    dlclose(FHandle);
}

void* Library::Symbol(const char* name) const
{
    return dlsym(FHandle, name);
}

Component::Component(const Library& library, onec::HostObject* object, Memory* memory, Connection* connection)
    : FLibrary(library), FObject(object), FMemory(memory)
{
    Init()->Init(connection);
    Init()->setMemManager(memory);
    Locale()->SetLocale(u"ru_RU");
}

Component::~Component()
{
    Init()->Done();
    // DestroyObject takes the address of a pointer, so it gets a local copy.
    onec::HostObject* object = FObject;
    FLibrary.DestroyObject(&object);
}

std::u16string Component::TakeName(char16_t* name, bool* ok)
{
    if (ok) *ok = name != nullptr;
    if (!name) return {};
    std::u16string text(name);
    if (FMemory) FMemory->Free(name);
    return text;
}

std::u16string Component::RegisterExtensionAs(bool* ok)
{
    char16_t* name = nullptr;
    const bool done = Lang()->RegisterExtensionAs(&name);
    std::u16string text = TakeName(name, ok);
    // TakeName has already set ok from the pointer; the call's own result is added here. The name
    // is taken even when the call returned false, so its block is still freed.
    if (ok) *ok = *ok && done;
    return text;
}

std::u16string Component::MethodName(long index, long alias, bool* ok)
{
    return TakeName(Lang()->GetMethodName(index, alias), ok);
}

long Component::FindMethod(const std::u16string& name)
{
    return Lang()->FindMethod(name.c_str());
}

long Component::MethodCount()
{
    return Lang()->GetNMethods();
}

long Component::ParamCount(long index)
{
    return Lang()->GetNParams(index);
}

bool Component::HasRetVal(long index)
{
    return Lang()->HasRetVal(index);
}

bool Component::CallAsFunc(long index, onec::V8Variant* retValue, std::vector<onec::V8Variant>& params)
{
    // data() of an empty vector need not be null, so null is passed explicitly.
    return Lang()->CallAsFunc(index, retValue, params.empty() ? nullptr : params.data(),
                              static_cast<long>(params.size()));
}

bool Component::CallAsProc(long index, std::vector<onec::V8Variant>& params)
{
    return Lang()->CallAsProc(index, params.empty() ? nullptr : params.data(), static_cast<long>(params.size()));
}

onec::V8Variant Int(int32_t value)
{
    onec::V8Variant v{};
    v.vt = onec::vtI4;
    v.Value.I4 = value;
    return v;
}

onec::V8Variant Bool(bool value)
{
    onec::V8Variant v{};
    v.vt = onec::vtBool;
    v.Value.Bool = value;
    return v;
}

onec::V8Variant Double(double value)
{
    onec::V8Variant v{};
    v.vt = onec::vtR8;
    v.Value.R8 = value;
    return v;
}

onec::V8Variant WText(Memory& memory, const std::u16string& text)
{
    onec::V8Variant v{};
    void* block = nullptr;
    // One more unit is taken for the terminating zero, but Length leaves it out: "abc" takes 8
    // bytes and has Length 3.
    if (!memory.AllocMemory(&block, (text.size() + 1) * sizeof(char16_t)))
        throw std::runtime_error("no host memory");
    std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    v.vt = onec::vtPWStr;
    v.Value.WStr.Data = static_cast<char16_t*>(block);
    v.Value.WStr.Length = static_cast<uint32_t>(text.size());
    return v;
}

void Clear(Memory& memory, onec::V8Variant& v)
{
    const uint16_t type = onec::TypeOf(v);
    if (type == onec::vtPWStr) memory.Free(v.Value.WStr.Data);
    else if (type == onec::vtPStr || type == onec::vtBlob) memory.Free(v.Value.Str.Data);
    // Resetting the variant drops the freed pointer, so a second Clear does nothing.
    v = onec::V8Variant{};
}

} // namespace testhost
