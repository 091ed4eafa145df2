// The simulated register describes each of its error codes, 0 to 255.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/RegisterErrors.h"
#include "platform/kelvo/ResultCodes.h"

namespace kelvo {

void InstallErrorTexts(SimDriver& sim)
{
    sim.Handle(method::ReadErrorDescription, [](SimDriver& s) {
        int code = s.Props().Int(prop::ErrorCode);
        if (code < 0 || code > 255)
            return code::InvalidParameter;   // not a code of the register
        s.Props().Set(prop::ErrorDescription, RegisterErrorText(code));
        return code::Ok;
    });
}

} // namespace kelvo
