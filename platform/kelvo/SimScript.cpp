/*
 * Turns the script text into one queue of result codes per method and hands the codes out one at a
 * time. Parse cuts the text at ';' and line breaks, finds each method in the type library and
 * files its codes under the dispatch id; Next takes them from the front in the order written. A
 * finished script holds no empty queue, which lets Next take the front without a test.
 */
#include "platform/kelvo/SimScript.h"

#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Text.h"

#include <string>

namespace kelvo {

namespace {

[[noreturn]] void BadEntry(std::string_view entry)
{
    throw EOleException("Неверная запись SimScript: \"" + std::string(entry) + "\"");
}

} // namespace

SimScript SimScript::Parse(std::string_view text)
{
    SimScript script;
    while (!text.empty()) {
        size_t end = text.find_first_of(";\n");
        std::string_view entry = rtl::TrimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (entry.empty())
            continue;
        size_t eq = entry.find('=');
        if (eq == std::string_view::npos)
            BadEntry(entry);
        const MemberInfo* method = FindMethod(rtl::TrimBlanks(entry.substr(0, eq)));
        if (!method)
            BadEntry(entry);
        std::string_view codes = entry.substr(eq + 1);
        // A method named again in a later entry adds to the same queue: "Sale=80; Sale=81" answers
        // 80, then 81.
        std::deque<int>& queue = script.FCodes[method->Id];
        while (true) {
            size_t comma = codes.find(',');
            auto code = TryStrToInt(codes.substr(0, comma));
            if (!code)
                BadEntry(entry);
            queue.push_back(*code);
            if (comma == std::string_view::npos)
                break;
            codes = codes.substr(comma + 1);
        }
    }
    return script;
}

std::optional<int> SimScript::Next(com::DispId method)
{
    auto it = FCodes.find(method);
    if (it == FCodes.end())
        return std::nullopt;
    int code = it->second.front();
    it->second.pop_front();
    if (it->second.empty())
        FCodes.erase(it);
    return code;
}

} // namespace kelvo
