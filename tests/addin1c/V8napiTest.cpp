// The add-in's binding in-process: variant helpers, registry entries the
// library itself does not register (properties, procedures, defaults) and
// the error capture, against the test host's memory manager and connection.

#include "addin1c/v8napi.h"
#include "foundation/VersionInfo.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "tests/addin1c/TestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace testhost;
using onec::V8Variant;

// Declared by hand so that the tests call the exports directly, without dlopen.
ONEC_EXPORT const char16_t* GetClassNames();
ONEC_EXPORT long GetClassObject(const char16_t* name, onec::HostObject** object);
ONEC_EXPORT long DestroyObject(onec::HostObject** object);

namespace {

// Gives the object its memory manager through the field, with no Init call. TearDown looks for
// wrong frees only; a test that cares about leaks checks Live() itself. The memory is declared
// before the object, so it is destroyed after it.
class V8Variants : public ::testing::Test {
protected:
    V8Variants() { object.V8MM = &memory; }
    void TearDown() override { EXPECT_EQ(memory.Faults(), 0); }

    // The lambdas passed as fill capture nothing, which lets them convert to a plain function
    // pointer. The type is set first and fill writes just the matching union member.
    V8Variant Of(uint32_t vt, void (*fill)(V8Variant&))
    {
        V8Variant v{};
        v.vt = vt;
        fill(v);
        return v;
    }

    Memory memory;
    TV8UserObject object;
};

// Compares whole bytes, so a pointer or length left behind in the union fails the check even when
// the type is already empty.
bool AllZero(const V8Variant& v)
{
    V8Variant zero{};
    return std::memcmp(&v, &zero, sizeof v) == 0;
}

} // namespace

// Fractions are cut toward zero (2.75 gives 2, -2.75 gives -2), a date loses its time of day, and
// 1e20 stops at the largest int32_t instead of overflowing. A boolean is not taken as a number:
// true reads as 0.
TEST_F(V8Variants, AsIntReadsEveryNumericType)
{
    struct Case {
        V8Variant v;
        int32_t expected;
    } cases[] = {
        {Of(onec::vtI4, [](V8Variant& v) { v.Value.I4 = -70000; }), -70000},
        {Of(onec::vtI2, [](V8Variant& v) { v.Value.I2 = -2; }), -2},
        {Of(onec::vtI1, [](V8Variant& v) { v.Value.I1 = -2; }), -2},
        {Of(onec::vtUI1, [](V8Variant& v) { v.Value.UI1 = 200; }), 200},
        {Of(onec::vtUI2, [](V8Variant& v) { v.Value.UI2 = 60000; }), 60000},
        {Of(onec::vtUI4, [](V8Variant& v) { v.Value.UI4 = 70000; }), 70000},
        {Of(onec::vtError, [](V8Variant& v) { v.Value.Error = 9; }), 9},
        {Of(onec::vtR4, [](V8Variant& v) { v.Value.R4 = 2.75f; }), 2},
        {Of(onec::vtR8, [](V8Variant& v) { v.Value.R8 = -2.75; }), -2},
        {Of(onec::vtDate, [](V8Variant& v) { v.Value.R8 = 45000.5; }), 45000},
        {Of(onec::vtR8, [](V8Variant& v) { v.Value.R8 = 1e20; }), 2147483647},
        {Of(onec::vtBool, [](V8Variant& v) { v.Value.Bool = true; }), 0},
        {Of(onec::vtEmpty, [](V8Variant&) {}), 0},
        // Only the low 12 bits carry the type.
        {Of(0x1000 | onec::vtI4, [](V8Variant& v) { v.Value.I4 = 5; }), 5},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TV8UserObject::V8AsInt(&cases[i].v), cases[i].expected) << "case " << i;
    EXPECT_EQ(TV8UserObject::V8AsInt(nullptr), 0);
}

// Spaces around a number are accepted, and a double may use a point or a comma. An integer must
// fill the whole text: "1.5" reads as 0, not 1, while the same text as a double is 1.5.
TEST_F(V8Variants, TextsReadAsNumbersOrZero)
{
    struct Case {
        std::u16string text;
        int32_t asInt;
        double asDouble;
    } cases[] = {
        {u"12", 12, 12}, {u" -7 ", -7, -7}, {u"abc", 0, 0}, {u"", 0, 0}, {u"1.5", 0, 1.5}, {u"2,25", 0, 2.25},
    };
    for (const Case& c : cases) {
        V8Variant v = WText(memory, c.text);
        EXPECT_EQ(TV8UserObject::V8AsInt(&v), c.asInt) << rtl::Utf16ToUtf8(c.text);
        EXPECT_DOUBLE_EQ(TV8UserObject::V8AsDouble(&v), c.asDouble);
        Clear(memory, v);
    }
}

