/*
 * Makes C++ component classes usable by the 1C host: it keeps a registry of classes with their
 * methods and properties, converts values between C++ and host variants, and answers the host
 * through exported functions. Registration comes first; GetClassObject then finds a class by name,
 * creates its component and wraps it in a TV8HostObject, which turns the host's indexes into
 * registry entries and runs their handlers. Names and text values the object returns are allocated
 * by the host's memory manager, so setMemManager has to come before them. Errors raised by
 * handlers are caught and reported through the host connection.
 */
#include "addin1c/v8napi.h"

#include "foundation/LogFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using onec::V8Variant;

// ---- Registry ------------------------------------------------------------------

onec::V8Variant& TDefParamList::AddParam(int number)
{
    // Registration counts parameters from 1 and Find looks them up from 0, so number 1 is stored
    // as 0. The reference returned is meant to be filled in at once.
    TDefParamValue& entry = FValues.emplace_back();
    entry.Num = number - 1;
    return entry.Value;
}

void TDefParamList::AddInt(int number, int32_t value)
{
    V8Variant& v = AddParam(number);
    v.vt = onec::vtI4;
    v.Value.I4 = value;
}

void TDefParamList::AddBool(int number, bool value)
{
    V8Variant& v = AddParam(number);
    v.vt = onec::vtBool;
    v.Value.Bool = value;
}

void TDefParamList::AddDouble(int number, double value)
{
    V8Variant& v = AddParam(number);
    v.vt = onec::vtR8;
    v.Value.R8 = value;
}

void TDefParamList::AddDate(int number, TDateTime value)
{
    V8Variant& v = AddParam(number);
    v.vt = onec::vtDate;
    v.Value.R8 = value.Value;
}

void TDefParamList::AddWString(int number, std::u16string_view text)
{
    V8Variant& v = AddParam(number);
    v.vt = onec::vtPWStr;
    // Only the pointer is kept, so the text must live as long as the registration, as a literal
    // does. The const_cast fits the host's structure; GetParamDefValue gives the host a copy and
    // does not write here.
    v.Value.WStr.Data = const_cast<char16_t*>(text.data());
    v.Value.WStr.Length = static_cast<uint32_t>(text.size());
}

void TDefParamList::AddAString(int number, std::string_view text)
{
    V8Variant& v = AddParam(number);
    v.vt = onec::vtPStr;
    // Borrowed in the same way as in AddWString: the characters must outlive the list.
    v.Value.Str.Data = const_cast<char*>(text.data());
    v.Value.Str.Length = static_cast<uint32_t>(text.size());
}

const onec::V8Variant* TDefParamList::Find(long num) const
{
    // When a number was added twice, the first entry wins. Null means that the parameter has no
    // default.
    for (const TDefParamValue& value : FValues)
        if (value.Num == num) return &value.Value;
    return nullptr;
}

TMethReg& TClassReg::AddMethod(std::u16string name, std::u16string nameLoc, bool isFunction,
                               std::variant<TV8FuncHandler, TV8ProcHandler> handler, int paramCount)
{
    // The entry has a heap block of its own, so the reference returned stays valid while the list
    // grows. Its position in the list is the index by which the host later asks for the method.
    auto entry = std::make_unique<TMethReg>();
    entry->MethName = std::move(name);
    entry->MethNameLoc = std::move(nameLoc);
    entry->IsFunction = isFunction;
    entry->ParamCount = paramCount;
    entry->Execute = handler;
    MethList.push_back(std::move(entry));
    return *MethList.back();
}

TMethReg& TClassReg::AddFunc(std::u16string name, std::u16string nameLoc, TV8FuncHandler handler,
                             int paramCount)
{
    // The flag and the kind of handler have to agree: HasRetVal answers from the flag, while
    // CallAsFunc looks at the handler's type.
    return AddMethod(std::move(name), std::move(nameLoc), true, handler, paramCount);
}

