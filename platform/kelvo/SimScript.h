#pragma once
// Result codes the simulated driver answers on request, so that the busy
// and end-of-data roads can be tried by hand. The text (configuration value
// SimScript) holds entries "Method=code,code,..." separated by ';' or line
// breaks: "Sale=80,80; GetOperationReg=0,0,51" makes the next two Sale
// calls answer 80 and the third GetOperationReg call 51. A scripted code
// replaces the method's own work; once a method's codes are used up it
// works normally again.

#include "platform/com/Dispatch.h"

#include <deque>
#include <map>
#include <optional>
#include <string_view>

namespace kelvo {

class SimScript {
public:
    // Raises EOleException naming the entry that is not a method of the
    // type library or holds a code that is not an integer.
    static SimScript Parse(std::string_view text);

    // The next scripted code of the method, taken off its queue.
    std::optional<int> Next(com::DispId method);
    bool Empty() const { return FCodes.empty(); }

private:
    std::map<com::DispId, std::deque<int>> FCodes;
};

} // namespace kelvo