// The conversion works one way only: a number reads as true when it is not zero, but a true
// boolean reads as 0 when a double is asked for.
TEST_F(V8Variants, AsDoubleAndAsBool)
{
    V8Variant r8 = Of(onec::vtR8, [](V8Variant& v) { v.Value.R8 = 1.25; });
    V8Variant i4 = Of(onec::vtI4, [](V8Variant& v) { v.Value.I4 = 5; });
    V8Variant zero = Of(onec::vtI4, [](V8Variant& v) { v.Value.I4 = 0; });
    V8Variant ui1 = Of(onec::vtUI1, [](V8Variant& v) { v.Value.UI1 = 7; });
    V8Variant yes = Of(onec::vtBool, [](V8Variant& v) { v.Value.Bool = true; });
    V8Variant no = Of(onec::vtBool, [](V8Variant& v) { v.Value.Bool = false; });
    EXPECT_DOUBLE_EQ(TV8UserObject::V8AsDouble(&r8), 1.25);
    EXPECT_DOUBLE_EQ(TV8UserObject::V8AsDouble(&i4), 5);
    EXPECT_DOUBLE_EQ(TV8UserObject::V8AsDouble(&ui1), 7);
    EXPECT_DOUBLE_EQ(TV8UserObject::V8AsDouble(&yes), 0);
    EXPECT_TRUE(TV8UserObject::V8AsBool(&yes));
    EXPECT_FALSE(TV8UserObject::V8AsBool(&no));
    EXPECT_TRUE(TV8UserObject::V8AsBool(&i4));
    EXPECT_FALSE(TV8UserObject::V8AsBool(&zero));
    EXPECT_TRUE(TV8UserObject::V8AsBool(&r8));
    // A host that stores true with every bit set.
    V8Variant allBits = Of(onec::vtBool, [](V8Variant& v) { v.Value.UI1 = 0xFF; });
    EXPECT_TRUE(TV8UserObject::V8AsBool(&allBits));
    // The byte is 0xFF where C++ expects 0 or 1 in a bool, so the value inside the variant is
    // compared with true itself.
    EXPECT_EQ(std::get<bool>(TV8UserObject::V8ToVariant(&allBits)), true);
}

TEST_F(V8Variants, HostTextIsReadWithinItsStoredLength)
{
    // Six characters without a terminating zero, of which the host says three.
    auto data = std::make_unique<char16_t[]>(6);
    // Copies 12 bytes and leaves the literal's own zero out, so the stored length is the one thing
    // that marks the end of the text.
    std::memcpy(data.get(), u"123456", 6 * sizeof(char16_t));
    V8Variant v{};
    v.vt = onec::vtPWStr;
    v.Value.WStr = {data.get(), 3};
    EXPECT_EQ(TV8UserObject::V8AsWideString(&v), u"123");
    EXPECT_EQ(TV8UserObject::V8AsInt(&v), 123);
    v.Value.WStr.Length = 6;
    EXPECT_EQ(TV8UserObject::V8AsWideString(&v), u"123456");
    // The text ends at the length or at the first zero, whichever comes first: with Length 6 and a
    // zero at index 2 it is "12".
    data[2] = u'\0';
    EXPECT_EQ(TV8UserObject::V8AsWideString(&v), u"12");
    // The raw pointer is the host's own block, not a copy, so it lives no longer than the
    // variant's text.
    EXPECT_EQ(TV8UserObject::V8AsPWideChar(&v), data.get());

    V8Variant missing{};
    missing.vt = onec::vtPWStr;
    // A null pointer wins over its length: the five characters it claims are not read.
    missing.Value.WStr = {nullptr, 5};
    EXPECT_EQ(TV8UserObject::V8AsWideString(&missing), u"");
    V8Variant i4 = Of(onec::vtI4, [](V8Variant& x) { x.Value.I4 = 1; });
    EXPECT_EQ(TV8UserObject::V8AsWideString(&i4), u"");
    EXPECT_EQ(TV8UserObject::V8AsPWideChar(&i4), nullptr);
}

