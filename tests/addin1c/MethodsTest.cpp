// The 37 methods as 1C:Enterprise calls them, run against each built
// variant. The library is pointed at the scripted 1C double (a test-only
// in-process server, KELVO_DOUBLE1C_MODULE) through its class-identifier
// configuration values; some cases run on the built-in simulated class.

#include "tests/addin1c/Double1C.h"
#include "tests/addin1c/TestHost.h"

#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace testhost;

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Any value other than 3 counts as revision 4. Expectations that differ between the variants
// branch on this.
int Revision()
{
    return Env("KELVO_ADDIN_REVISION") == "3" ? 3 : 4;
}

std::u16string ComponentName()
{
    return Revision() == 3 ? u"QZKelvo1C3" : u"QZKelvo1C4";
}

std::string LogFile()
{
    return Env("XDG_DATA_HOME") + "/VEXOLT/lll.txt";
}

// A missing file reads as empty, so the log's start offset is then simply 0. Binary mode keeps the
// \r\n endings that the tests search for.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log is written in the ANSI code page.
std::string Ansi(const std::string& utf8)
{
    return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, utf8);
}

// Host texts are UTF-16, while the transcript, the driver's names and the expected values here are
// UTF-8, so comparisons are made after this conversion.
std::string Utf8(const std::u16string& text)
{
    return rtl::Utf16ToUtf8(text);
}

// The test double's controls, from the same shared object the library loads.
struct DoubleModule {
    // The handle is used to look up the controls and is not closed again.
    void* Handle = nullptr;
    Double1CResetFn Reset = nullptr;
    Double1CAnswerFn Answer = nullptr;
    Double1COutTextFn OutText = nullptr;
    Double1COutIntFn OutInt = nullptr;
    Double1CFailFn Fail = nullptr;
    Double1CTranscriptFn Transcript = nullptr;
    Double1CLiveFn Live = nullptr;
    Double1CMainPropertyFn MainProperty = nullptr;

    // The function type is deduced from the field, so nothing but the name string ties a symbol to
    // its signature. A missing symbol throws here, so that no null function pointer is left to be
    // called in a test.
    template <class F>
    void Bind(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(Handle, name));
        if (!f)
            throw std::runtime_error(std::string("the double lacks ") + name);
    }

    explicit DoubleModule(const std::string& path)
    {
        // RTLD_NOW resolves symbols at once, so an unresolved function fails here and not in the
        // middle of a test. RTLD_LOCAL keeps the double's names out of later lookups. Opening the
        // same path again gives the already loaded object, so the library and these controls share
        // one set of statics.
        Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle)
            throw std::runtime_error(std::string("dlopen: ") + dlerror());
        Bind(Reset, "Double1CReset");
        Bind(Answer, "Double1CAnswer");
        Bind(OutText, "Double1COutText");
        Bind(OutInt, "Double1COutInt");
        Bind(Fail, "Double1CFail");
        Bind(Transcript, "Double1CTranscript");
        Bind(Live, "Double1CLive");
        Bind(MainProperty, "Double1CMainProperty");
    }
    // Left loaded: the library's objects live in it.
};

// The library reads its configuration from the process environment, where names carry the KELVO_
// prefix. An existing value is replaced, so a test can redirect a class that SetUp has already
// configured.
void SetConfig(const std::string& name, const std::string& value)
{
    ::setenv(("KELVO_" + name).c_str(), value.c_str(), 1);
}

void UnsetConfig(const std::string& name)
{
    ::unsetenv(("KELVO_" + name).c_str());
}

class Methods : public ::testing::Test {
protected:
    // A failed ASSERT leaves this function with both pointers still null. The variable holding the
    // double's path is used again in SetUp as the class server path, which is what makes both
    // sides open the same module.
    static void SetUpTestSuite()
    {
        const std::string module = Env("KELVO_DOUBLE1C_MODULE");
        ASSERT_FALSE(module.empty()) << "KELVO_DOUBLE1C_MODULE is not set";
        double1c = new DoubleModule(module);
        library = std::make_unique<Library>(Env("KELVO_ADDIN_LIBRARY"));
    }
    static void TearDownTestSuite() { library.reset(); }

    void SetUp() override
    {
        // The double's state is shared by the whole suite, so answers and transcript of the
        // previous test are dropped before anything is configured.
        double1c->Reset();
        // The class names are upper case: the configuration file's names
        // match regardless of case, the environment's only in upper case.
        SetConfig("INPROCSERVER." + std::string(double1c::Driver1CClassId), Env("KELVO_DOUBLE1C_MODULE"));
        SetConfig("INPROCSERVER." + std::string(double1c::MainClassId), Env("KELVO_DOUBLE1C_MODULE"));
        // These two values choose the classes the add-in creates, and the INPROCSERVER entries
        // above say which module serves them. Without them the add-in would run on its built-in
        // simulated class.
        SetConfig("DRIVER1CCLASSID", double1c::Driver1CClassId);
        SetConfig("DRIVERCLASSID", double1c::MainClassId);
        UnsetConfig("DOWNLOADURL");
        component = NewComponent();
        // The first method-name query turns the add-in's log on.
        component->MethodName(0, 0);
        // The log file keeps growing from test to test, so its present size marks where this
        // test's lines begin. It is taken after the name query, which may itself write to the log.
        logStart = ReadFile(LogFile()).size();
    }

    // The component goes first, so that frees made by its destruction are in the fault count. The
    // INPROCSERVER entries stay, as SetUp writes the same values again.
    void TearDown() override
    {
        component.reset();
        for (const char* name : {"DRIVER1CCLASSID", "DRIVERCLASSID", "DOWNLOADURL"})
            UnsetConfig(name);
        EXPECT_EQ(memory.Faults(), 0);
    }

