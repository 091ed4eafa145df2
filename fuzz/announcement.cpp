// The registers' network announcements: anything accepted is a printable
// serial, an IPv4 address and a port in range, and reads back the same when
// written as a register writes it.

#include "fuzz/FuzzCheck.h"

#include "wizard/TCPDeviceSearch.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<TAnnouncement> a = ParseAnnouncement(datagram);
    if (!a)
        return 0;
    FUZZ_CHECK(size <= static_cast<size_t>(MaxAnnouncementSize));
    FUZZ_CHECK(a->Port >= 1 && a->Port <= 65535);
    FUZZ_CHECK(!a->Serial.isEmpty() && a->Serial.size() <= 64);
    for (QChar c : a->Serial)
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7F && c != u';');
    FUZZ_CHECK(a->IP.count(QLatin1Char('.')) == 3 && a->IP.size() <= 15);
    const QByteArray again =
        ("SN=" + a->Serial + ";IP=" + a->IP + "; port=" + QString::number(a->Port)).toLatin1();
    const std::optional<TAnnouncement> b = ParseAnnouncement(again);
    FUZZ_CHECK(b && b->Serial == a->Serial && b->IP == a->IP && b->Port == a->Port);
    return 0;
}
