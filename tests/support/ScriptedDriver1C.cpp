/*
 * Lets a test queue replies per method in a Script1C, which any number of driver doubles share
 * through a shared_ptr. A call on a double takes the next reply for its method, fills in outs and
 * result, and appends one line to the common transcript. Each Script1C operation takes the mutex
 * for itself, so lines from several threads stay whole but may interleave. Every double holds the
 * script alive, which lets its destructor still log there.
 */
#include "tests/support/ScriptedDriver1C.h"

#include <stdexcept>

namespace {

using kelvo::onec1c::MemberInfo;

// FindMember can also return a property, hence the IsMethod check.
const MemberInfo& MethodNamed(std::string_view name)
{
    const MemberInfo* m = kelvo::onec1c::FindMember(name);
    if (!m || !m->IsMethod())
        throw std::invalid_argument("no such method of the 1C class: " + std::string(name));
    return *m;
}

// Run while the test is scripting, so a wrong name throws there and not in a later driver call.
// The name of an in parameter is refused too.
void CheckOut(const MemberInfo& m, std::string_view param)
{
    for (int i = 0; i < m.ParamCount(); ++i)
        if (param == m.Params[static_cast<size_t>(i)].Name && m.Params[static_cast<size_t>(i)].Out)
            return;
    throw std::invalid_argument(std::string(m.Name) + " has no out parameter " + std::string(param));
}

// The quotes keep types apart in the transcript: the string 7 prints as "7", the number as 7.
std::string ValueText(const com::OleVariant& v)
{
    return v.Type() == com::VarType::String ? "\"" + v.AsString() + "\"" : v.ToString();
}

} // namespace

void Script1C::Answer(std::string_view method, com::OleVariant result, std::map<std::string, com::OleVariant> outs)
{
    const MemberInfo& m = MethodNamed(method);
    // Checked before anything is queued, so a bad name leaves the script unchanged.
    for (const auto& [name, value] : outs)
        CheckOut(m, name);
    std::lock_guard guard(FLock);
    FScript[m.Id].push_back({false, {}, std::move(result), std::move(outs)});
}

void Script1C::Out(std::string_view method, std::string_view param, com::OleVariant value)
{
    const MemberInfo& m = MethodNamed(method);
    CheckOut(m, param);
    std::lock_guard guard(FLock);
    auto& queue = FScript[m.Id];
    // With no reply waiting, one is created, so Out works without a prior Answer. If a WordBool
    // method's reply has an empty result it becomes true, matching what an unscripted call
    // returns.
    if (queue.empty())
        queue.push_back({false, {}, kelvo::onec1c::EmptyValue(m.Type), {}});
    if (m.Type == kelvo::onec1c::ParamType::WordBool && queue.back().Result.IsEmpty())
        queue.back().Result = true;
    queue.back().Outs[std::string(param)] = std::move(value);
}

void Script1C::Fail(std::string_view method, std::string text)
{
    const MemberInfo& m = MethodNamed(method);
    std::lock_guard guard(FLock);
    FScript[m.Id].push_back({true, std::move(text), {}, {}});
}

std::vector<std::string> Script1C::Transcript() const
{
    std::lock_guard guard(FLock);
    return FTranscript;
}

std::string Script1C::TranscriptText() const
{
    std::lock_guard guard(FLock);
    std::string text;
    for (const std::string& line : FTranscript) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

// The counters are kept: after "create #1" and Clear() the next object is still #2, and Live()
// goes on counting objects that exist.
void Script1C::Clear()
{
    std::lock_guard guard(FLock);
    FScript.clear();
    FTranscript.clear();
}

int Script1C::Live() const
{
    std::lock_guard guard(FLock);
    return FLive;
}

int Script1C::Created()
{
    std::lock_guard guard(FLock);
    ++FLive;
    const int number = ++FCreated;
    FTranscript.push_back("create #" + std::to_string(number));
    return number;
}

void Script1C::Destroyed(int number)
{
    std::lock_guard guard(FLock);
    --FLive;
    FTranscript.push_back("destroy #" + std::to_string(number));
}

void Script1C::Write(std::string line)
{
    std::lock_guard guard(FLock);
    FTranscript.push_back(std::move(line));
}

// On false the reply is left as the caller passed it, and the caller supplies the default.
bool Script1C::Next(com::DispId method, Reply& answer)
{
    std::lock_guard guard(FLock);
    auto it = FScript.find(method);
    if (it == FScript.end() || it->second.empty())
        return false;
    answer = std::move(it->second.front());
    it->second.pop_front();
    return true;
}

// FNumber is initialised from FScript, so FScript must stay declared first in the class.
ScriptedDriver1C::ScriptedDriver1C(std::shared_ptr<Script1C> script)
    : FScript(std::move(script)), FNumber(FScript->Created())
{
}

ScriptedDriver1C::~ScriptedDriver1C()
{
    FScript->Destroyed(FNumber);
}

com::Status ScriptedDriver1C::OnCall(const MemberInfo& m, std::vector<com::OleVariant>& args, com::OleVariant& result)
{
    // The in values are put into the line before the reply is applied, so it shows what the caller
    // passed.
    std::string line = std::string(m.Name) + "(";
    bool first = true;
    for (int i = 0; i < m.ParamCount(); ++i) {
        const kelvo::onec1c::ParamInfo& p = m.Params[static_cast<size_t>(i)];
        if (p.Out)
            continue;
        line += (first ? "" : ", ") + std::string(p.Name) + "=" + ValueText(args[static_cast<size_t>(i)]);
        first = false;
    }
    line += ") -> ";

    Script1C::Reply answer;
    if (!FScript->Next(m.Id, answer)) {
        // A default Reply is not a failure and has no outs, so only the result needs filling in.
        answer.Result = m.Type == kelvo::onec1c::ParamType::WordBool ? com::OleVariant(true)
                                                                     : kelvo::onec1c::EmptyValue(m.Type);
    }
    // Returns before outs and result are written, so a failed call leaves the caller's values
    // alone.
    if (answer.Failed) {
        FScript->Write(line + "error: " + answer.ErrorText);
        return com::Status::Error(com::E_FAIL, answer.ErrorText);
    }
    for (auto& [name, value] : answer.Outs)
        kelvo::ArgRef(m, args, name) = value;
    result = answer.Result;
    FScript->Write(line + ValueText(result));
    return com::Status::Ok();
}

com::Status ScriptedDriver1C::OnGet(const MemberInfo& p, com::OleVariant& value)
{
    // Logged before the base class acts, so an access it refuses appears as well.
    FScript->Write(std::string("get ") + p.Name);
    return Driver1CObject::OnGet(p, value);
}

com::Status ScriptedDriver1C::OnPut(const MemberInfo& p, const com::OleVariant& value)
{
    FScript->Write(std::string("put ") + p.Name + "=" + ValueText(value));
    return Driver1CObject::OnPut(p, value);
}