    // Further components share the fixture's memory and connection, so allocations of both land in
    // the same counts. The caller owns the result, and it has to be destroyed before the fixture's
    // members are.
    std::unique_ptr<Component> NewComponent()
    {
        onec::HostObject* object = nullptr;
        EXPECT_EQ(library->GetClassObject(ComponentName().c_str(), &object), 1);
        return std::make_unique<Component>(*library, object, &memory, &connection);
    }

    // Calls a method by its English name; the variants are the host's.
    bool Call(const char16_t* name, std::vector<onec::V8Variant>& params, onec::V8Variant& ret,
              Component* on = nullptr)
    {
        // Without an explicit component the call goes to the fixture's own. The result says
        // whether the call itself worked; the driver's verdict is in ret. Out-values are written
        // into params, so the caller's vector changes. An unknown name is recorded as a failure
        // and its -1 is still passed on, which the add-in answers with false.
        Component* c = on ? on : component.get();
        const long index = c->FindMethod(name);
        EXPECT_GE(index, 0) << Utf8(name);
        return c->CallAsFunc(index, &ret, params);
    }

    std::string Transcript() const { return double1c->Transcript(); }
    // What the add-in logged since the test began.
    std::string Log() const { return ReadFile(LogFile()).substr(logStart); }

    // Besides the type this checks that the text lies in memory from the host's manager, since the
    // host is the one to free it. The length comes from the variant and not from a closing zero. A
    // value of another type gives an empty text after the failure is recorded.
    std::u16string Text(const onec::V8Variant& v) const
    {
        EXPECT_EQ(onec::TypeOf(v), onec::vtPWStr);
        if (onec::TypeOf(v) != onec::vtPWStr)
            return {};
        EXPECT_TRUE(memory.Owns(v.Value.WStr.Data));
        return std::u16string(v.Value.WStr.Data, v.Value.WStr.Length);
    }

    // In-values made by WText take host memory just as returned texts do, so all parameters are
    // cleared together. A test that checks memory.Live() for zero depends on this.
    void Release(std::vector<onec::V8Variant>& params, onec::V8Variant& ret)
    {
        for (onec::V8Variant& v : params)
            Clear(memory, v);
        Clear(memory, ret);
    }

    static DoubleModule* double1c;
    static std::unique_ptr<Library> library;
    // Memory and connection are declared before the component so that they outlive it: members are
    // destroyed in reverse order.
    Memory memory;
    Connection connection;
    std::unique_ptr<Component> component;
    size_t logStart = 0;
};

DoubleModule* Methods::double1c = nullptr;
std::unique_ptr<Library> Methods::library;

// ---- Forwarding ----------------------------------------------------------------------

// One host parameter: an in-value of some type, or a place for an out-value.
struct Param {
    enum Kind { Text, Int, Bool, Real, Out } K;
    std::u16string T;
    int32_t I = 0;
    double D = 0;
};
// These short builders fill the aggregate in its declared order, so a change to the order of
// Param's members has to be repeated in them.
Param T(std::u16string text) { return {Param::Text, std::move(text), 0, 0}; }
Param I(int32_t value) { return {Param::Int, {}, value, 0}; }
Param B(bool value) { return {Param::Bool, {}, value ? 1 : 0, 0}; }
Param R(double value) { return {Param::Real, {}, 0, value}; }
Param O() { return {Param::Out, {}, 0, 0}; }

// An out-value the driver gives and where the host finds it.
struct OutValue {
    // Index is the place in the host's parameter list, counted from 0, and DriverParam is the name
    // the double uses. The entry {1, "LineLength", nullptr, 42} means that the driver gives the
    // integer 42 and the host finds it in its second parameter.
    int Index;
    const char* DriverParam;
    const char* Text;     // null for an integer
    int32_t Int = 0;
};

// Params keeps the host's order with the out-places included, while DriverCall lists just the
// in-values by name.
struct Forward {
    const char16_t* Method;
    std::vector<Param> Params;
    // The driver call in the double's transcript, without its result.
    const char* DriverCall;
    std::vector<OutValue> Outs;
};

