// The simulated driver's logical devices: named connection profiles, one of
// them active. The list belongs to the process, as the driver's own
// settings do, so it outlives every driver object.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo {

namespace {

// Keeps a list of connection profiles and registers the handlers that add, delete, change, read
// and activate them. Each handler locks the list before touching it and holds the lock until it
// returns, while Take and Show carry a profile between the LD properties and the list. Activating
// a profile also copies its settings into the connection properties. The list starts with one
// active profile.
struct LogicDevice {
    int Number = 0;
    std::string Name;
    int ComNumber = 1;
    int Baudrate = 6;
    int Timeout = 100;
    std::string ComputerName;
};

struct LogicDeviceList {
    std::mutex Lock;
    std::vector<LogicDevice> Items {{1, "Кельво по умолчанию", 1, 6, 100, "localhost"}};
    // 0 when the list has become empty; profile numbers start at 1, so it matches none.
    int Active = 1;
    // Only grows, so the number of a deleted profile is not given out again.
    int NextNumber = 2;

    // The pointer leads into Items: use it only under the lock, and not after an add or an erase,
    // which may move the elements.
    LogicDevice* Find(int number)
    {
        auto it = std::find_if(Items.begin(), Items.end(), [number](const LogicDevice& d) { return d.Number == number; });
        return it == Items.end() ? nullptr : &*it;
    }
};

// Built on the first call, which C++ makes safe between threads.
LogicDeviceList& Devices()
{
    static LogicDeviceList list;
    return list;
}

void Show(PropertyBag& p, const LogicDevice& d)
{
    p.Set({{prop::LDNumber, d.Number},
           {prop::LDName, d.Name},
           {prop::LDComNumber, d.ComNumber},
           {prop::LDBaudrate, d.Baudrate},
           {prop::LDTimeout, d.Timeout},
           {prop::LDComputerName, d.ComputerName}});
}

// The profile as the properties give it; false when it cannot be kept.
bool Take(const PropertyBag& p, LogicDevice& d)
{
    const std::string& name = p.Str(prop::LDName);
    // Refuses an empty name or one of spaces and tabs only; any other name is kept untrimmed.
    if (name.find_first_not_of(" \t") == std::string::npos)
        return false;
    d.Name = name;
    d.ComNumber = p.Int(prop::LDComNumber);
    d.Baudrate = p.Int(prop::LDBaudrate);
    d.Timeout = p.Int(prop::LDTimeout);
    d.ComputerName = p.Str(prop::LDComputerName);
    // By now d is already overwritten, so callers pass a scratch object and drop it on false.
    // Number is left for the caller to set.
    return d.ComNumber >= 1 && d.ComNumber <= 256 && d.Baudrate >= 0 && d.Baudrate <= 9;
}

void Count(PropertyBag& p, const LogicDeviceList& list)
{
    p.Set(prop::LDCount, static_cast<int>(list.Items.size()));
}

} // namespace

void InstallLogicDevices(SimDriver& sim)
{
    sim.HandleLocal(method::AddLD, [](SimDriver& s) {
        LogicDeviceList& list = Devices();
        std::lock_guard guard(list.Lock);
        LogicDevice d;
        if (!Take(s.Props(), d))
            return code::InvalidParameter;
        // Taken only after the profile has passed, so a refused add uses up no number.
        d.Number = list.NextNumber++;
        list.Items.push_back(d);
        s.Props().Set(prop::LDNumber, d.Number);
        Count(s.Props(), list);
        return code::Ok;
    });
    sim.HandleLocal(method::DeleteLD, [](SimDriver& s) {
        LogicDeviceList& list = Devices();
        std::lock_guard guard(list.Lock);
        const int number = s.Props().Int(prop::LDNumber);
        if (!list.Find(number))
            return code::InvalidParameter;
        std::erase_if(list.Items, [number](const LogicDevice& d) { return d.Number == number; });
        // The first remaining profile takes over: deleting active 2 from 1, 2, 3 activates 1. The
        // connection properties are not changed here.
        if (list.Active == number)
            list.Active = list.Items.empty() ? 0 : list.Items.front().Number;
        Count(s.Props(), list);
        return code::Ok;
    });
    sim.HandleLocal(method::SetParamLD, [](SimDriver& s) {
        LogicDeviceList& list = Devices();
        std::lock_guard guard(list.Lock);
        LogicDevice* d = list.Find(s.Props().Int(prop::LDNumber));
        LogicDevice changed;
        if (!d || !Take(s.Props(), changed))
            return code::InvalidParameter;
        // Take does not set the number; without this line the profile would get number 0 and could
        // no longer be found by its own.
        changed.Number = d->Number;
        *d = changed;
        return code::Ok;
    });
    sim.HandleLocal(method::GetParamLD, [](SimDriver& s) {
        LogicDeviceList& list = Devices();
        std::lock_guard guard(list.Lock);
        const LogicDevice* d = list.Find(s.Props().Int(prop::LDNumber));
        if (!d)
            return code::InvalidParameter;
        Show(s.Props(), *d);
        return code::Ok;
    });
    sim.HandleLocal(method::SetActiveLD, [](SimDriver& s) {
        LogicDeviceList& list = Devices();
        std::lock_guard guard(list.Lock);
        const LogicDevice* d = list.Find(s.Props().Int(prop::LDNumber));
        if (!d)
            return code::InvalidParameter;
        list.Active = d->Number;
        // The comparison must come before the properties are set, or it would find no difference.
        // A new timeout or computer name alone does not drop the connection.
        PropertyBag& p = s.Props();
        // The connection moves to the profile's port.
        if (p.Int(prop::ComNumber) != d->ComNumber || p.Int(prop::BaudRate) != d->Baudrate)
            s.SetConnected(false);
        p.Set({{prop::ComNumber, d->ComNumber},
               {prop::BaudRate, d->Baudrate},
               {prop::Timeout, d->Timeout},
               {prop::ComputerName, d->ComputerName}});
        return code::Ok;
    });
    sim.HandleLocal(method::GetActiveLD, [](SimDriver& s) {
        LogicDeviceList& list = Devices();
        std::lock_guard guard(list.Lock);
        const LogicDevice* d = list.Find(list.Active);
        if (!d)
            return code::InvalidParameter;
        Show(s.Props(), *d);
        return code::Ok;
    });
    sim.HandleLocal(method::GetCountLD, [](SimDriver& s) {
        LogicDeviceList& list = Devices();
        std::lock_guard guard(list.Lock);
        Count(s.Props(), list);
        return code::Ok;
    });
    sim.HandleLocal(method::EnumLD, [](SimDriver& s) {
        LogicDeviceList& list = Devices();
        std::lock_guard guard(list.Lock);
        // A position from 0, not a profile number: once profile 1 is deleted from 1, 2, 3, index 0
        // shows profile 2.
        const int index = s.Props().Int(prop::LDIndex);
        // Set before the index is checked, so the caller gets the count even when the index is
        // refused.
        Count(s.Props(), list);
        if (index < 0 || index >= static_cast<int>(list.Items.size()))
            return code::InvalidParameter;
        Show(s.Props(), list.Items[static_cast<size_t>(index)]);
        return code::Ok;
    });
}

} // namespace kelvo
