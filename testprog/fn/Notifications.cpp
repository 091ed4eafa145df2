/*
 * Keeps a list of notifications and builds each one's record and checksum from its raw bytes. The
 * list owns its items: SetOwner moves an item between lists through RemoveItem and InsertItem, and
 * destroying a list deletes what it still holds.
 */
#include "testprog/fn/Notifications.h"

#include "foundation/BinUtils.h"
#include "foundation/Crc16.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <string_view>

namespace {

// The record's length field holds 16 bits.
constexpr qsizetype MaxRecordData = 0xFFFF;

std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

} // namespace

uint16_t CRCCITT16(const QByteArray& S, uint32_t Poly, uint32_t Init)
{
    return Crc16Msb(View(S), Poly, Init);
}

uint16_t NotificationCRC(const QByteArray& Data)
{
    // Leaves out the bytes at offsets 2 and 3, so 10 bytes of data give a checksum over 8.
    return CRCCITT16(Data.left(2) + Data.mid(4), 0x1021, 0xFFFF);
}

QByteArray Int2ValueTLV(int Len, int64_t Value)
{
    if (Len < 1 || Len > 8)
        RaiseError("to large data");
    return IntToBin(Value, Len);
}

TNotification::TNotification(TNotifications* AOwner, int ANumber, QByteArray AData)
    : FNumber(ANumber), FData(std::move(AData))
{
    SetOwner(AOwner);
}

TNotification::~TNotification()
{
    // Takes the item out of its list, so no dangling pointer stays there; Clear relies on this to
    // end its loop.
    SetOwner(nullptr);
}

void TNotification::SetOwner(TNotifications* Value)
{
    // Without this test, setting the same owner again would move the item to the end of the list.
    if (Value == FOwner)
        return;
    if (FOwner)
        FOwner->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

uint16_t TNotification::GetCRC() const
{
    return NotificationCRC(FData);
}

QByteArray TNotification::GetData() const
{
    // A longer size would not fit the two-byte length written below.
    if (FData.size() > MaxRecordData)
        RaiseError("Notification " + std::to_string(FNumber) + ": data too long ("
                   + std::to_string(FData.size()) + " bytes)");
    return Int2ValueTLV(2, 201) + Int2ValueTLV(2, FData.size()) + FData;
}

TNotifications::~TNotifications()
{
    Clear();
}

void TNotifications::Clear()
{
    // Each freed item leaves the list by itself.
    while (!FList.empty())
        delete FList.front();
}

TNotification* TNotifications::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ERangeError("List index out of bounds (" + std::to_string(Index) + ")");
    return FList[static_cast<size_t>(Index)];
}

void TNotifications::InsertItem(TNotification* Item)
{
    FList.push_back(Item);
    Item->FOwner = this;
}

void TNotifications::RemoveItem(TNotification* Item)
{
    Item->FOwner = nullptr;
    auto it = std::find(FList.begin(), FList.end(), Item);
    if (it != FList.end())
        FList.erase(it);
}