// Thirty-two of the 37 methods are here; the revision, the description, the last error and the two
// localisation methods have tests of their own. EquipmentAutoSetup shows the mapping best: the
// host passes out, text, out, boolean, integer; the transcript shows the three in-values, and the
// outs return at places 0 and 2. A row's position also decides its scripted verdict, so an
// inserted row flips those after it.
const Forward Forwards[] = {
    {u"GetParameters", {O()}, "GetParameters()", {{0, "TableParameters", "<Settings/>"}}},
    {u"SetParameter", {T(u"Port"), T(u"/dev/ttyS1")}, "SetParameter(Name=\"Port\", Value=\"/dev/ttyS1\")", {}},
    {u"Open", {O()}, "Open()", {{0, "DeviceID", "dev-1"}}},
    {u"Close", {T(u"dev-1")}, "Close(DeviceID=\"dev-1\")", {}},
    {u"DeviceTest", {O(), O()}, "DeviceTest()", {{0, "Description", "Тест пройден"}, {1, "DemoModeIsActivated", "false"}}},
    {u"GetAdditionalActions", {O()}, "GetAdditionalActions()", {{0, "TableActions", "<Actions/>"}}},
    {u"DoAdditionalAction", {T(u"Beep")}, "DoAdditionalAction(ActionName=\"Beep\")", {}},
    {u"EquipmentParameters", {T(u"ККТ"), O()}, "EquipmentParameters(EquipmentType=\"ККТ\")",
     {{1, "TableParameters", "<Settings x=\"1\"/>"}}},
    {u"ConnectEquipment", {O(), T(u"ККТ"), T(u"<p a=\"1\"/>")},
     "ConnectEquipment(EquipmentType=\"ККТ\", ConnectionParameters=\"<p a=\"1\"/>\")", {{0, "DeviceID", "7"}}},
    {u"DisconnectEquipment", {T(u"7")}, "DisconnectEquipment(DeviceID=\"7\")", {}},
    {u"EquipmentTest", {T(u"ККТ"), T(u"<p/>"), O(), O()}, "EquipmentTest(EquipmentType=\"ККТ\", ConnectionParameters=\"<p/>\")",
     {{2, "Description", "ok"}, {3, "DemoModeIsActivated", "true"}}},
    {u"EquipmentAutoSetup", {O(), T(u"<p1/>"), O(), B(true), I(30000)},
     "EquipmentAutoSetup(ConnectionParams1=\"<p1/>\", ShowAutoSetupWindow=true, Timeout=30000)",
     {{0, "EquipmentType", "ККТ"}, {2, "ConnectionParams2", "<p2/>"}}},
    {u"SetApplicationInformation", {T(u"<app/>")}, "SetApplicationInformation(ApplicationSettings=\"<app/>\")", {}},
    {u"GetDataKKT", {T(u"7"), O()}, "GetDataKKT(DeviceID=\"7\")", {{1, "TableParametersKKT", "<TableParametersKKT/>"}}},
    {u"OperationFN", {T(u"7"), I(2), T(u"<fiscal/>")}, "OperationFN(DeviceID=\"7\", OperationType=2, ParametersFiscal=\"<fiscal/>\")", {}},
    {u"OpenShift", {T(u"7"), T(u"<in/>"), O()}, "OpenShift(DeviceID=\"7\", InputParameters=\"<in/>\")",
     {{2, "OutputParameters", "<out n=\"1\"/>"}}},
    {u"CloseShift", {T(u"7"), T(u"<in/>"), O()}, "CloseShift(DeviceID=\"7\", InputParameters=\"<in/>\")",
     {{2, "OutputParameters", "<out n=\"2\"/>"}}},
    {u"ProcessCheck", {T(u"7"), B(true), T(u"<check/>"), O()},
     "ProcessCheck(DeviceID=\"7\", Electronically=true, CheckPackage=\"<check/>\")",
     {{3, "DocumentOutputParameters", "<doc n=\"3\"/>"}}},
    {u"ProcessCorrectionCheck", {T(u"7"), B(false), T(u"<corr/>"), O()},
     "ProcessCorrectionCheck(DeviceID=\"7\", Electronically=false, CheckPackage=\"<corr/>\")",
     {{3, "DocumentOutputParameters", "<doc n=\"4\"/>"}}},
    {u"PrintTextDocument", {T(u"7"), T(u"<text/>")}, "PrintTextDocument(DeviceID=\"7\", DocumentPackage=\"<text/>\")", {}},
    {u"CashInOutcome", {T(u"7"), T(u"<in/>"), R(-150.25)}, "CashInOutcome(DeviceID=\"7\", InputParameters=\"<in/>\", Amount=-150.25)", {}},
    {u"PrintXReport", {T(u"7"), T(u"<in/>")}, "PrintXReport(DeviceID=\"7\", InputParameters=\"<in/>\")", {}},
    {u"PrintCheckCopy", {T(u"7"), T(u"15")}, "PrintCheckCopy(DeviceID=\"7\", CheckNumber=\"15\")", {}},
    {u"GetCurrentStatus", {T(u"7"), T(u"<in/>"), O()}, "GetCurrentStatus(DeviceID=\"7\", InputParameters=\"<in/>\")",
     {{2, "OutputParameters", "<status/>"}}},
    {u"ReportCurrentStatusOfSettlements", {T(u"7"), T(u"<in/>"), O()},
     "ReportCurrentStatusOfSettlements(DeviceID=\"7\", InputParameters=\"<in/>\")", {{2, "OutputParameters", "<report/>"}}},
    {u"OpenCashDrawer", {T(u"7")}, "OpenCashDrawer(DeviceID=\"7\")", {}},
    {u"GetLineLength", {T(u"7"), O()}, "GetLineLength(DeviceID=\"7\")", {{1, "LineLength", nullptr, 42}}},
    {u"OpenSessionRegistrationKM", {T(u"7")}, "OpenSessionRegistrationKM(DeviceID=\"7\")", {}},
    {u"CloseSessionRegistrationKM", {T(u"7")}, "CloseSessionRegistrationKM(DeviceID=\"7\")", {}},
    {u"RequestKM", {T(u"7"), T(u"<km/>"), O()}, "RequestKM(DeviceID=\"7\", RequestKM=\"<km/>\")",
     {{2, "RequestKMResult", "<RequestKMResult/>"}}},
    {u"GetProcessingKMResult", {T(u"7"), O(), O()}, "GetProcessingKMResult(DeviceID=\"7\")",
     {{1, "ProcessingKMResult", "<ProcessingKMResult/>"}, {2, "RequestStatus", nullptr, 2}}},
    {u"ConfirmKM", {T(u"7"), T(u"guid-1"), I(1)}, "ConfirmKM(DeviceID=\"7\", RequestGUID=\"guid-1\", ConfirmationType=1)", {}},
};

// Texts are allocated from the host memory and have to be released by the caller. An out-place
// starts as an empty variant, so a value found there afterwards was written by the call.
std::vector<onec::V8Variant> HostParams(Memory& memory, const std::vector<Param>& params)
{
    std::vector<onec::V8Variant> out;
    for (const Param& p : params) {
        switch (p.K) {
        case Param::Text: out.push_back(WText(memory, p.T)); break;
        case Param::Int: out.push_back(Int(p.I)); break;
        case Param::Bool: out.push_back(testhost::Bool(p.I != 0)); break;
        case Param::Real: out.push_back(testhost::Double(p.D)); break;
        case Param::Out: out.push_back(onec::V8Variant{}); break;
        }
    }
    return out;
}