// std::get throws when another alternative is held, so these lines check the chosen type as well
// as the value. An unsigned 16-bit number has no alternative here and comes out as an empty text,
// while byte text is widened, one Cyrillic letter for each of the three bytes.
TEST_F(V8Variants, ToVariantKeepsTheHostType)
{
    V8Variant i4 = Of(onec::vtI4, [](V8Variant& v) { v.Value.I4 = 9600; });
    V8Variant r8 = Of(onec::vtR8, [](V8Variant& v) { v.Value.R8 = 0.5; });
    V8Variant b = Of(onec::vtBool, [](V8Variant& v) { v.Value.Bool = true; });
    V8Variant ui2 = Of(onec::vtUI2, [](V8Variant& v) { v.Value.UI2 = 3; });
    char ansi[] = "\xCF\xF0\xE8";
    V8Variant pstr{};
    pstr.vt = onec::vtPStr;
    pstr.Value.Str = {ansi, 3};
    V8Variant wstr = WText(memory, u"Текст");
    EXPECT_EQ(std::get<int32_t>(TV8UserObject::V8ToVariant(&i4)), 9600);
    EXPECT_EQ(std::get<double>(TV8UserObject::V8ToVariant(&r8)), 0.5);
    EXPECT_EQ(std::get<bool>(TV8UserObject::V8ToVariant(&b)), true);
    EXPECT_EQ(std::get<std::u16string>(TV8UserObject::V8ToVariant(&ui2)), u"");
    EXPECT_EQ(std::get<std::u16string>(TV8UserObject::V8ToVariant(&pstr)), u"При");
    EXPECT_EQ(std::get<std::u16string>(TV8UserObject::V8ToVariant(&wstr)), u"Текст");
    Clear(memory, wstr);
}

// The same variant is reused throughout, so each setter must also replace the type left by the one
// before. An unsigned 5 stays vtUI4, but 4000000000, which is above the signed 32-bit range, is
// stored as a double.
TEST_F(V8Variants, NumericSettersPickTheirTypes)
{
    V8Variant v{};
    object.V8SetInt(&v, -5);
    EXPECT_EQ(onec::TypeOf(v), onec::vtI4);
    EXPECT_EQ(v.Value.I4, -5);
    object.V8SetUInt(&v, 5);
    EXPECT_EQ(onec::TypeOf(v), onec::vtUI4);
    EXPECT_EQ(v.Value.UI4, 5u);
    object.V8SetUInt(&v, 4000000000u);
    EXPECT_EQ(onec::TypeOf(v), onec::vtR8);
    EXPECT_DOUBLE_EQ(v.Value.R8, 4000000000.0);
    // 64-bit values are stored as doubles. Powers of two such as 2^40 and 2^63 are exact in a
    // double, so the comparison loses nothing.
    object.V8SetInt64(&v, -(int64_t(1) << 40));
    EXPECT_EQ(onec::TypeOf(v), onec::vtR8);
    EXPECT_DOUBLE_EQ(v.Value.R8, -1099511627776.0);
    object.V8SetUInt64(&v, uint64_t(1) << 63);
    EXPECT_DOUBLE_EQ(v.Value.R8, 9223372036854775808.0);
    object.V8SetBool(&v, true);
    EXPECT_EQ(onec::TypeOf(v), onec::vtBool);
    EXPECT_TRUE(v.Value.Bool);
    object.V8SetDate(&v, TDateTime(45000.25));
    EXPECT_EQ(onec::TypeOf(v), onec::vtDate);
    EXPECT_DOUBLE_EQ(v.Value.R8, 45000.25);
    object.V8SetNULL(&v);
    EXPECT_EQ(onec::TypeOf(v), onec::vtNull);
    object.V8SetEmpty(&v);
    EXPECT_TRUE(AllZero(v));
}

