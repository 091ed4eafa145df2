#pragma once
// Register tables on the scripted driver for the wizard's page tests: the
// cells a test presets answer ReadTable, GetFieldStruct and WriteTable
// (row 1 only); any other cell answers 93. The logical tables 18, 19 and
// 24 keep their numbers. TableCalls() sums a transcript up as
// "read 16.1" and "write 21.4=7779", in order, other calls as
// "call Name -> code".

#include "tests/support/RecordingDriver.h"
#include "tests/support/ScriptedDriver.h"

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class ScriptedTables {
public:
    using Value = std::variant<int, std::string>;

    // Binds the tables to the script; the object must outlive its use.
    void Install(ScriptedDriver& Script)
    {
        Script.OnCall("ReadModelParamValue", [](ScriptedDriver& d) {
            const int n = d.Int("ModelParamNumber");
            d.Set("ModelParamValue", n == 72 ? 18 : n == 73 ? 19 : n == 75 ? 24 : 0);
            return 0;
        });
        Script.OnCall("GetFieldStruct", [this](ScriptedDriver& d) {
            const auto it = Cells.find(Key(d));
            if (it == Cells.end())
                return 93;
            d.Set("FieldType", std::holds_alternative<std::string>(it->second));
            return 0;
        });
        Script.OnCall("ReadTable", [this](ScriptedDriver& d) {
            const auto it = Cells.find(Key(d));
            if (it == Cells.end())
                return 93;
            if (const auto* s = std::get_if<std::string>(&it->second)) {
                d.Set("ValueOfFieldString", *s);
                d.Set("ValueOfFieldInteger", 0);
            } else {
                d.Set("ValueOfFieldInteger", std::get<int>(it->second));
                d.Set("ValueOfFieldString", std::to_string(std::get<int>(it->second)));
            }
            return 0;
        });
        Script.OnCall("WriteTable", [this](ScriptedDriver& d) {
            const auto it = Cells.find(Key(d));
            if (it == Cells.end())
                return 93;
            if (std::holds_alternative<std::string>(it->second))
                it->second = d.Str("ValueOfFieldString");
            else
                it->second = d.Int("ValueOfFieldInteger");
            return 0;
        });
    }

    void Set(int Table, int Field, Value V) { Cells[{Table, Field}] = std::move(V); }
    int Int(int Table, int Field) const { return std::get<int>(Cells.at({Table, Field})); }
    std::string Str(int Table, int Field) const { return std::get<std::string>(Cells.at({Table, Field})); }

    std::map<std::pair<int, int>, Value> Cells;

private:
    static std::pair<int, int> Key(const ScriptedDriver& d) { return {d.Int("TableNumber"), d.Int("FieldNumber")}; }
};

// The transcript's table reads and writes and its other calls; model
// parameters and field structures left out.
inline std::vector<std::string> TableCalls(const RecordingDriver& Recorder)
{
    std::map<std::string, std::string> last;
    std::string value;
    std::vector<std::string> lines;
    for (const RecordingDriver::Record& r : Recorder.Records()) {
        if (r.What == RecordingDriver::Kind::Put) {
            last[r.Name] = r.Value;
            if (r.Name == "ValueOfFieldString" || r.Name == "ValueOfFieldInteger")
                value = r.Value;
            continue;
        }
        if (r.What != RecordingDriver::Kind::Call || r.Name == "ReadModelParamValue" || r.Name == "GetFieldStruct")
            continue;
        const std::string code = r.Value == "0" ? "" : " -> " + r.Value;
        const std::string cell = last["TableNumber"] + "." + last["FieldNumber"];
        if (r.Name == "ReadTable")
            lines.push_back("read " + cell + code);
        else if (r.Name == "WriteTable")
            lines.push_back("write " + cell + "=" + value + code);
        else
            lines.push_back("call " + r.Name + " -> " + r.Value);
    }
    return lines;
}