TEST_F(Methods, EachMethodForwardsItsParametersInOrderAndReturnsTheDriversBoolean)
{
    int row = 0;
    for (const Forward& f : Forwards) {
        // The trace names the method in any failure below, which the shared loop would otherwise
        // hide.
        SCOPED_TRACE(Utf8(f.Method));
        // Both verdicts reach the host as they are.
        const bool verdict = row++ % 2 == 0;
        const std::string method = Utf8(f.Method);
        double1c->Answer(method.c_str(), verdict ? "true" : "false");
        for (const OutValue& o : f.Outs) {
            if (o.Text)
                double1c->OutText(method.c_str(), o.DriverParam, o.Text);
            else
                double1c->OutInt(method.c_str(), o.DriverParam, o.Int);
        }
        std::vector<onec::V8Variant> params = HostParams(memory, f.Params);
        onec::V8Variant ret{};
        // The call must succeed even when the driver's verdict is false: a refusal by the driver
        // is an ordinary result in ret, not a failed call. GetAdditionalActions, the sixth row, is
        // answered with false and still has to deliver its out-value.
        ASSERT_TRUE(Call(f.Method, params, ret));
        ASSERT_EQ(onec::TypeOf(ret), onec::vtBool);
        EXPECT_EQ(ret.Value.Bool, verdict);
        // For the third row this gives "Open() -> true". Including the argument list and the
        // verdict checks names, order, quoting and result in a single search.
        const std::string expected = std::string(f.DriverCall) + " -> " + (verdict ? "true" : "false");
        EXPECT_NE(Transcript().find(expected), std::string::npos) << Transcript();
        for (const OutValue& o : f.Outs) {
            const onec::V8Variant& v = params[static_cast<size_t>(o.Index)];
            if (o.Text) {
                EXPECT_EQ(Utf8(Text(v)), o.Text) << o.DriverParam;
            } else {
                ASSERT_EQ(onec::TypeOf(v), onec::vtI4) << o.DriverParam;
                EXPECT_EQ(v.Value.I4, o.Int);
            }
        }
        Release(params, ret);
        // A new start for each row keeps a call or scripted value of one row from satisfying the
        // next row's checks.
        double1c->Reset();
    }
    EXPECT_EQ(memory.Live(), 0u);
    EXPECT_TRUE(connection.Errors.empty());
}

TEST_F(Methods, GetLastErrorReturnsTheCodeAsAnInteger)
{
    // The double is given its answer as text, and the host must receive it as an integer variant,
    // where the other driver methods return a boolean.
    double1c->Answer("GetLastError", "7");
    double1c->OutText("GetLastError", "ErrorDescription", "Нет бумаги");
    std::vector<onec::V8Variant> params{onec::V8Variant{}};
    onec::V8Variant ret{};
    ASSERT_TRUE(Call(u"GetLastError", params, ret));
    ASSERT_EQ(onec::TypeOf(ret), onec::vtI4);
    EXPECT_EQ(ret.Value.I4, 7);
    EXPECT_EQ(Text(params[0]), u"Нет бумаги");
    Release(params, ret);
}

TEST_F(Methods, AFailingDriverCallAnswersFalseAndLogsTheDriversText)
{
    double1c->Fail("OpenShift", "Нет связи с ККТ");
    std::vector<onec::V8Variant> params{WText(memory, u"7"), WText(memory, u"<in/>"), WText(memory, u"keep")};
    // The 77 here and the text "keep" in the third parameter are markers. A failing call that
    // cleared or overwrote either of them would be noticed.
    onec::V8Variant ret = Int(77);
    EXPECT_FALSE(Call(u"OpenShift", params, ret));
    // The return value and the out-parameter keep what they had.
    EXPECT_EQ(onec::TypeOf(ret), onec::vtI4);
    EXPECT_EQ(ret.Value.I4, 77);
    EXPECT_EQ(Text(params[2]), u"keep");
    // Handlers keep their errors: the host hears of none.
    EXPECT_TRUE(connection.Errors.empty());
    // The log holds the driver's message in the ANSI code page, so the expected text is converted.
    // The transcript below is UTF-8 and is compared directly.
    EXPECT_NE(Log().find("[ERROR] TExtention30 " + Ansi("Нет связи с ККТ") + "\r\n"), std::string::npos) << Log();
    EXPECT_NE(Transcript().find("OpenShift(DeviceID=\"7\", InputParameters=\"<in/>\") -> error: Нет связи с ККТ"),
              std::string::npos);
    Release(params, ret);
}

TEST_F(Methods, WrongParameterCountIsLoggedAndAnswersFalse)
{
    std::vector<onec::V8Variant> none;
    onec::V8Variant ret{};
    // Open needs one parameter and gets none. The count is tested before the driver is called,
    // which the missing "Open(" in the transcript shows; that search text cannot match OpenShift,
    // as the bracket follows directly.
    EXPECT_FALSE(Call(u"Open", none, ret));
    EXPECT_EQ(onec::TypeOf(ret), onec::vtEmpty);
    const std::string log = Log();
    EXPECT_NE(log.find("[DEBUG] TExtention30 Open ParamCount = 0\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[ERROR] TExtention30 Incorrect Params count: 0; Must be: 1\r\n"), std::string::npos) << log;
    EXPECT_EQ(Transcript().find("Open("), std::string::npos);

    // Two parameters where three are needed: the message must name the count received as well as
    // the one required.
    std::vector<onec::V8Variant> two{WText(memory, u"7"), WText(memory, u"<in/>")};
    EXPECT_FALSE(Call(u"OpenShift", two, ret));
    EXPECT_NE(Log().find("Incorrect Params count: 2; Must be: 3"), std::string::npos);
    Release(two, ret);
}