// One variant passes through wide text, byte text and a blob. Each setter has to free the block of
// the previous type before storing its own, which is why Live() stays at 1 and does not grow.
TEST_F(V8Variants, TextsGoToHostMemoryWithATerminatingZero)
{
    V8Variant v{};
    ASSERT_TRUE(object.V8SetWString(&v, u""));
    EXPECT_EQ(onec::TypeOf(v), onec::vtPWStr);
    EXPECT_EQ(v.Value.WStr.Length, 0u);
    // An empty text still gets a block, because the terminating zero needs room; Length 0 alone
    // tells that it is empty.
    ASSERT_TRUE(memory.Owns(v.Value.WStr.Data));
    EXPECT_EQ(v.Value.WStr.Data[0], u'\0');

    // Setting again gives the previous text back to the host.
    ASSERT_TRUE(object.V8SetWString(&v, u"Чек"));
    EXPECT_EQ(memory.Live(), 1u);
    EXPECT_EQ(std::u16string(v.Value.WStr.Data), u"Чек");
    EXPECT_EQ(v.Value.WStr.Length, 3u);

    ASSERT_TRUE(object.V8SetString(&v, "abc"));
    EXPECT_EQ(onec::TypeOf(v), onec::vtPStr);
    EXPECT_EQ(memory.Live(), 1u);
    EXPECT_STREQ(v.Value.Str.Data, "abc");
    EXPECT_EQ(v.Value.Str.Length, 3u);

    // The blob starts with a zero byte, so it would look empty if it were handled as a text; it is
    // compared by length and memcmp.
    const unsigned char bytes[] = {0, 1, 0xFF};
    ASSERT_TRUE(object.V8SetBlob(&v, bytes, 3));
    EXPECT_EQ(onec::TypeOf(v), onec::vtBlob);
    EXPECT_EQ(v.Value.Str.Length, 3u);
    EXPECT_EQ(std::memcmp(v.Value.Str.Data, bytes, 3), 0);

    ASSERT_TRUE(object.V8SetPWideChar(&v, u"x"));
    EXPECT_EQ(std::u16string(v.Value.WStr.Data), u"x");
    // A missing text leaves the variant as it was.
    EXPECT_TRUE(object.V8SetPWideChar(&v, nullptr));
    EXPECT_TRUE(object.V8SetPChar(&v, nullptr));
    EXPECT_EQ(std::u16string(v.Value.WStr.Data), u"x");

    object.V8ClearVar(&v);
    EXPECT_TRUE(AllZero(v));
    EXPECT_EQ(memory.Live(), 0u);
}

TEST_F(V8Variants, NoHostMemoryMeansFalseAndAnEmptyVariant)
{
    // Starts as a number so that the failed call can be seen to wipe the old value too, not just
    // to return false.
    V8Variant v = Of(onec::vtI4, [](V8Variant& x) { x.Value.I4 = 1; });
    memory.Refuse = true;
    EXPECT_FALSE(object.V8SetWString(&v, u"text"));
    EXPECT_TRUE(AllZero(v));
    // The address of v serves as a marker that is not null: a failed copy must leave the output
    // pointer as it was.
    char16_t* out = reinterpret_cast<char16_t*>(&v);
    EXPECT_FALSE(object.CopyToHostString(u"name", &out));
    EXPECT_EQ(out, reinterpret_cast<char16_t*>(&v));

    // Its V8MM was never set, so the setters must notice that before they try to allocate.
    TV8UserObject bare;   // no memory manager at all
    EXPECT_FALSE(bare.V8SetWString(&v, u"text"));
    EXPECT_FALSE(bare.V8SetString(&v, "text"));
    EXPECT_FALSE(bare.CopyToHostString(u"name", &out));
    memory.Refuse = false;
    ASSERT_TRUE(object.CopyToHostString(u"name", &out));
    EXPECT_TRUE(memory.Owns(out));
    EXPECT_EQ(std::u16string(out), u"name");
    memory.Free(out);
}

// The counting object lives on the stack and its Release only adds one, so the test can tell a
// single release from none or two. Clearing must also wipe the pointer, or a later clear would
// release it again.
TEST_F(V8Variants, ClearReleasesAnInterface)
{
    struct Counted : onec::HostUnknown {
        long QueryInterface(const onec::HostGuid&, void**) override { return -1; }
        unsigned long AddRef() override { return 1; }
        unsigned long Release() override { return static_cast<unsigned long>(++releases); }
        int releases = 0;
    } counted;
    V8Variant v{};
    v.vt = onec::vtInterface;
    v.Value.Iface.Object = &counted;
    object.V8ClearVar(&v);
    EXPECT_EQ(counted.releases, 1);
    EXPECT_TRUE(AllZero(v));
}

// ---- Registry and binding with a class of the test's own ----------------------------

