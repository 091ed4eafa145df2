/*
 * Turns the system's serial ports into records with a usable COM number. The raw list comes from a
 * replaceable lister or, without one, from the simulator or the system, depending on the driver
 * class. The number is parsed from the friendly name, and ports without one are dropped. Vendor
 * and product numbers are not stored but parsed from the hardware string on request.
 */
#include "wizard/ComportUtils.h"

#include "foundation/untLogger.h"
#include "platform/kelvo/DriverClass.h"
#include "platform/kelvo/SimSearch.h"

#include <mutex>

namespace {

std::mutex& ListerLock()
{
    static std::mutex lock;
    return lock;
}

TPortLister& CurrentLister()
{
    static TPortLister lister;
    return lister;
}

std::vector<win::TSystemSerialPort> BenchPorts()
{
    std::vector<win::TSystemSerialPort> ports;
    for (int number : kelvo::SimBenchPorts()) {
        const QString name = QStringLiteral("COM%1").arg(number);
        ports.push_back({QStringLiteral("Порт симулятора (%1)").arg(name), QString(), name});
    }
    return ports;
}

std::vector<win::TSystemSerialPort> DefaultListing()
{
    if (kelvo::DriverClassId() == kelvo::DefaultDriverClassId)
        return BenchPorts();
    return win::ListSystemSerialPorts();
}

// Cuts spaces and control characters, including trailing nulls, from the end only; a string made
// of nothing else becomes empty.
QString TrimRightControls(QString S)
{
    while (!S.isEmpty() && S.back().unicode() < 33)
        S.chop(1);
    return S;
}

QString Hex4(int Value)
{
    return QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0'));
}

} // namespace

int TSerialPortRec::VendorID() const
{
    int vid = 0, pid = 0;
    ParseVidPid(HWStr, vid, pid);
    return vid;
}

int TSerialPortRec::ProductID() const
{
    int vid = 0, pid = 0;
    ParseVidPid(HWStr, vid, pid);
    return pid;
}

// "Serial (COM12)" gives 12. A printer port, a missing bracket or text such as "(COM1x)" gives -1,
// which EnumPorts takes as a reason to drop the port.
int ParseComNumber(const QString& FriendlyName)
{
    if (FriendlyName.contains(QLatin1String("(LPT")))
        return -1;
    const qsizetype start = FriendlyName.indexOf(QLatin1String("(COM"));
    if (start < 0)
        return -1;
    const QString rest = FriendlyName.mid(start + 4);
    const qsizetype end = rest.indexOf(QLatin1Char(')'));
    if (end < 0)
        return -1;
    bool ok = false;
    const int number = rest.left(end).toInt(&ok, 10);
    return ok ? number : -1;
}

int HexToIntDef(const QString& Text)
{
    bool ok = false;
    const int value = Text.toInt(&ok, 16);
    return ok ? value : 0;
}

// "VID_0403&PID_6001" gives 0x0403 and 0x6001, in either letter case. Without a vendor part both
// stay 0, even if a product part is present.
void ParseVidPid(const QString& HWStr, int& Vid, int& Pid)
{
    Vid = 0;
    Pid = 0;
    const QString lower = HWStr.toLower();
    const qsizetype vid = lower.indexOf(QLatin1String("vid_"));
    if (vid < 0)
        return;
    Vid = HexToIntDef(lower.mid(vid + 4, 4));
    const qsizetype pid = lower.indexOf(QLatin1String("pid_"));
    if (pid >= 0)
        Pid = HexToIntDef(lower.mid(pid + 4, 4));
}

TPortLister SetPortLister(TPortLister Lister)
{
    std::lock_guard guard(ListerLock());
    TPortLister previous = std::move(CurrentLister());
    CurrentLister() = std::move(Lister);
    return previous;
}

void TSerialPorts::EnumPorts()
{
    const TLogger log("ComportUtils");
    log.Debug("EnumPorts");
    // Each call rebuilds the list, so indexes from an earlier call no longer hold.
    clear();
    TPortLister lister;
    {
        // The lister is copied under the lock but called outside it, so a slow one does not block
        // SetPortLister and may even call it.
        std::lock_guard guard(ListerLock());
        lister = CurrentLister();
    }
    const std::vector<win::TSystemSerialPort> ports = lister ? lister() : DefaultListing();
    for (const win::TSystemSerialPort& port : ports) {
        TSerialPortRec rec;
        rec.FriendlyName = TrimRightControls(port.FriendlyName);
        rec.ComNumber = ParseComNumber(rec.FriendlyName);
        rec.Name = QStringLiteral("COM%1").arg(rec.ComNumber);
        rec.HWStr = TrimRightControls(port.HardwareId);
        rec.SystemPath = port.SystemPath;
        // Name has been built as "COM-1" by now for a port without a number, so the record must
        // not get past this point.
        if (rec.ComNumber < 0)
            continue;
        log.Debug(("  " + rec.Name).toStdString());
        log.Debug(("  " + rec.FriendlyName).toStdString());
        log.Debug(("  " + rec.HWStr).toStdString());
        log.Debug(("  vid=" + Hex4(rec.VendorID()) + " pid=" + Hex4(rec.ProductID())).toStdString());
        log.Debug("----------------");
        // The move comes last because the log lines above still read the record.
        push_back(std::move(rec));
    }
}

// With duplicate numbers the first record in listing order wins; -1 means there is none.
int TSerialPorts::IndexOfComNumber(int AComNumber) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].ComNumber == AComNumber)
            return static_cast<int>(i);
    return -1;
}