TEST_F(Methods, EquipmentTestAndCorrectionCheckTakeThreeParameters)
{
    // The registry reports four parameters for both methods, but a call with three is accepted.
    // Here the last out-place, DemoModeIsActivated, is left out; in the correction check it is
    // DocumentOutputParameters.
    std::vector<onec::V8Variant> test{WText(memory, u"ККТ"), WText(memory, u"<p/>"), onec::V8Variant{}};
    onec::V8Variant ret{};
    EXPECT_TRUE(Call(u"EquipmentTest", test, ret));
    // Nothing was scripted for this method, so the result also shows that the double answers true
    // by default.
    EXPECT_TRUE(ret.Value.Bool);
    std::vector<onec::V8Variant> check{WText(memory, u"7"), testhost::Bool(true), WText(memory, u"<c/>")};
    EXPECT_TRUE(Call(u"ProcessCorrectionCheck", check, ret));
    EXPECT_NE(Log().find("[DEBUG] TExtention30 ProcessCorrectionCheck v4.4.ParamCount = 3\r\n"), std::string::npos)
        << Log();
    EXPECT_NE(Transcript().find("ProcessCorrectionCheck(DeviceID=\"7\", Electronically=true, CheckPackage=\"<c/>\") -> true"),
              std::string::npos);
    Release(test, ret);
    Release(check, ret);
}

TEST_F(Methods, ValuesReachTheDriverAsTheirText)
{
    // A number where a text is expected goes on as its text.
    std::vector<onec::V8Variant> set{WText(memory, u"Speed"), Int(9600)};
    onec::V8Variant ret{};
    EXPECT_TRUE(Call(u"SetParameter", set, ret));
    std::vector<onec::V8Variant> close{Int(7)};
    EXPECT_TRUE(Call(u"Close", close, ret));
    // A whole number in a double is written without a fraction, so 3 becomes "3", while 15.5 keeps
    // its decimal part.
    std::vector<onec::V8Variant> copy{testhost::Double(3), testhost::Double(15.5)};
    EXPECT_TRUE(Call(u"PrintCheckCopy", copy, ret));
    std::vector<onec::V8Variant> flag{WText(memory, u"Log"), testhost::Bool(true)};
    EXPECT_TRUE(Call(u"SetParameter", flag, ret));
    const std::string t = Transcript();
    EXPECT_NE(t.find("SetParameter(Name=\"Speed\", Value=\"9600\") -> true"), std::string::npos) << t;
    EXPECT_NE(t.find("Close(DeviceID=\"7\") -> true"), std::string::npos) << t;
    EXPECT_NE(t.find("PrintCheckCopy(DeviceID=\"3\", CheckNumber=\"15.5\") -> true"), std::string::npos) << t;
    EXPECT_NE(t.find("SetParameter(Name=\"Log\", Value=\"true\") -> true"), std::string::npos) << t;
    // Only the parameter's name is logged, never its value.
    EXPECT_NE(Log().find("TDriver30 SetParameter: Speed\r\n"), std::string::npos);
    EXPECT_EQ(Log().find("9600"), std::string::npos);
    Release(set, ret);
    Release(close, ret);
    Release(copy, ret);
    Release(flag, ret);
}

TEST_F(Methods, ANumberThatIsNoNumberIsRefusedNotTakenAsZero)
{
    // Three kinds of bad number are tried: a word for Amount, the fraction 1.5 for an integer
    // parameter and an empty variant for OperationType. The transcript must show none of the three
    // calls, so the check comes before the driver is reached.
    std::vector<onec::V8Variant> cash{WText(memory, u"7"), WText(memory, u"<in/>"), WText(memory, u"сто")};
    onec::V8Variant ret{};
    EXPECT_FALSE(Call(u"CashInOutcome", cash, ret));
    std::vector<onec::V8Variant> confirm{WText(memory, u"7"), WText(memory, u"g"), testhost::Double(1.5)};
    EXPECT_FALSE(Call(u"ConfirmKM", confirm, ret));
    std::vector<onec::V8Variant> fn{WText(memory, u"7"), onec::V8Variant{}, WText(memory, u"<f/>")};
    EXPECT_FALSE(Call(u"OperationFN", fn, ret));
    EXPECT_EQ(Transcript().find("CashInOutcome("), std::string::npos);
    EXPECT_EQ(Transcript().find("ConfirmKM("), std::string::npos);
    EXPECT_EQ(Transcript().find("OperationFN("), std::string::npos);
    EXPECT_NE(Log().find(Ansi("Параметр Amount: не число: \"сто\"")), std::string::npos) << Log();
    // Numbers written as texts are numbers.
    std::vector<onec::V8Variant> text{WText(memory, u"7"), WText(memory, u"<in/>"), WText(memory, u"12,5")};
    EXPECT_TRUE(Call(u"CashInOutcome", text, ret));
    EXPECT_NE(Transcript().find("Amount=12.5) -> true"), std::string::npos) << Transcript();
    Release(cash, ret);
    Release(confirm, ret);
    Release(fn, ret);
    Release(text, ret);
}

TEST_F(Methods, TheLocalisationMethodsAnswerAtOnce)
{
    for (const char16_t* name : {u"GetLocalizationPattern", u"SetLocalization"}) {
        std::vector<onec::V8Variant> params{onec::V8Variant{}};
        // The preset 5 must survive, since these methods report success without setting a return
        // value. They also accept one parameter or none, so their parameter count is not tested.
        onec::V8Variant ret = Int(5);
        EXPECT_TRUE(Call(name, params, ret));
        EXPECT_EQ(ret.Value.I4, 5);
        std::vector<onec::V8Variant> none;
        EXPECT_TRUE(Call(name, none, ret));
    }
    // The transcript would begin with a "create #" line if a driver object had been made, so an
    // empty one shows that these calls do not even create it.
    EXPECT_EQ(Transcript(), "");
    EXPECT_EQ(Log().find("Localization"), std::string::npos);
}

