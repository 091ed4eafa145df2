// The add-in as a host sees it, run against each built variant
// (KELVO_ADDIN_LIBRARY, KELVO_ADDIN_REVISION).

#include "tests/addin1c/TestHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace testhost;

namespace {

// One expected registry entry. Its place in the array below is the method number, Name is the
// answer for language 0 and NameLoc the answer for language 1.
struct MethodRow {
    const char16_t* Name;
    const char16_t* NameLoc;
    long Count;
};

// The order is part of what is tested: a row's position must equal the number the library gives
// the method. Other tests use such numbers directly, for example 3 for GetParameters, 5 for Open
// and 36 for ConfirmKM, so a row inserted in the middle breaks them as well.
const MethodRow Methods[] = {
    {u"GetInterfaceRevision", u"ПолучитьРевизиюИнтерфейса", 0},
    {u"GetDescription", u"ПолучитьОписание", 1},
    {u"GetLastError", u"ПолучитьОшибку", 1},
    {u"GetParameters", u"ПолучитьПараметры", 1},
    {u"SetParameter", u"УстановитьПараметр", 2},
    {u"Open", u"Подключить", 1},
    {u"Close", u"Отключить", 1},
    {u"DeviceTest", u"ТестУстройства", 2},
    {u"GetAdditionalActions", u"ПолучитьДополнительныеДействия", 1},
    {u"DoAdditionalAction", u"ВыполнитьДополнительноеДействие", 1},
    {u"GetLocalizationPattern", u"ПолучитьШаблонЛокализации", 1},
    {u"SetLocalization", u"УстановитьЛокализацию", 1},
    {u"EquipmentParameters", u"ПараметрыОборудования", 2},
    {u"ConnectEquipment", u"ПодключитьОборудование", 3},
    {u"DisconnectEquipment", u"ОтключитьОборудование", 1},
    {u"EquipmentTest", u"ТестированиеОборудования", 4},
    {u"EquipmentAutoSetup", u"АвтонастройкаОборудования", 5},
    {u"SetApplicationInformation", u"УстановитьИнформациюПриложения", 1},
    {u"GetDataKKT", u"ПолучитьПараметрыККТ", 2},
    {u"OperationFN", u"ОперацияФН", 3},
    {u"OpenShift", u"ОткрытьСмену", 3},
    {u"CloseShift", u"ЗакрытьСмену", 3},
    {u"ProcessCheck", u"СформироватьЧек", 4},
    {u"ProcessCorrectionCheck", u"СформироватьЧекКоррекции", 4},
    {u"PrintTextDocument", u"НапечататьТекстовыйДокумент", 2},
    {u"CashInOutcome", u"НапечататьЧекВнесенияВыемки", 3},
    {u"PrintXReport", u"НапечататьОтчетБезГашения", 2},
    {u"PrintCheckCopy", u"НапечататьКопиюЧека", 2},
    {u"GetCurrentStatus", u"ПолучитьТекущееСостояние", 3},
    {u"ReportCurrentStatusOfSettlements", u"ОтчетОТекущемСостоянииРасчетов", 3},
    {u"OpenCashDrawer", u"ОткрытьДенежныйЯщик", 1},
    {u"GetLineLength", u"ПолучитьШиринуСтроки", 2},
    {u"OpenSessionRegistrationKM", u"ОткрытьСессиюРегистрацииКМ", 1},
    {u"CloseSessionRegistrationKM", u"ЗакрытьСессиюРегистрацииКМ", 1},
    {u"RequestKM", u"ЗапросКМ", 3},
    {u"GetProcessingKMResult", u"ПолучитьРезультатыЗапросаКМ", 3},
    {u"ConfirmKM", u"ПодтвердитьКМ", 3},
};

// An unset variable and an empty one both give an empty string. The null check is needed because
// building a std::string from a null pointer is undefined.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// XDG_DATA_HOME has to point to a scratch folder, since SetUpTestSuite deletes the folder named
// here with everything in it.
std::string LogFolder()
{
    return Env("XDG_DATA_HOME") + "/VEXOLT";
}

// Binary mode keeps carriage returns and zero bytes as they are, which the log and library image
// searches rely on. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AddinHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string path = Env("KELVO_ADDIN_LIBRARY");
        ASSERT_FALSE(path.empty()) << "KELVO_ADDIN_LIBRARY is not set";
        // The log file and its folder are made by the library.
        std::error_code ec;
        // The old folder goes before the library is loaded, so the permissions checked later are
        // those the library set and not leftovers of an earlier run. The error code overload keeps
        // a failed removal from throwing.
        std::filesystem::remove_all(LogFolder(), ec);
        library = std::make_unique<Library>(path);
    }
    static void TearDownTestSuite() { library.reset(); }

    // Any revision other than 3 is taken as 4, which is why the first test checks separately that
    // the variable is one of the two.
    static std::u16string ComponentName()
    {
        return Env("KELVO_ADDIN_REVISION") == "3" ? u"QZKelvo1C3" : u"QZKelvo1C4";
    }

    // Null for mem or conn is passed on and stands for a host without that service. A failed
    // creation is recorded and answered with null, because the ASSERT macros cannot be used in a
    // function that returns a value; callers assert on the pointer instead.
    std::unique_ptr<Component> Create(Memory* mem, Connection* conn)
    {
        onec::HostObject* object = nullptr;
        EXPECT_EQ(library->GetClassObject(ComponentName().c_str(), &object), 1);
        if (!object) return nullptr;
        return std::make_unique<Component>(*library, object, mem, conn);
    }

    // This runs after the test body has returned and its local components are gone, so memory
    // freed by their destruction is counted too.
    void TearDown() override
    {
        EXPECT_EQ(memory.Faults(), 0) << "the library freed memory the host did not hand out";
    }

    // The library is loaded once for the whole suite, while memory and connection are new for each
    // test because GoogleTest builds a new fixture object each time.
    static std::unique_ptr<Library> library;
    Memory memory;
    Connection connection;
};