TMethReg& TClassReg::AddProc(std::u16string name, std::u16string nameLoc, TV8ProcHandler handler,
                             int paramCount)
{
    return AddMethod(std::move(name), std::move(nameLoc), false, handler, paramCount);
}

TPropReg& TClassReg::AddProp(std::u16string name, std::u16string nameLoc, bool readable, bool writable,
                             TV8PropHandler handler)
{
    auto entry = std::make_unique<TPropReg>();
    entry->PropName = std::move(name);
    entry->PropNameLoc = std::move(nameLoc);
    entry->IsReadable = readable;
    entry->IsWritable = writable;
    entry->PropGetSet = handler;
    PropList.push_back(std::move(entry));
    return *PropList.back();
}

int TClassReg::FindMethod(std::u16string_view name) const
{
    // Either name is accepted, compared exactly and with letter case. The first match wins, so a
    // name registered twice hides the later entry; -1 means not found.
    for (size_t i = 0; i < MethList.size(); ++i)
        if (MethList[i]->MethNameLoc == name || MethList[i]->MethName == name) return static_cast<int>(i);
    return -1;
}

int TClassReg::FindProp(std::u16string_view name) const
{
    for (size_t i = 0; i < PropList.size(); ++i)
        if (PropList[i]->PropNameLoc == name || PropList[i]->PropName == name) return static_cast<int>(i);
    return -1;
}

const TMethReg* TClassReg::Method(long index) const
{
    // The index comes from the host. It is tested while still signed, because -1 turned into
    // size_t would be a huge position.
    if (index < 0 || index >= MethCount()) return nullptr;
    return MethList[static_cast<size_t>(index)].get();
}

const TPropReg* TClassReg::Prop(long index) const
{
    if (index < 0 || index >= PropCount()) return nullptr;
    return PropList[static_cast<size_t>(index)].get();
}

TClassReg& TClassRegList::RegisterClass(TV8UserClass userClass, std::u16string registerExtensionAs,
                                        std::u16string natApiClassName)
{
    // One lock covers the list and the joined names, which have to change together.
    std::lock_guard lock(FLock);
    auto entry = std::make_unique<TClassReg>();
    entry->UserClass = userClass;
    entry->RegisterExtensionAs = std::move(registerExtensionAs);
    entry->NatApiClassName = std::move(natApiClassName);
    // The separator goes only between names: registering A and then B gives "A|B".
    if (!FClassNames.empty()) FClassNames += u'|';
    FClassNames += entry->NatApiClassName;
    ClassList.push_back(std::move(entry));
    return *ClassList.back();
}

const char16_t* TClassRegList::ClassNames() const
{
    std::lock_guard lock(FLock);
    // The pointer looks into FClassNames and is no copy. A later registration may move or change
    // that text, so classes should be registered before the host asks.
    return FClassNames.c_str();
}

const TClassReg* TClassRegList::Find(std::u16string_view natApiClassName) const
{
    for (const auto& reg : ClassList)
        if (reg->NatApiClassName == natApiClassName) return reg.get();
    return nullptr;
}

TClassRegList& ClassRegList()
{
    // Built on first use, so a registration run from another file's static initialiser finds the
    // list ready, whatever order the files are initialised in.
    static TClassRegList list;
    return list;
}

TClassReg& RegisterClass(TV8UserClass userClass, std::u16string registerExtensionAs,
                         std::u16string natApiClassName)
{
    return ClassRegList().RegisterClass(userClass, std::move(registerExtensionAs), std::move(natApiClassName));
}

// ---- Variant helpers -------------------------------------------------------------