TEST_F(Methods, PrintTextDocumentWritesItsPackageToTheLog)
{
    // The log is expected to hold the device number and the complete package on separate lines,
    // followed by the driver-side line that has the number alone.
    std::vector<onec::V8Variant> params{WText(memory, u"7"), WText(memory, u"<Document/>")};
    onec::V8Variant ret{};
    EXPECT_TRUE(Call(u"PrintTextDocument", params, ret));
    const std::string log = Log();
    EXPECT_NE(log.find("[DEBUG] DeviceID 7\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[DEBUG] DocumentPackage <Document/>\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[DEBUG] TDriver30 PrintTextDocument 7\r\n"), std::string::npos) << log;
    Release(params, ret);
}

// ---- Format versions ---------------------------------------------------------------

std::string Puts(const std::string& transcript)
{
    // Collects the values written to vx_FormatVersion in the order they were written and joins
    // them with commas, for example "40,34". No writes give an empty string.
    std::string puts;
    size_t pos = 0;
    while ((pos = transcript.find("put vx_FormatVersion=", pos)) != std::string::npos) {
        // The search text is 21 characters long, so this steps to the first character of the
        // value. On a last line without a newline, end is npos and substr takes the rest of the
        // text.
        pos += 21;
        const size_t end = transcript.find('\n', pos);
        puts += (puts.empty() ? "" : ",") + transcript.substr(pos, end - pos);
    }
    return puts;
}

TEST_F(Methods, FormatVersionsAroundGetDescriptionAndProcessCheck)
{
    std::vector<onec::V8Variant> description{onec::V8Variant{}};
    // The transcript is not reset within this test, so the expected lists accumulate. For revision
    // 4 the description writes 40 and then 34, the check adds 30, and the check with too few
    // parameters adds another 30.
    onec::V8Variant ret{};
    EXPECT_TRUE(Call(u"GetDescription", description, ret));
    // The description's own value stays, not the handler's.
    EXPECT_EQ(Puts(Transcript()), Revision() == 4 ? "40,34" : "30,32");
    std::vector<onec::V8Variant> check{WText(memory, u"7"), testhost::Bool(false), WText(memory, u"<c/>"),
                                       onec::V8Variant{}};
    EXPECT_TRUE(Call(u"ProcessCheck", check, ret));
    EXPECT_EQ(Puts(Transcript()), Revision() == 4 ? "40,34,30" : "30,32,30");
    // The format goes before the check's count test.
    std::vector<onec::V8Variant> none;
    EXPECT_FALSE(Call(u"ProcessCheck", none, ret));
    EXPECT_EQ(Puts(Transcript()), Revision() == 4 ? "40,34,30,30" : "30,32,30,30");
    Release(description, ret);
    Release(check, ret);
}

TEST_F(Methods, GetInterfaceRevisionWritesItsFormatAndReturnsTheDriversRevision)
{
    // The scripted text "3002" has to arrive as an integer. It differs from 4004, so a driver's
    // own answer can be told apart from the one given after a failure.
    double1c->Answer("GetInterfaceRevision", "3002");
    std::vector<onec::V8Variant> none;
    onec::V8Variant ret{};
    EXPECT_TRUE(Call(u"GetInterfaceRevision", none, ret));
    ASSERT_EQ(onec::TypeOf(ret), onec::vtI4);
    EXPECT_EQ(ret.Value.I4, 3002);
    EXPECT_EQ(Puts(Transcript()), Revision() == 4 ? "41" : "30");
    EXPECT_NE(Log().find("TExtention30 GetInterfaceRevision ParamCount = 0\r\n"), std::string::npos);
    // A failing driver call answers 4004.
    double1c->Fail("GetInterfaceRevision", "сбой");
    // In contrast to the other driver methods, a failure here still leaves the call successful,
    // and the number replaces the error in both variants.
    EXPECT_TRUE(Call(u"GetInterfaceRevision", none, ret));
    EXPECT_EQ(ret.Value.I4, 4004);
}

// ---- The description ------------------------------------------------------------------

std::string Expected(bool installed, const std::string& driverVersion, const std::string& logPath, bool logOn,
                     const std::string& url)
{
    // The name differs between the variants and is used for both Name and Description.
    const std::string text = Revision() == 4 ? "Tornik с передачей данных в ОФД (4.2)"
                                             : "Tornik с передачей данных в ОФД (3.2)";
    // The complete text is built, so attribute order, the line break after the declaration and the
    // closing newline are all compared. Values are inserted as given; the caller has to pass them
    // with XML escapes already applied.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DriverDescription Name=\"" + text + "\" Description=\"" +
           text + "\" EquipmentType=\"KKT\" IntegrationComponent=\"true\" MainDriverInstalled=\"" +
           (installed ? "true" : "false") + "\" DriverVersion=\"" + driverVersion +
           "\" IntegrationComponentVersion=\"" + Env("KELVO_ADDIN_VERSION") + "\" DownloadURL=\"" + url +
           "\" LogPath=\"" + logPath + "\" LogIsEnabled=\"" + (logOn ? "true" : "false") + "\"/>\n";
}

TEST_F(Methods, DescriptionOfAnInstalledDriver)
{
    // Properties are scripted on the main class, whose values the description reports. The log
    // path and the download address contain a plain &, and the expected text has &amp; for both,
    // so a value copied without escaping would fail.
    double1c->MainProperty("DriverVersion", "5.17.0.1203");
    double1c->MainProperty("ComLogFile", "/var/log/kelvo & co.log");
    double1c->MainProperty("LogOn", "true");
    SetConfig("DOWNLOADURL", "https://example.org/kelvo?a=1&b=2");
    std::vector<onec::V8Variant> params{onec::V8Variant{}};
    onec::V8Variant ret{};
    ASSERT_TRUE(Call(u"GetDescription", params, ret));
    EXPECT_TRUE(ret.Value.Bool);
    const std::string xml = Utf8(Text(params[0]));
    EXPECT_EQ(xml, Expected(true, "5.17.0.1203", "/var/log/kelvo &amp; co.log", true,
                            "https://example.org/kelvo?a=1&amp;b=2"));
    // The description comes from the add-in, not from the driver.
    EXPECT_EQ(Transcript().find("GetDescription("), std::string::npos);
    // The first 20 bytes, up to the space after version="1.0", are plain ASCII, so the cut cannot
    // split a multi-byte character before the conversion.
    EXPECT_NE(Log().find("TExtention30 GetDescription " + Ansi(xml.substr(0, 20))), std::string::npos);
    Release(params, ret);
}

