// The simulated fiscal storage's notifications on the sale of marked goods:
// a queue of notifications waiting for the marking server, read block by
// block after FNBeginReadNotifications (each block with its offset in the
// notification, the notification's number and size), the end code 8 after
// the last one; a confirmation with the notification's CRC takes it off the
// queue. The transfer state counts the queue.

#include "platform/kelvo/SimFN.h"
#include "platform/kelvo/SimSession.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"

#include <cmath>
#include <deque>

namespace kelvo {

namespace {

constexpr size_t BlockSize = 48;
// A confirmation whose CRC is not the notification's.
constexpr int WrongParameters = 0x09;
// Notifications the storage holds when it is full.
constexpr int Capacity = 200;

struct Notification {
    uint32_t Number = 0;
    TDateTime When;
    std::string Data;
};

struct NotificationQueue {
    std::deque<Notification> Items;
    bool Reading = false;
    size_t Next = 0;     // the notification being read
    size_t Offset = 0;   // its next byte
};

uint16_t Crc16(const std::string& bytes)
{
    uint16_t crc = 0xFFFF;
    for (unsigned char byte : bytes) {
        crc ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::string LittleEndian(uint32_t value, int size)
{
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Bytes 1-2 the format, 3-4 the CRC of the others (low byte first), then
// the notification's tags: the FN, the document, the time, the marking
// code, the quantity and the check result.
std::string NotificationData(uint32_t number, TDateTime when)
{
    const auto unix = static_cast<uint32_t>(std::llround((when.Value - 25569.0) * 86400.0));
    const std::string code = "0104650117240409215" + std::string("Q7d&gB") + static_cast<char>('A' + number % 26);
    std::string body = FNTlv(1041, FNSerial) + FNTlv(1040, LittleEndian(100 + number, 4)) +
                       FNTlv(1012, LittleEndian(unix, 4)) + FNTlv(2000, code) + FNTlv(1023, LittleEndian(1, 1)) +
                       FNTlv(2106, LittleEndian(0x0F, 1));
    const std::string head("\x01\x05", 2);
    const uint16_t crc = Crc16(head + body);
    return head + LittleEndian(crc, 2) + body;
}

void Seed(NotificationQueue& queue)
{
    for (uint32_t number = 1; number <= 6; ++number) {
        const TDateTime when = EncodeDateTime({2026, 3, 16, 10 + static_cast<int>(number), 5, 0, 0});
        queue.Items.push_back({number, when, NotificationData(number, when)});
    }
}

void SetDateAndTime(PropertyBag& p, TDateTime value)
{
    const double day = std::floor(value.Value);
    p.Set({{prop::Date, TDateTime(day)}, {prop::Time, TDateTime(value.Value - day)}});
}

} // namespace

void InstallNotifications(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    auto queue = std::make_shared<NotificationQueue>();
    // A storage that has made receipts has notifications on their goods.
    if (!fn->Documents.empty())
        Seed(*queue);

    sim.Handle(method::FNBeginReadNotifications, [queue](SimDriver& s) {
        queue->Reading = true;
        queue->Next = 0;
        queue->Offset = 0;
        const Notification* first = queue->Items.empty() ? nullptr : &queue->Items.front();
        s.Props().Set({{prop::NotificationCount, static_cast<int32_t>(queue->Items.size())},
                       {prop::NotificationNumber, static_cast<int32_t>(first ? first->Number : 0)},
                       {prop::NotificationSize, static_cast<int32_t>(first ? first->Data.size() : 0)}});
        return code::Ok;
    });
    sim.Handle(method::FNReadNotificationBlock, [queue](SimDriver& s) {
        PropertyBag& p = s.Props();
        if (!queue->Reading || queue->Next >= queue->Items.size()) {
            queue->Reading = false;
            p.Set(prop::DataBlock, std::string());
            return code::NoMoreData;
        }
        const Notification& n = queue->Items[queue->Next];
        const std::string block = n.Data.substr(queue->Offset, BlockSize);
        p.Set({{prop::DataOffset, static_cast<int32_t>(queue->Offset)},
               {prop::NotificationNumber, static_cast<int32_t>(n.Number)},
               {prop::NotificationSize, static_cast<int32_t>(n.Data.size())},
               {prop::DataBlock, rtl::BytesToUtf8(rtl::CodePage::Cp1251, block)}});
        queue->Offset += block.size();
        if (queue->Offset >= n.Data.size()) {
            ++queue->Next;
            queue->Offset = 0;
        }
        return code::Ok;
    });
    sim.Handle(method::FNConfirmNotificationRead, [queue](SimDriver& s) {
        const PropertyBag& p = s.Props();
        const auto number = static_cast<uint32_t>(p.Int(prop::NotificationNumber));
        for (auto it = queue->Items.begin(); it != queue->Items.end(); ++it) {
            if (it->Number != number)
                continue;
            const uint16_t crc = Crc16(it->Data.substr(0, 2) + it->Data.substr(4));
            if (static_cast<uint32_t>(p.Int(prop::CheckSum)) != crc)
                return WrongParameters;
            const auto index = static_cast<size_t>(it - queue->Items.begin());
            queue->Items.erase(it);
            if (index < queue->Next)
                --queue->Next;
            else if (index == queue->Next)
                queue->Offset = 0;
            return code::Ok;
        }
        return fn::NoData;
    });
    sim.Handle(method::FNGetKMServerExchangeStatus, [queue](SimDriver& s) {
        PropertyBag& p = s.Props();
        const Notification* first = queue->Items.empty() ? nullptr : &queue->Items.front();
        p.Set({{prop::MessageState, int32_t{queue->Reading ? 1 : 0}},
               {prop::MessageCount, static_cast<int32_t>(queue->Items.size())},
               {prop::MessageNumber, static_cast<int32_t>(first ? first->Number : 0)},
               {prop::FreeMemorySize, static_cast<int32_t>(queue->Items.size() * 100 / Capacity)}});
        SetDateAndTime(p, first ? first->When : TDateTime());
        return code::Ok;
    });
}

} // namespace kelvo