std::unique_ptr<Library> AddinHost::library;

} // namespace

TEST_F(AddinHost, OffersOneClassNamedForItsRevision)
{
    ASSERT_TRUE(Env("KELVO_ADDIN_REVISION") == "3" || Env("KELVO_ADDIN_REVISION") == "4");
    const char16_t* names = library->GetClassNames();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(std::u16string(names), ComponentName());
    // A second call leaves the first answer readable.
    const char16_t* again = library->GetClassNames();
    EXPECT_EQ(std::u16string(names), std::u16string(again));
}

TEST_F(AddinHost, ExportsTheThreeEntryPoints)
{
    for (const char* name : {"GetClassNames", "GetClassObject", "DestroyObject"})
        EXPECT_NE(library->Symbol(name), nullptr) << name;
    for (const char* name : {"ClassRegList", "RegisterClass", "SetPlatformCapabilities"})
        EXPECT_EQ(library->Symbol(name), nullptr) << name;
}

TEST_F(AddinHost, CreatesObjectsOnlyForTheExactClassName)
{
    // A non-null marker that is never dereferenced. If a refused call wrote anything to the
    // out-pointer, even null, the comparison with it would show that.
    onec::HostObject* untouched = reinterpret_cast<onec::HostObject*>(&memory);
    // The wrong names cover changed letter case, a missing revision digit, the other revision's
    // full name and an empty name. In a revision 4 build the computed entry is QZKelvo1C3.
    const std::u16string wrong[] = {u"qzkelvo1c4", u"QZKELVO1C3", u"QZKelvo1C", u"QZKelvo1C" +
                                    std::u16string(ComponentName() == u"QZKelvo1C4" ? u"3" : u"4"), u""};
    for (const std::u16string& name : wrong) {
        onec::HostObject* object = untouched;
        EXPECT_EQ(library->GetClassObject(name.c_str(), &object), 0);
        EXPECT_EQ(object, untouched);
    }
    onec::HostObject* object = untouched;
    EXPECT_EQ(library->GetClassObject(nullptr, &object), 0);
    EXPECT_EQ(library->GetClassObject(ComponentName().c_str(), nullptr), 0);
    onec::HostObject* none = nullptr;
    EXPECT_EQ(library->DestroyObject(&none), 0);
    EXPECT_EQ(library->DestroyObject(nullptr), 0);
}