TEST_F(Methods, DescriptionWithoutADriver)
{
    // No class server is configured for this identifier, so the driver cannot be created. Changing
    // it after the component exists works because the driver object is made on first use.
    SetConfig("DRIVER1CCLASSID", "{7E57D0B1-1C30-4A00-9000-0000000000FF}");
    std::vector<onec::V8Variant> params{onec::V8Variant{}};
    onec::V8Variant ret{};
    ASSERT_TRUE(Call(u"GetDescription", params, ret));
    EXPECT_TRUE(ret.Value.Bool);
    // The description still succeeds with fallback values: not installed, version 1.0, no log path
    // and the log off.
    EXPECT_EQ(Utf8(Text(params[0])), Expected(false, "1.0", "", false, ""));
    EXPECT_EQ(Transcript(), "");
    Release(params, ret);
}

TEST_F(Methods, WithoutADriverEveryCallFailsButTheRevisionAndTheDescription)
{
    SetConfig("DRIVER1CCLASSID", "{7E57D0B1-1C30-4A00-9000-0000000000FF}");
    std::vector<onec::V8Variant> none;
    onec::V8Variant ret{};
    // The revision has the same fallback as after a failing driver call, so a missing driver and a
    // broken one look alike to the host here.
    EXPECT_TRUE(Call(u"GetInterfaceRevision", none, ret));
    EXPECT_EQ(ret.Value.I4, 4004);
    std::vector<onec::V8Variant> open{onec::V8Variant{}};
    EXPECT_FALSE(Call(u"Open", open, ret));
    EXPECT_NE(Log().find("[ERROR] TExtention30 " + Ansi("Объект драйвера не установлен") + "\r\n"), std::string::npos)
        << Log();
    std::vector<onec::V8Variant> check{WText(memory, u"7"), testhost::Bool(false), WText(memory, u"<c/>"),
                                       onec::V8Variant{}};
    EXPECT_FALSE(Call(u"ProcessCheck", check, ret));
    EXPECT_EQ(Transcript(), "");
    // Once the driver is there, the same component finds it.
    SetConfig("DRIVER1CCLASSID", double1c::Driver1CClassId);
    // A failed creation is not remembered: the changed configuration is looked up again on the
    // next call, so this component need not be made anew.
    EXPECT_TRUE(Call(u"Open", open, ret));
    Release(open, ret);
    Release(check, ret);
}

TEST_F(Methods, AClassServerThatCannotBeLoadedLeavesItsReasonInTheLog)
{
    // This identifier differs from the one the other tests use for a missing driver, because here
    // it gets a class server entry, one that cannot be loaded.
    const std::string clsid = "{7E57D0B1-1C30-4A00-9000-0000000000FE}";
    SetConfig("DRIVER1CCLASSID", clsid);
    // Only a full path from the configuration is ever loaded.
    for (const std::string path : {"kelvo1c_double.so", "/nonexistent/kelvo1c_double.so"}) {
        SCOPED_TRACE(path);
        SetConfig("INPROCSERVER." + clsid, path);
        // Log() covers the whole test, so the lines of the first round would also satisfy the
        // second. The offset limits each round to its own lines.
        const size_t from = Log().size();
        std::vector<onec::V8Variant> open{onec::V8Variant{}};
        onec::V8Variant ret{};
        EXPECT_FALSE(Call(u"Open", open, ret));
        const std::string log = Log().substr(from);
        // The leading slash decides which reason is expected: a relative name is refused for not
        // being a full path, while a full path is tried and fails to load.
        const std::string reason = path.front() == '/' ? "Не удалось загрузить сервер класса " + path
                                                       : "Сервер класса должен задаваться полным путём: " + path;
        // The search text does not include the line end, so details may follow the reason. The
        // general message after it must be a complete line, so one failed call leaves two entries
        // from two sources.
        EXPECT_NE(log.find("[ERROR] TDriver30 " + Ansi(reason)), std::string::npos) << log;
        EXPECT_NE(log.find("[ERROR] TExtention30 " + Ansi("Объект драйвера не установлен") + "\r\n"),
                  std::string::npos)
            << log;
        Release(open, ret);
    }
    // TearDown does not clear this entry, so it is removed here to keep it out of later tests.
    UnsetConfig("INPROCSERVER." + clsid);
    EXPECT_EQ(Transcript(), "");
}

// ---- Lifetime ---------------------------------------------------------------------------

TEST_F(Methods, TheDriverObjectIsMadeOnFirstUseAndFreedWithTheComponent)
{
    // SetUp has already made the component and asked for a method name, and neither may create the
    // driver object.
    EXPECT_EQ(double1c->Live(), 0);
    std::vector<onec::V8Variant> params{WText(memory, u"7"), WText(memory, u"12")};
    onec::V8Variant ret{};
    EXPECT_TRUE(Call(u"PrintCheckCopy", params, ret));
    EXPECT_EQ(double1c->Live(), 1);
    // The second call must reuse the object of the first; a new object for each call would raise
    // the count to 2.
    EXPECT_TRUE(Call(u"PrintCheckCopy", params, ret));
    EXPECT_EQ(double1c->Live(), 1);
    // The component has to be destroyed before the transcript is read, as that is what writes the
    // "destroy #" line.
    component.reset();
    EXPECT_EQ(double1c->Live(), 0);
    const std::string t = Transcript();
    // Position 0 means that creation is the very first entry. The next search joins the last call
    // and the destruction across one newline, so nothing may be recorded between them.
    EXPECT_EQ(t.find("create #"), 0u) << t;
    EXPECT_NE(t.find("PrintCheckCopy(DeviceID=\"7\", CheckNumber=\"12\") -> true\ndestroy #"), std::string::npos) << t;
    EXPECT_NE(Log().find("TDriver30 PrintCheckCopy 7, 12\r\n"), std::string::npos);
    Release(params, ret);
}