namespace {

// The counters are static because the object is made by the factory and the tests hold only the
// host's view of it. created is the number of live objects: it rises after the possible throw, and
// a constructor that throws runs no destructor, so a failed attempt leaves it unchanged.
struct Probe : TV8UserObject {
    static inline int created = 0;
    static inline bool failConstruction = false;
    static inline int procCalls = 0;
    static inline std::u16string localeSeen;
    Probe()
    {
        if (failConstruction) throw Exception("no component");
        ++created;
    }
    ~Probe() override { --created; }
    void SetLocale() override { localeSeen = locale; }
};

TV8UserObject* CreateProbe()
{
    return new Probe;
}

// Checks the count before touching params[0], since the array may be null when nothing was passed.
// The exception is expected to reach the host as an error, not to leave the call.
bool Echo(TV8UserObject& self, V8Variant* ret, V8Variant* params, long count, onec::HostConnection*)
{
    if (count < 1) throw Exception("Incorrect Params count: " + std::to_string(count) + "; Must be: 1");
    return self.V8SetWString(ret, TV8UserObject::V8AsWideString(&params[0]) + u"!");
}

bool Beep(TV8UserObject&, V8Variant*, long count, onec::HostConnection*)
{
    // Adds the number of parameters, not 1 per call, so a test can see what count the handler was
    // given.
    Probe::procCalls += static_cast<int>(count);
    return true;
}

// Throws on writing even though the property is registered as not writable, which shows whether a
// write gets as far as the handler.
bool Value(TV8UserObject& self, V8Variant* value, bool read, onec::HostConnection*)
{
    if (!read) throw Exception("read-only");
    self.V8SetInt(value, 42);
    return true;
}

// The static local runs the registration once, on first use, so the SetUp of later tests reuses
// the same entry. The order of the Add calls sets the indexes the tests use: Echo is method 0,
// Beep is method 1 and Value is property 0.
TClassReg& ProbeClass()
{
    static TClassReg& reg = [] () -> TClassReg& {
        TClassReg& r = RegisterClass(&CreateProbe, u"ProbeExt", u"Probe");
        r.AddFunc(u"Echo", u"Эхо", &Echo, 1).DefParams.AddWString(1, u"default");
        r.AddProc(u"Beep", u"Сигнал", &Beep, 2);
        r.AddProp(u"Value", u"Значение", true, false, &Value);
        return r;
    }();
    return reg;
}

class Binding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration has to come first, because GetClassObject finds the class by its name.
        ProbeClass();
        ASSERT_EQ(GetClassObject(u"Probe", &object), 1);
        init = object;
        lang = object;
        init->Init(&connection);
        init->setMemManager(&memory);
    }
    void TearDown() override
    {
        // The object is finished and destroyed while memory and connection still exist, and faults
        // are checked last so that frees made on the way out count too.
        init->Done();
        DestroyObject(&object);
        EXPECT_EQ(memory.Faults(), 0);
    }

    Memory memory;
    Connection connection;
    onec::HostObject* object = nullptr;
    onec::InitDone* init = nullptr;
    onec::LanguageExtender* lang = nullptr;
};

} // namespace

// The library's own class stands before the one registered by the test. The single live object is
// the one from SetUp, so asking for the names creates none.
TEST_F(Binding, ClassNamesAreJoinedWithABar)
{
    EXPECT_EQ(std::u16string(GetClassNames()), u"QZKelvo1C4|Probe");
    EXPECT_EQ(Probe::created, 1);
}

TEST_F(Binding, ConstructorErrorLeavesNoObject)
{
    Probe::failConstruction = true;
    // Starts from the live object's address, so the check below shows that a failed creation does
    // not write to the output pointer.
    onec::HostObject* other = object;
    EXPECT_EQ(GetClassObject(u"Probe", &other), 0);
    EXPECT_EQ(other, object);
    // The flag is static and would otherwise make creation fail in the tests that run later.
    Probe::failConstruction = false;
    EXPECT_EQ(Probe::created, 1);
}

// The default was added for parameter 1, counted from one, while the host asks for index 0. Index
// 1 is past Echo's single parameter and Beep has no defaults, so both of those requests give
// false.
TEST_F(Binding, DefaultOfParameterOneIsFoundAtIndexZero)
{
    V8Variant value{};
    EXPECT_TRUE(lang->GetParamDefValue(0, 0, &value));
    ASSERT_EQ(onec::TypeOf(value), onec::vtPWStr);
    EXPECT_TRUE(memory.Owns(value.Value.WStr.Data));
    EXPECT_EQ(TV8UserObject::V8AsWideString(&value), u"default");
    Clear(memory, value);
    EXPECT_FALSE(lang->GetParamDefValue(0, 1, &value));
    EXPECT_FALSE(lang->GetParamDefValue(1, 0, &value));
}

