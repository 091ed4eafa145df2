// The rest of the simulated register's status record: the flag words built
// from the sensors, the fiscal memory's state (this register works with a
// fiscal storage, so its fiscal memory is absent), the voltages and the
// key-update state, and the count of operations in the open receipt.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace kelvo {

namespace {

constexpr int DocumentOpenMode = 8;
constexpr int SessionOver24hMode = 3;

int Flags(const PropertyBag& p, std::initializer_list<std::pair<int, com::DispId>> bits)
{
    int value = 0;
    for (const auto& [bit, id] : bits)
        if (p.Bool(id))
            value |= 1 << bit;
    return value;
}

// The device flag word, bit by bit from the sensors it reports.
int DeviceFlags(const PropertyBag& p)
{
    return Flags(p, {
                        {0, prop::JournalRibbonIsPresent},
                        {1, prop::ReceiptRibbonIsPresent},
                        {2, prop::SlipDocumentIsPresent},
                        {3, prop::SlipDocumentIsMoving},
                        {4, prop::PointPosition},
                        {5, prop::EKLZIsPresent},
                        {6, prop::JournalRibbonOpticalSensor},
                        {7, prop::ReceiptRibbonOpticalSensor},
                        {8, prop::JournalRibbonLever},
                        {9, prop::ReceiptRibbonLever},
                        {10, prop::LidPositionSensor},
                        {11, prop::IsDrawerOpen},
                        {12, prop::PresenterOut},
                        {13, prop::PresenterIn},
                        {14, prop::IsEKLZOverflow},
                        {15, prop::QuantityPointPosition},
                    });
}

int MemoryFlags(const PropertyBag& p)
{
    return Flags(p, {
                        {0, prop::FM1IsPresent},
                        {1, prop::FM2IsPresent},
                        {3, prop::FMOverflow},
                        {4, prop::IsBatteryLow},
                        {5, prop::IsLastFMRecordCorrupted},
                        {6, prop::IsFMSessionOpen},
                        {7, prop::IsFM24HoursOver},
                    });
}

struct ModeHistory {
    int Last = -1;
};

} // namespace

void InstallStatusRecord(SimDriver& sim)
{
    PropertyBag& p = sim.Props();
    p.Set({
        {prop::LogicalNumber, 1},
        {prop::PortNumber, 1},              // connected through USB (virtual COM)
        {prop::RegistrationNumber, 1},
        {prop::FreeRegistration, 29},
        {prop::FreeRecordInFM, 0},
        {prop::FM1IsPresent, false},
        {prop::FM2IsPresent, false},
        {prop::LastFMRecordType, 1},
        {prop::SKNOStatus, 0},
        {prop::QuantityOfOperations, 0},
        {prop::PreviousECRMode, 4},
        {prop::UpdateKeysResultCode, 254},  // nothing needed updating
        {prop::UpdateKeysStatus, 0},
        {prop::LastPrintResult, 0},
    });

    auto history = std::make_shared<ModeHistory>();
    auto fill = [history](SimDriver& s) {
        PropertyBag& q = s.Props();
        int mode = q.Int(prop::ECRMode);
        if (history->Last >= 0 && history->Last != mode)
            q.Set(prop::PreviousECRMode, int32_t{history->Last});
        history->Last = mode;
        q.Set(prop::IsFM24HoursOver, mode == SessionOver24hMode);
        q.Set(prop::ECRFlags, int32_t{DeviceFlags(q)});
        q.Set(prop::FMFlags, int32_t{MemoryFlags(q)});
        if (mode != DocumentOpenMode)
            q.Set(prop::QuantityOfOperations, int32_t{0});
        return code::Ok;
    };
    sim.Extend(method::GetECRStatus, fill);
    sim.Extend(method::GetShortECRStatus, fill);

    for (com::DispId op : {method::Sale, method::Buy, method::ReturnSale, method::ReturnBuy, method::SaleEx})
        sim.Extend(op, [](SimDriver& s) {
            s.Props().Set(prop::QuantityOfOperations, int32_t{s.Props().Int(prop::QuantityOfOperations) + 1});
            return code::Ok;
        });

    // The printer's state is reset; a document stays as it is.
    sim.Handle(method::ResetECR, [](SimDriver& s) {
        s.Props().Set(prop::ECRAdvancedMode, int32_t{0});
        return code::Ok;
    });
}

} // namespace kelvo