TEST_F(Methods, TwoComponentsHaveTwoDriverObjects)
{
    auto second = NewComponent();
    std::vector<onec::V8Variant> params{onec::V8Variant{}};
    onec::V8Variant ret{};
    EXPECT_TRUE(Call(u"Open", params, ret));
    EXPECT_TRUE(Call(u"Open", params, ret, second.get()));
    EXPECT_EQ(double1c->Live(), 2);
    // Freeing one component must release its own driver object and leave the other usable, which
    // the call with a fresh scripted value then confirms.
    component.reset();
    EXPECT_EQ(double1c->Live(), 1);
    double1c->Answer("Open", "true");
    double1c->OutText("Open", "DeviceID", "second");
    EXPECT_TRUE(Call(u"Open", params, ret, second.get()));
    EXPECT_EQ(Text(params[0]), u"second");
    second.reset();
    EXPECT_EQ(double1c->Live(), 0);
    Release(params, ret);
}

// ---- On the built-in simulated class -------------------------------------------------------

TEST_F(Methods, TheSimulatedRegisterWorksThroughTheAddin)
{
    // With both class settings gone the add-in falls back to its built-in class. The fixture's own
    // component is left unused, and a new one is made after the change.
    UnsetConfig("DRIVER1CCLASSID");
    UnsetConfig("DRIVERCLASSID");
    auto sim = NewComponent();
    // The helper checks that the call worked and returned a boolean, then hands back the driver's
    // verdict, so the lines below can expect false without meaning a failed call. Methods that
    // return an integer are called directly.
    auto call = [&](const char16_t* name, std::vector<onec::V8Variant>& params) {
        onec::V8Variant ret{};
        EXPECT_TRUE(Call(name, params, ret, sim.get())) << Utf8(name);
        EXPECT_EQ(onec::TypeOf(ret), onec::vtBool) << Utf8(name);
        return ret.Value.Bool;
    };
    std::vector<onec::V8Variant> connect{onec::V8Variant{}, WText(memory, u"ККТ"), WText(memory, u"<p/>")};
    EXPECT_TRUE(call(u"ConnectEquipment", connect));
    // The identifier given out on connection is copied, because the later calls need it as their
    // first parameter.
    const std::u16string id = Text(connect[0]);
    EXPECT_FALSE(id.empty());

    std::vector<onec::V8Variant> check{WText(memory, id), testhost::Bool(false), WText(memory, u"<c/>"),
                                       onec::V8Variant{}};
    // A check before the shift is opened is refused with a verdict of false, and the reason is
    // read straight afterwards through GetLastError. The same variants are used again once the
    // shift is open, so the shift is the one thing that changed.
    EXPECT_FALSE(call(u"ProcessCheck", check));
    std::vector<onec::V8Variant> error{onec::V8Variant{}};
    onec::V8Variant code{};
    EXPECT_TRUE(Call(u"GetLastError", error, code, sim.get()));
    EXPECT_EQ(code.Value.I4, 3);
    EXPECT_EQ(Text(error[0]), u"Смена не открыта");

    std::vector<onec::V8Variant> shift{WText(memory, id), WText(memory, u"<in/>"), onec::V8Variant{}};
    EXPECT_TRUE(call(u"OpenShift", shift));
    // The shift number must be 1, as this newly made device has opened no shift before.
    EXPECT_NE(Utf8(Text(shift[2])).find("ShiftNumber=\"1\""), std::string::npos);
    EXPECT_TRUE(call(u"ProcessCheck", check));
    EXPECT_NE(Utf8(Text(check[3])).find("<DocumentOutputParameters>"), std::string::npos);

    std::vector<onec::V8Variant> width{WText(memory, id), onec::V8Variant{}};
    EXPECT_TRUE(call(u"GetLineLength", width));
    EXPECT_EQ(width[1].Value.I4, 48);

    std::vector<onec::V8Variant> none;
    onec::V8Variant revision{};
    EXPECT_TRUE(Call(u"GetInterfaceRevision", none, revision, sim.get()));
    // The simulated class reports a number for each variant, unlike the fallback, which is 4004
    // for both. In a revision 3 build 3004 therefore proves that the class itself has answered.
    EXPECT_EQ(revision.Value.I4, Revision() == 4 ? 4004 : 3004);

    std::vector<onec::V8Variant> description{onec::V8Variant{}};
    onec::V8Variant ret{};
    EXPECT_TRUE(Call(u"GetDescription", description, ret, sim.get()));
    // The simulated class counts as an installed driver and supplies its own version; its log path
    // is empty and its log is off.
    EXPECT_EQ(Utf8(Text(description[0])), Expected(true, "4.15.0.700", "", false, ""));

    std::vector<onec::V8Variant> disconnect{WText(memory, id)};
    EXPECT_TRUE(call(u"DisconnectEquipment", disconnect));
    // The first disconnection ends the identifier's use, so the same request is refused the second
    // time.
    EXPECT_FALSE(call(u"DisconnectEquipment", disconnect));
    // The list holds pointers so that the original vectors are released. The code variant belongs
    // to none of them and is cleared on its own.
    for (auto* list : {&connect, &check, &error, &shift, &width, &description, &disconnect})
        Release(*list, ret);
    Clear(memory, code);
}

} // namespace