TEST_F(AddinHost, HostObjectIsOneObjectWithTheThreeInterfacesInOrder)
{
    onec::HostObject* object = nullptr;
    ASSERT_EQ(library->GetClassObject(ComponentName().c_str(), &object), 1);
    ASSERT_NE(object, nullptr);
    // The host converts the object to its interfaces the compiler's way:
    // each is one table pointer further, and each has a table of its own.
    const auto* base = reinterpret_cast<const char*>(object);
    // static_cast shifts the pointer to the base subobject it names, so the difference to base is
    // that subobject's offset. With 8-byte pointers the three offsets are 0, 8 and 16.
    const auto* lang = reinterpret_cast<const char*>(static_cast<onec::LanguageExtender*>(object));
    const auto* locale = reinterpret_cast<const char*>(static_cast<onec::LocaleIntf*>(object));
    EXPECT_EQ(reinterpret_cast<const char*>(static_cast<onec::InitDone*>(object)), base);
    EXPECT_EQ(lang, base + sizeof(void*));
    EXPECT_EQ(locale, base + 2 * sizeof(void*));
    // The first word of each subobject is its virtual table pointer, read here without going
    // through the class.
    const void* tables[] = {*reinterpret_cast<void* const*>(base), *reinterpret_cast<void* const*>(lang),
                            *reinterpret_cast<void* const*>(locale)};
    for (const void* table : tables) EXPECT_NE(table, nullptr);
    EXPECT_NE(tables[0], tables[1]);
    EXPECT_NE(tables[1], tables[2]);
    // DestroyObject takes the address of the pointer, so a copy is handed over to show that the
    // caller's pointer is not changed. After the call it is compared but not dereferenced.
    onec::HostObject* copy = object;
    EXPECT_EQ(library->DestroyObject(&copy), 0);
    EXPECT_EQ(copy, object);
}

TEST_F(AddinHost, InitialisesAndRegistersUnderItsName)
{
    auto component = Create(&memory, &connection);
    ASSERT_TRUE(component);
    EXPECT_EQ(component->Init()->GetInfo(), 2000);
    bool ok = false;
    EXPECT_EQ(component->RegisterExtensionAs(&ok), ComponentName());
    EXPECT_TRUE(ok);
    EXPECT_EQ(memory.Live(), 0u);
}

TEST_F(AddinHost, ListsThe37MethodsWithNamesAndParameterCounts)
{
    auto component = Create(&memory, &connection);
    ASSERT_TRUE(component);
    ASSERT_EQ(component->MethodCount(), 37);
    for (long i = 0; i < 37; ++i) {
        const MethodRow& row = Methods[i];
        SCOPED_TRACE(i);
        // Both names must lead to the same number, and that number must lead back to both names,
        // so a row mismatched in one language shows up in either direction.
        EXPECT_EQ(component->FindMethod(row.Name), i);
        EXPECT_EQ(component->FindMethod(row.NameLoc), i);
        EXPECT_EQ(component->MethodName(i, 0), row.Name);
        EXPECT_EQ(component->MethodName(i, 1), row.NameLoc);
        EXPECT_EQ(component->ParamCount(i), row.Count);
        EXPECT_TRUE(component->HasRetVal(i));
    }
    EXPECT_EQ(memory.Live(), 0u);
}

TEST_F(AddinHost, FindsMethodsOnlyInTheirExactLetterCase)
{
    auto component = Create(&memory, &connection);
    ASSERT_TRUE(component);
    // Besides changed case in both alphabets, the list has a trailing space, an empty name and an
    // unknown one, so neither trimming nor prefix matching would pass.
    const char16_t* other[] = {u"getinterfacerevision", u"GETDESCRIPTION", u"open", u"получитьревизиюинтерфейса",
                               u"ПОДКЛЮЧИТЬ", u"Open ", u"", u"Unknown"};
    for (size_t i = 0; i < std::size(other); ++i)
        EXPECT_EQ(component->FindMethod(other[i]), -1) << "case " << i;
    EXPECT_EQ(component->Lang()->FindMethod(nullptr), -1);
}