namespace {

// The text of a host UTF-16 value: at most its stored length, up to a zero.
std::u16string_view HostWText(const V8Variant* v)
{
    const onec::HostWText& w = v->Value.WStr;
    if (!w.Data) return {};
    // Without a zero, find gives npos and substr keeps the whole text. A stored length of 5 over
    // 'a', 'b', zero, 'c', 'd' gives "ab". The view borrows the host's memory.
    std::u16string_view text(w.Data, w.Length);
    return text.substr(0, text.find(u'\0'));
}

std::string_view HostText(const V8Variant* v)
{
    const onec::HostText& s = v->Value.Str;
    if (!s.Data) return {};
    std::string_view text(s.Data, s.Length);
    return text.substr(0, text.find('\0'));
}

// A host's Boolean byte: any bits set are true (reading the byte as a C++
// bool would be undefined for anything but 0 and 1).
bool HostBool(const V8Variant* v)
{
    return v->Value.UI1 != 0;
}

// Truncates toward zero; out of range saturates and NaN gives 0.
int32_t TruncToInt(double value)
{
    // The limits are tested first because converting a double that does not fit int32_t is
    // undefined. 3e9 gives 2147483647, and -2.7 gives -2.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

ONEC_HOST_CALL void* TV8UserObject::HostAlloc(unsigned long bytes)
{
    // Null both when the host has set no memory manager yet and when it refuses the block; the
    // callers turn either into a failed call.
    if (!V8MM) return nullptr;
    void* block = nullptr;
    if (!V8MM->AllocMemory(&block, bytes)) return nullptr;
    return block;
}

ONEC_HOST_CALL void TV8UserObject::V8ClearVar(V8Variant* v)
{
    if (!v) return;
    // Frees what the value owns according to its type. The variant must hold a proper value or
    // zeros on entry, since leftover bytes would be read as a type and a pointer to free.
    switch (onec::TypeOf(*v)) {
    case onec::vtPStr:
    case onec::vtBlob:
    case onec::vtPWStr: {
        // The text and blob pointers share one place in the value part.
        void* block = onec::TypeOf(*v) == onec::vtPWStr ? static_cast<void*>(v->Value.WStr.Data)
                                                        : static_cast<void*>(v->Value.Str.Data);
        if (block && V8MM) V8MM->FreeMemory(&block);
        break;
    }
    case onec::vtInterface:
        if (onec::HostUnknown* object = v->Value.Iface.Object) object->Release();
        break;
    default:
        break;
    }
    // No pointer survives this, so clearing the same variant a second time frees nothing.
    // V8SetEmpty relies on the zeroed form being the empty value.
    std::memset(static_cast<void*>(v), 0, sizeof(V8Variant));
}

void TV8UserObject::V8SetBool(V8Variant* v, bool value)
{
    V8ClearVar(v);
    v->vt = onec::vtBool;
    v->Value.Bool = value;
}

void TV8UserObject::V8SetInt(V8Variant* v, int32_t value)
{
    V8ClearVar(v);
    v->vt = onec::vtI4;
    v->Value.I4 = value;
}

void TV8UserObject::V8SetUInt(V8Variant* v, uint32_t value)
{
    // From 2^31 up the value goes as a double, which holds every 32-bit number exactly: 5 stays an
    // unsigned integer, 3000000000 becomes 3000000000.0.
    if (value < 0x80000000u) {
        V8ClearVar(v);
        v->vt = onec::vtUI4;
        v->Value.UI4 = value;
    } else {
        V8SetDouble(v, static_cast<double>(value));
    }
}

void TV8UserObject::V8SetInt64(V8Variant* v, int64_t value)
{
    // A double holds every integer up to 2^53 in magnitude; beyond that the value is rounded, so
    // 9007199254740993 arrives as 9007199254740992.
    V8SetDouble(v, static_cast<double>(value));
}

void TV8UserObject::V8SetUInt64(V8Variant* v, uint64_t value)
{
    V8SetDouble(v, static_cast<double>(value));
}

void TV8UserObject::V8SetDouble(V8Variant* v, double value)
{
    V8ClearVar(v);
    v->vt = onec::vtR8;
    v->Value.R8 = value;
}

void TV8UserObject::V8SetDate(V8Variant* v, TDateTime value)
{
    V8ClearVar(v);
    v->vt = onec::vtDate;
    v->Value.R8 = value.Value;
}

void TV8UserObject::V8SetEmpty(V8Variant* v)
{
    V8ClearVar(v);
}

void TV8UserObject::V8SetNULL(V8Variant* v)
{
    V8ClearVar(v);
    v->vt = onec::vtNull;
}

bool TV8UserObject::V8SetWString(V8Variant* v, std::u16string_view text)
{
    // The old value is freed first, so the text must not point into v itself. If the copy then
    // fails, v stays empty and the answer is false.
    V8ClearVar(v);
    char16_t* data = nullptr;
    if (!CopyToHostString(text, &data)) return false;
    v->vt = onec::vtPWStr;
    v->Value.WStr.Data = data;
    v->Value.WStr.Length = static_cast<uint32_t>(text.size());
    return true;
}

bool TV8UserObject::V8SetPWideChar(V8Variant* v, const char16_t* text)
{
    // A null text leaves v as it was and counts as success; false is kept for a copy that failed.
    if (!text) return true;
    return V8SetWString(v, std::u16string_view(text));
}

bool TV8UserObject::V8SetString(V8Variant* v, std::string_view text)
{
    V8ClearVar(v);
    // The length plus the closing zero must fit 32 bits, so the largest 32-bit length itself is
    // already refused.
    if (text.size() >= std::numeric_limits<uint32_t>::max()) return false;
    auto* data = static_cast<char*>(HostAlloc(static_cast<uint32_t>(text.size() + 1)));
    if (!data) return false;
    std::memcpy(data, text.data(), text.size());
    data[text.size()] = '\0';
    v->vt = onec::vtPStr;
    v->Value.Str.Data = data;
    v->Value.Str.Length = static_cast<uint32_t>(text.size());
    return true;
}

bool TV8UserObject::V8SetPChar(V8Variant* v, const char* text)
{
    if (!text) return true;
    return V8SetString(v, std::string_view(text));
}

bool TV8UserObject::V8SetBlob(V8Variant* v, const void* data, uint32_t length)
{
    if (!data && length > 0) return true;
    V8ClearVar(v);
    void* block = nullptr;
    // An empty blob allocates nothing: it is a null pointer with length 0, which V8ClearVar knows
    // to skip.
    if (length > 0) {
        block = HostAlloc(length);
        if (!block) return false;
        std::memcpy(block, data, length);
    }
    v->vt = onec::vtBlob;
    v->Value.Str.Data = static_cast<char*>(block);
    v->Value.Str.Length = length;
    return true;
}

int32_t TV8UserObject::V8AsInt(const V8Variant* v)
{
    if (!v) return 0;
    // Types not listed give 0, among them Booleans and 8-bit texts, and so does a UTF-16 text that
    // holds no integer.
    switch (onec::TypeOf(*v)) {
    case onec::vtI4: return v->Value.I4;
    case onec::vtI2: return v->Value.I2;
    case onec::vtI1: return v->Value.I1;
    case onec::vtUI1: return v->Value.UI1;
    case onec::vtUI2: return v->Value.UI2;
    // The bits are kept, so 4294967295 reads as -1.
    case onec::vtUI4: return static_cast<int32_t>(v->Value.UI4);
    case onec::vtError: return v->Value.Error;
    case onec::vtR4: return TruncToInt(v->Value.R4);
    case onec::vtR8:
    case onec::vtDate: return TruncToInt(v->Value.R8);
    case onec::vtPWStr: return TryStrToInt(rtl::Utf16ToUtf8(HostWText(v))).value_or(0);
    default: return 0;
    }
}

double TV8UserObject::V8AsDouble(const V8Variant* v)
{
    if (!v) return 0;
    switch (onec::TypeOf(*v)) {
    case onec::vtR8:
    case onec::vtDate: return v->Value.R8;
    case onec::vtI2: return v->Value.I2;
    case onec::vtI4: return v->Value.I4;
    case onec::vtError: return v->Value.Error;
    case onec::vtR4: return v->Value.R4;
    case onec::vtUI1: return v->Value.UI1;
    case onec::vtPWStr: return TryStrToFloat(rtl::Utf16ToUtf8(HostWText(v))).value_or(0);
    default: return 0;
    }
}

bool TV8UserObject::V8AsBool(const V8Variant* v)
{
    // Booleans are taken first because V8AsInt gives 0 for them. Other types are true when their
    // integer form is not 0, so 2 is true and 0.5, truncated to 0, is false.
    if (v && onec::TypeOf(*v) == onec::vtBool) return HostBool(v);
    return V8AsInt(v) != 0;
}

std::u16string TV8UserObject::V8AsWideString(const V8Variant* v)
{
    if (!v || onec::TypeOf(*v) != onec::vtPWStr) return {};
    return std::u16string(HostWText(v));
}

const char16_t* TV8UserObject::V8AsPWideChar(const V8Variant* v)
{
    if (!v || onec::TypeOf(*v) != onec::vtPWStr) return nullptr;
    // A borrowed pointer into the host's value, good only until v is cleared or set. Unlike
    // V8AsWideString it carries no length.
    return v->Value.WStr.Data;
}

TV8Value TV8UserObject::V8ToVariant(const V8Variant* v)
{
    if (!v) return std::u16string();
    switch (onec::TypeOf(*v)) {
    case onec::vtI4: return v->Value.I4;
    case onec::vtR8: return v->Value.R8;
    case onec::vtBool: return HostBool(v);
    case onec::vtPWStr: return std::u16string(HostWText(v));
    case onec::vtPStr: {
        // 8-bit host text is in the ANSI code page.
        std::u16string text;
        // Bytes can be mapped one at a time because the code page is single-byte. The cast keeps a
        // byte from 0x80 up from turning negative where char is signed.
        for (char c : HostText(v)) text += rtl::ByteToUnicode(rtl::CodePage::Cp1251, static_cast<uint8_t>(c));
        return text;
    }
    default: return std::u16string();
    }
}

bool TV8UserObject::CopyToHostString(std::u16string_view text, char16_t** out)
{
    if (!out) return false;
    // Includes the closing zero: "abc" takes (3 + 1) * 2 = 8 bytes. The size is compared with the
    // 32-bit limit before it is narrowed, and *out is written only once the copy is complete.
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    if (bytes > std::numeric_limits<uint32_t>::max()) return false;
    auto* data = static_cast<char16_t*>(HostAlloc(static_cast<uint32_t>(bytes)));
    if (!data) return false;
    std::memcpy(data, text.data(), text.size() * sizeof(char16_t));
    data[text.size()] = u'\0';
    *out = data;
    return true;
}

// ---- Host binding ------------------------------------------------------------------

namespace {

constexpr const char16_t* ErrorSource = u"Внешняя компонента";

// The user's data folder (XDG), or nothing.
std::string DataHome()
{
    // A relative path is ignored here and in HOME, as it would depend on the host's current
    // folder. Without a usable HOME the user database is asked.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.local/share";
}

// Creates the missing folders of an absolute path, for the user alone.
bool MakeFolders(const std::string& path)
{
    // Starts after the leading slash and makes each prefix in turn: "/a/b/c" gives "/a", "/a/b"
    // and "/a/b/c". When no slash is left, pos is npos, substr returns the full path and the loop
    // ends after making it.
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        const std::string part = path.substr(0, pos);
        // A folder that is already there is no failure; its mode is left as it is.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (pos == std::string::npos) return true;
    }
}

// The add-in's log file: "lll.txt" in the user's VEXOLT data folder. It holds
// document texts, so only its owner may read it. Nothing when it cannot be had.
std::string AddinLogFileName()
{
    const std::string home = DataHome();
    if (home.empty()) return {};
    const std::string folder = home + "/VEXOLT";
    if (!MakeFolders(folder)) return {};
    const std::string file = folder + "/lll.txt";
    // O_NOFOLLOW makes the open fail if the name itself is a symbolic link, and O_CLOEXEC keeps
    // the descriptor out of programs the host starts. The mode 0600 counts only when the file is
    // created here, so an existing file is checked below.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    struct stat st {};
    // Asks through the descriptor and not by name, so the answer is about the very file that was
    // opened. It has to be a regular file of the current user.
    bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
    // Takes the rights of group and others away from an existing file: 0644 & 077 is 044, so the
    // mode becomes 0644 & 0700 = 0600. If that fails, the file is not used.
    if (ours && (st.st_mode & 077) != 0) ours = ::fchmod(fd, st.st_mode & 0700) == 0;
    ::close(fd);
    return ours ? file : std::string();
}

// From the first method-name query on, the process log goes to the add-in's file.
void EnableAddinLog()
{
    // The static is filled on the first call only, so the folders and the file are prepared once
    // per process; later calls just set the logger again.
    static const std::string fileName = AddinLogFileName();
    TLogFile& log = GlobalLogger();
    log.SetFileName(fileName);
    log.SetEnabled(true);
}

ONEC_HOST_CALL void ReportError(TV8UserObject& object, std::string_view message) noexcept
{
    // Captured calls this from its own catch blocks, so a failure to convert or deliver the
    // message must end here. Without a connection the message is dropped.
    try {
        onec::HostConnection* v8 = object.V8;
        if (!v8) return;
        const std::u16string description = rtl::Utf8ToUtf16(message);
        v8->AddError(onec::MessageFail, ErrorSource, description.c_str(), onec::StatusFail);
    } catch (...) {
    }
}

// Runs a handler; an error it raises goes to the host and the call fails.
template <class F>
bool Captured(TV8UserObject& object, F&& call) noexcept
{
    // A handler can fail in two ways: a returned false passes through without a message, while a
    // raised error is reported first and then gives false.
    try {
        return call();
    } catch (const std::exception& e) {
        ReportError(object, e.what());
    } catch (...) {
        ReportError(object, "Unknown error");
    }
    return false;
}

// Nothing may unwind into the host.
template <class R, class F>
R Guarded(R failed, F&& call) noexcept
{
    // Nothing is reported here, unlike in Captured: the failure value given by the caller is all
    // the host sees.
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

// A host that passes no parameter array passes no parameters.
long ParamCount(onec::V8Variant* params, long count)
{
    return params && count > 0 ? count : 0;
}

// The object the host holds: the three interfaces of one component, which
// it owns. Every entry answers from the component and its registration.
class TV8HostObject final : public onec::HostObject {
public:
    explicit TV8HostObject(std::unique_ptr<TV8UserObject> component) : FComponent(std::move(component)) {}

    // Initialisation.
    bool Init(onec::HostConnection* connection) override
    {
        return Guarded(false, [&] {
            // Stored before the component's own Init runs, so that Init can already use the
            // connection.
            FComponent->V8 = connection;
            return FComponent->Init();
        });
    }

    bool setMemManager(onec::HostMemoryManager* memory) override
    {
        return Guarded(false, [&] {
            // Stored first here too, so the component can allocate host memory from within
            // SetMemManager.
            FComponent->V8MM = memory;
            return FComponent->SetMemManager();
        });
    }

    long GetInfo() override
    {
        return Guarded(0L, [&] { return FComponent->GetInfo(); });
    }

    void Done() override
    {
        // Guarded has to return something, so the lambda gives a 0 that nobody reads.
        Guarded(0, [&] {
            FComponent->Done();
            return 0;
        });
    }

    // Language extension.
    bool RegisterExtensionAs(char16_t** name) override
    {
        return Guarded(false, [&] {
            const TClassReg* reg = FComponent->ClassReg;
            // Fails when the class registration is not set or the host's memory cannot be had;
            // otherwise the host gets its own copy of the name.
            return reg && FComponent->CopyToHostString(reg->RegisterExtensionAs, name);
        });
    }

    long GetNProps() override { return Reg() ? Reg()->PropCount() : 0; }

    long FindProp(const char16_t* name) override
    {
        if (!name || !Reg()) return -1;
        return Reg()->FindProp(name);
    }

    char16_t* GetPropName(long index, long alias) override
    {
        return Guarded(static_cast<char16_t*>(nullptr), [&]() -> char16_t* {
            const TPropReg* prop = PropOf(index);
            return prop ? HostName(prop->PropName, prop->PropNameLoc, alias) : nullptr;
        });
    }

    bool GetPropVal(long index, onec::V8Variant* value) override { return PropCall(index, value, true); }
    bool SetPropVal(long index, onec::V8Variant* value) override { return PropCall(index, value, false); }

    bool IsPropReadable(long index) override
    {
        const TPropReg* prop = PropOf(index);
        return prop && prop->IsReadable;
    }

    bool IsPropWritable(long index) override
    {
        const TPropReg* prop = PropOf(index);
        return prop && prop->IsWritable;
    }

    long GetNMethods() override { return Reg() ? Reg()->MethCount() : 0; }

    long FindMethod(const char16_t* name) override
    {
        return Guarded(-1L, [&] {
            if (!name || !Reg()) return -1L;
            // The index found is the one the host passes back to the other method entries, so it
            // must stay the same for as long as the object lives.
            const long index = Reg()->FindMethod(name);
            GlobalLogger().Debug("_FindMethod: " + std::to_string(index));
            return index;
        });
    }

    char16_t* GetMethodName(long index, long alias) override
    {
        return Guarded(static_cast<char16_t*>(nullptr), [&]() -> char16_t* {
            EnableAddinLog();
            GlobalLogger().Debug("_GetMethodName " + std::to_string(index));
            const TMethReg* method = MethodOf(index);
            return method ? HostName(method->MethName, method->MethNameLoc, alias) : nullptr;
        });
    }

    long GetNParams(long index) override
    {
        const TMethReg* method = MethodOf(index);
        return method ? method->ParamCount : 0;
    }

    bool GetParamDefValue(long methodIndex, long param, onec::V8Variant* value) override
    {
        return Guarded(false, [&] {
            const TMethReg* method = MethodOf(methodIndex);
            // The host's number counts from 0, as AddParam stored it. A parameter without a
            // default gives false and leaves the host's value untouched.
            const onec::V8Variant* def = method ? method->DefParams.Find(param) : nullptr;
            if (!def || !value) return false;
            TV8UserObject& object = *FComponent;
            // Registered texts are ours: the host gets its own copy to free.
            switch (onec::TypeOf(*def)) {
            case onec::vtPWStr:
                return object.V8SetWString(value,
                                           std::u16string_view(def->Value.WStr.Data, def->Value.WStr.Length));
            case onec::vtPStr:
                return object.V8SetString(value, std::string_view(def->Value.Str.Data, def->Value.Str.Length));
            default:
                // The remaining default types, numbers, Booleans and dates, own no memory, so a
                // plain copy is enough once the old value is freed.
                object.V8ClearVar(value);
                *value = *def;
                return true;
            }
        });
    }

    bool HasRetVal(long index) override
    {
        const TMethReg* method = MethodOf(index);
        return method && method->IsFunction;
    }

    bool CallAsProc(long index, onec::V8Variant* params, long count) override
    {
        const TMethReg* method = MethodOf(index);
        if (!method) return false;
        // From here on a null array goes with a count of 0, so a handler that keeps to count does
        // not touch a null pointer.
        count = ParamCount(params, count);
        TV8UserObject& object = *FComponent;
        return Captured(object, [&] {
            if (const auto* proc = std::get_if<TV8ProcHandler>(&method->Execute))
                return *proc && (*proc)(object, params, count, object.V8);
            const auto func = std::get<TV8FuncHandler>(method->Execute);
            if (!func) return false;
            // A function may be called as a procedure: its result goes into this scratch variant
            // and is thrown away. It starts zeroed because the V8Set calls clear a variant before
            // filling it.
            onec::V8Variant scratch{};
            struct Drop {
                TV8UserObject& object;
                onec::V8Variant& v;
                // Runs on return and also when the handler raises, so a text result is given back
                // to the host's memory manager in both cases.
                ~Drop() { object.V8ClearVar(&v); }
            } drop{object, scratch};
            return func(object, &scratch, params, count, object.V8);
        });
    }

    bool CallAsFunc(long index, onec::V8Variant* retValue, onec::V8Variant* params, long count) override
    {
        const TMethReg* method = MethodOf(index);
        if (!method || !retValue) return false;
        // A procedure has no result to give, so calling one as a function fails here, before a
        // handler runs and without a message.
        const auto* func = std::get_if<TV8FuncHandler>(&method->Execute);
        if (!func || !*func) return false;
        count = ParamCount(params, count);
        TV8UserObject& object = *FComponent;
        return Captured(object, [&] { return (*func)(object, retValue, params, count, object.V8); });
    }

    // Locale.
    void SetLocale(const char16_t* locale) override
    {
        Guarded(0, [&] {
            // A null locale is stored as the empty text, and the field is set before the component
            // is told of the change.
            FComponent->locale = locale ? locale : u"";
            FComponent->SetLocale();
            return 0;
        });
    }

private:
    const TClassReg* Reg() const { return FComponent->ClassReg; }
    const TMethReg* MethodOf(long index) const { return Reg() ? Reg()->Method(index) : nullptr; }
    const TPropReg* PropOf(long index) const { return Reg() ? Reg()->Prop(index) : nullptr; }

    char16_t* HostName(const std::u16string& english, const std::u16string& russian, long alias)
    {
        char16_t* name = nullptr;
        // Alias 0 selects the first name and any other number the second. The copy is allocated by
        // the host's manager and passes to the host.
        if (!FComponent->CopyToHostString(alias == 0 ? english : russian, &name)) return nullptr;
        return name;
    }

    bool PropCall(long index, onec::V8Variant* value, bool read)
    {
        const TPropReg* prop = PropOf(index);
        if (!prop || !prop->PropGetSet || !value) return false;
        TV8UserObject& object = *FComponent;
        // One handler serves both directions: with read true it fills value, otherwise it takes
        // the new value from it.
        return Captured(object, [&] { return prop->PropGetSet(object, value, read, object.V8); });
    }

    std::unique_ptr<TV8UserObject> FComponent;
};

} // namespace

// ---- Exports ---------------------------------------------------------------------

ONEC_EXPORT const char16_t* GetClassNames()
{
    // The fallback is a literal, so the pointer returned stays valid in the failing case as well.
    return Guarded(static_cast<const char16_t*>(u""), [] { return ClassRegList().ClassNames(); });
}

ONEC_EXPORT long GetClassObject(const char16_t* name, onec::HostObject** object)
{
    if (!name || !object) return 0;
    return Guarded(0L, [&] {
        const TClassReg* reg = ClassRegList().Find(name);
        if (!reg || !reg->UserClass) return 0L;
        // Owned from the moment it is created, so an exception further down destroys the component
        // and does not leak it.
        std::unique_ptr<TV8UserObject> component(reg->UserClass());
        if (!component) return 0L;
        // Has to be set before the host gets the object: without it the wrapper reports no methods
        // and no properties. The host's pointer is written only on success, which is answered with
        // 1.
        component->ClassReg = reg;
        *object = new TV8HostObject(std::move(component));
        return 1L;
    });
}

ONEC_EXPORT long DestroyObject(onec::HostObject** object)
{
    // A null at either level is accepted and does nothing; the answer is 0 whether or not an
    // object was deleted.
    if (object && *object) delete *object;
    return 0;
}
