// The in-process server of the host tests (see Double1C.h).

#include "tests/addin1c/Double1C.h"

#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Text.h"
#include "tests/support/ScriptedDriver1C.h"

#include <map>
#include <mutex>
#include <string>

// Plain C names with default visibility, so that the functions can be looked up by name in the
// shared object.
#define DOUBLE1C_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The one script behind every scripted driver object. A reset clears it in place and does not
// replace it, so objects that already exist go on sharing it with the host.
std::shared_ptr<Script1C>& Script()
{
    static auto script = std::make_shared<Script1C>();
    return script;
}

// Guards MainProperties, and only that; each user takes it before touching the map.
std::mutex& MainLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::string>& MainProperties()
{
    static std::map<std::string, std::string> values;
    return values;
}

// Copies the preset properties into a new object, so a later change of the map does not reach
// objects made earlier.
std::shared_ptr<com::IDispatchObject> MainObject()
{
    auto sim = std::make_shared<kelvo::SimDriver>(kelvo::SimScript());
    std::lock_guard guard(MainLock());
    for (const auto& [name, value] : MainProperties()) {
        // A name that the type library does not know is skipped without a message.
        const kelvo::MemberInfo* m = kelvo::FindProperty(name);
        if (!m)
            continue;
        // For a flag only the exact text "true" sets it; anything else clears it.
        if (m->Type == kelvo::PropType::WordBool)
            sim->Props().Set(m->Id, value == "true");
        else
            sim->Props().Set(m->Id, value);
    }
    return sim;
}

// "true" and "false" become a boolean and any other text an integer, so "12" gives 12. A
// conversion error is left to Quietly.
com::OleVariant ResultValue(const char* text)
{
    const std::string s = text ? text : "";
    if (s == "true" || s == "false")
        return s == "true";
    return int32_t{StrToInt(s)};
}

// Nothing unwinds into the host; a bad script shows in the transcript.
template <class F>
void Quietly(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        Script()->Write(std::string("script error: ") + e.what());
    }
}

} // namespace

DOUBLE1C_EXPORT com::HResult KelvoServerCreateObject(const char* clsid, std::shared_ptr<com::IDispatchObject>* object)
{
    if (!clsid || !object)
        return com::E_FAIL;
    try {
        // Both sides are put in upper case, so the case of the letters in the class id does not
        // matter.
        const std::string id = rtl::UpperAscii(clsid);
        if (id == rtl::UpperAscii(double1c::Driver1CClassId)) {
            *object = std::make_shared<ScriptedDriver1C>(Script());
            return com::S_OK;
        }
        if (id == rtl::UpperAscii(double1c::MainClassId)) {
            *object = MainObject();
            return com::S_OK;
        }
        return com::REGDB_E_CLASSNOTREG;
    } catch (...) {
        // No exception may cross the C boundary, so each one becomes a result code.
        return com::E_FAIL;
    }
}

DOUBLE1C_EXPORT void Double1CReset()
{
    Script()->Clear();
    std::lock_guard guard(MainLock());
    MainProperties().clear();
}

DOUBLE1C_EXPORT void Double1CAnswer(const char* method, const char* result)
{
    Quietly([&] { Script()->Answer(method ? method : "", ResultValue(result)); });
}

DOUBLE1C_EXPORT void Double1COutText(const char* method, const char* param, const char* value)
{
    Quietly([&] { Script()->Out(method ? method : "", param ? param : "", std::string(value ? value : "")); });
}

DOUBLE1C_EXPORT void Double1COutInt(const char* method, const char* param, int32_t value)
{
    Quietly([&] { Script()->Out(method ? method : "", param ? param : "", value); });
}

DOUBLE1C_EXPORT void Double1CFail(const char* method, const char* text)
{
    Quietly([&] { Script()->Fail(method ? method : "", text ? text : ""); });
}

DOUBLE1C_EXPORT const char* Double1CTranscript()
{
    // Static, because the returned pointer has to outlive this call; the next call overwrites the
    // text.
    static std::string text;
    text = Script()->TranscriptText();
    return text.c_str();
}

DOUBLE1C_EXPORT int32_t Double1CLive()
{
    return Script()->Live();
}

DOUBLE1C_EXPORT void Double1CMainProperty(const char* name, const char* value)
{
    std::lock_guard guard(MainLock());
    // Setting a name again replaces its value, and a null argument is stored as an empty text.
    MainProperties()[name ? name : ""] = value ? value : "";
}