TEST_F(AddinHost, IndexesOutsideTheRegistryAnswerAsMissing)
{
    auto component = Create(&memory, &connection);
    ASSERT_TRUE(component);
    onec::LanguageExtender* lang = component->Lang();
    // Valid numbers run from 0 to 36, so -1 and 37 are the nearest ones outside on either side.
    for (long index : {-1L, 37L, 1000L}) {
        // Starting from true means the false expected below has to be written by the call itself.
        bool ok = true;
        component->MethodName(index, 0, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(component->ParamCount(index), 0);
        EXPECT_FALSE(component->HasRetVal(index));
        onec::V8Variant ret{};
        std::vector<onec::V8Variant> none;
        EXPECT_FALSE(component->CallAsFunc(index, &ret, none));
        EXPECT_FALSE(component->CallAsProc(index, none));
    }
    onec::V8Variant value{};
    // Method 0 has no parameters, while 2 is the last parameter of method 36. Both the missing and
    // the existing parameter answer that there is no default value.
    EXPECT_FALSE(lang->GetParamDefValue(0, 0, &value));
    EXPECT_FALSE(lang->GetParamDefValue(36, 2, &value));
    // No properties are registered.
    EXPECT_EQ(lang->GetNProps(), 0);
    EXPECT_EQ(lang->FindProp(u"Open"), -1);
    EXPECT_EQ(lang->GetPropName(0, 0), nullptr);
    EXPECT_FALSE(lang->IsPropReadable(0));
    EXPECT_FALSE(lang->IsPropWritable(0));
    EXPECT_FALSE(lang->GetPropVal(0, &value));
    EXPECT_FALSE(lang->SetPropVal(0, &value));
    EXPECT_TRUE(connection.Errors.empty());
}

TEST_F(AddinHost, HostWithoutServicesGetsFailedCallsNotACrash)
{
    auto component = Create(nullptr, nullptr);
    ASSERT_TRUE(component);
    bool ok = true;
    component->RegisterExtensionAs(&ok);
    EXPECT_FALSE(ok);
    component->MethodName(0, 0, &ok);
    EXPECT_FALSE(ok);
    // Finding a method still works because its answer is a plain number. Names fail above, as they
    // need memory from the host.
    EXPECT_EQ(component->FindMethod(u"Open"), 5);
    onec::V8Variant ret{};
    // Open takes one parameter, so the count is right here and the failure comes from the missing
    // services.
    std::vector<onec::V8Variant> params(1);
    EXPECT_FALSE(component->CallAsFunc(5, &ret, params));

    // Memory that cannot be had.
    memory.Refuse = true;
    auto refused = Create(&memory, &connection);
    ASSERT_TRUE(refused);
    refused->MethodName(0, 1, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(AddinHost, ComponentsLiveIndependently)
{
    auto first = Create(&memory, &connection);
    auto second = Create(&memory, &connection);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->Object(), second->Object());
    // Destroying the first component must leave the second with its registry and memory manager
    // working; the calls below would show state shared between them. A null locale has to be
    // accepted too.
    first.reset();
    EXPECT_EQ(second->FindMethod(u"ConfirmKM"), 36);
    EXPECT_EQ(second->MethodName(36, 1), u"ПодтвердитьКМ");
    second->Locale()->SetLocale(nullptr);
    EXPECT_EQ(second->ParamCount(36), 3);
}

TEST_F(AddinHost, MethodNameQueriesTurnOnTheOwnerOnlyLogFile)
{
    ASSERT_FALSE(Env("XDG_DATA_HOME").empty());
    auto component = Create(&memory, &connection);
    ASSERT_TRUE(component);
    // The name query comes first because it turns the log on; the search after it is then recorded
    // as well.
    EXPECT_EQ(component->MethodName(3, 0), u"GetParameters");
    EXPECT_EQ(component->FindMethod(u"ConfirmKM"), 36);
    const std::string file = LogFolder() + "/lll.txt";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
    // The mask 0777 drops the file type bits and the file must be exactly 0600. For the folder the
    // mask 077 tests that group and others have no rights and leaves the owner's bits open.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(LogFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    const std::string log = ReadFile(file);
    EXPECT_NE(log.find("[DEBUG] _GetMethodName 3\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[DEBUG] _FindMethod: 36\r\n"), std::string::npos) << log;
}

TEST_F(AddinHost, CarriesTheProjectVersion)
{
    const std::string version = Env("KELVO_ADDIN_VERSION");
    ASSERT_FALSE(version.empty());
    const std::string image = ReadFile(Env("KELVO_ADDIN_LIBRARY"));
    // Taking size() + 1 bytes includes the closing zero in the search. A version 4.2 is therefore
    // not found inside a longer 4.2.1.
    EXPECT_NE(image.find(std::string(version.c_str(), version.size() + 1)), std::string::npos);
}