TEST_F(Binding, FunctionsReturnValuesInHostMemory)
{
    std::vector<V8Variant> params{WText(memory, u"эхо")};
    V8Variant ret{};
    EXPECT_TRUE(lang->CallAsFunc(0, &ret, params.data(), 1));
    EXPECT_EQ(TV8UserObject::V8AsWideString(&ret), u"эхо!");
    EXPECT_TRUE(memory.Owns(ret.Value.WStr.Data));
    Clear(memory, ret);
    // As a procedure the result is dropped and its memory given back.
    EXPECT_TRUE(lang->CallAsProc(0, params.data(), 1));
    // The parameters stay with the caller: two calls have used this text, and it is freed here
    // once. Live() at zero then shows that the result dropped by CallAsProc was freed as well.
    Clear(memory, params[0]);
    EXPECT_EQ(memory.Live(), 0u);
    EXPECT_TRUE(connection.Errors.empty());
}

TEST_F(Binding, ProceduresHaveNoReturnValue)
{
    std::vector<V8Variant> params(2);
    V8Variant ret{};
    Probe::procCalls = 0;
    EXPECT_FALSE(lang->HasRetVal(1));
    EXPECT_EQ(lang->GetNParams(1), 2);
    EXPECT_TRUE(lang->CallAsProc(1, params.data(), 2));
    EXPECT_EQ(Probe::procCalls, 2);
    // Calling a procedure as a function is refused before its handler runs. The last check proves
    // it: the total is still 2, and would be 4 if Beep had been called again.
    EXPECT_FALSE(lang->CallAsFunc(1, &ret, params.data(), 2));
    // A missing parameter array counts as no parameters.
    EXPECT_TRUE(lang->CallAsProc(1, nullptr, 5));
    // The host said five parameters, but the handler got 0 and added nothing.
    EXPECT_EQ(Probe::procCalls, 2);
}

// Echo throws for zero parameters. The call must then return false and report exactly one error,
// with the exception's text unchanged as the description.
TEST_F(Binding, HandlerErrorsReachTheHost)
{
    V8Variant ret{};
    EXPECT_FALSE(lang->CallAsFunc(0, &ret, nullptr, 0));
    ASSERT_EQ(connection.Errors.size(), 1u);
    EXPECT_EQ(connection.Errors[0].Code, onec::MessageFail);
    EXPECT_EQ(connection.Errors[0].Source, u"Внешняя компонента");
    EXPECT_EQ(connection.Errors[0].Description, u"Incorrect Params count: 0; Must be: 1");
    // Compared as unsigned because the same bits are a negative number where long has 32 bits.
    EXPECT_EQ(static_cast<unsigned long>(connection.Errors[0].Status), 0x80004005UL);
}

TEST_F(Binding, PropertiesByNameAndHandler)
{
    EXPECT_EQ(lang->GetNProps(), 1);
    EXPECT_EQ(lang->FindProp(u"Value"), 0);
    EXPECT_EQ(lang->FindProp(u"Значение"), 0);
    // Names are matched with their case, so "value" is not found although "Value" is.
    EXPECT_EQ(lang->FindProp(u"value"), -1);
    // Alias 1 asks for the second registered name. It comes in host memory and belongs to the
    // caller, who frees it below.
    char16_t* name = lang->GetPropName(0, 1);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), u"Значение");
    memory.Free(name);
    EXPECT_TRUE(lang->IsPropReadable(0));
    EXPECT_FALSE(lang->IsPropWritable(0));
    V8Variant value{};
    EXPECT_TRUE(lang->GetPropVal(0, &value));
    EXPECT_EQ(TV8UserObject::V8AsInt(&value), 42);
    // The write does reach the handler even though IsPropWritable is false: the error text below
    // is the one Value throws.
    EXPECT_FALSE(lang->SetPropVal(0, &value));
    ASSERT_EQ(connection.Errors.size(), 1u);
    EXPECT_EQ(connection.Errors[0].Description, u"read-only");
}

// The host's call carries the text, while Probe overrides the form without arguments and reads the
// locale field. The field must therefore be stored before that override is called.
TEST_F(Binding, LocaleIsKept)
{
    onec::LocaleIntf* locale = object;
    locale->SetLocale(u"en_US");
    EXPECT_EQ(Probe::localeSeen, u"en_US");
}

// The expected version comes from the environment, so the test fails when the variable is not set;
// the assertion stops it before the null pointer is compared.
TEST(AddinVersion, ModuleReportsTheProjectVersion)
{
    const char* expected = std::getenv("KELVO_ADDIN_VERSION");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(GetModuleVersion(), expected);
}
