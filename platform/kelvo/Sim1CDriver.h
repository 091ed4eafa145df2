#pragma once
// The simulated 1C interface class: the embedded default behind the
// add-in, answering as a register would. Devices are opened by Open or
// ConnectEquipment and named by the identifier handed out; a shift opens
// and closes; receipts count up; a failed call answers false and leaves its
// code and text for GetLastError. Every text it is given is data: it is
// written into the output packages escaped, never interpreted.

#include "platform/kelvo/Driver1CObject.h"

#include <map>
#include <string>

namespace kelvo {

class Sim1CDriver : public Driver1CObject {
public:
    // GetLastError's codes.
    enum ErrorCode {
        ErrNone = 0,
        ErrNoDevice = 1,
        ErrShiftOpen = 2,
        ErrShiftClosed = 3,
        ErrUnknownAction = 4,
        ErrNoKMSession = 5,
        ErrBadAmount = 6,
        ErrUnknownRequest = 7,
    };

protected:
    com::Status OnCall(const onec1c::MemberInfo& method, std::vector<com::OleVariant>& args,
                       com::OleVariant& result) override;

private:
    struct Device {
        bool ShiftOpen = false;
        int ShiftNumber = 0;
        int CheckNumber = 0;       // receipts in the shift
        int DocumentNumber = 0;    // fiscal documents of the storage
        bool KMSession = false;
        std::string LastKMRequest;
    };

    bool Fail(int code, std::string text);
    Device* Find(const std::string& id);
    std::string Connect();
    std::string NextDocument(Device& device, const char* root);

    std::map<std::string, Device> FDevices;
    std::map<std::string, std::string> FParameters;
    std::string FApplication;
    int FNextDevice = 1;
    int FNextRequest = 1;
    int FLastError = ErrNone;
    std::string FLastErrorText;
};

} // namespace kelvo
