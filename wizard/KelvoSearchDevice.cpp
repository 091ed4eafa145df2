/*
 * Looks for a register on one port by trying baud rates in turn until one answers. Search clears
 * the state and starts a worker that runs SearchProc; the caller polls GetState, and Stop raises a
 * flag that the worker reads before each rate. Name, serial, parameters and state cross the
 * threads under FLock, but the driver object is used without it. SetParams drives that same
 * object, so it belongs before Search.
 */
#include "wizard/KelvoSearchDevice.h"

#include "platform/rtl/Exception.h"
#include "wizard/untUtils2.h"

namespace {

const QString Cancelled = QStringLiteral("Поиск отменен");

} // namespace

TKelvoSearchDevice::TKelvoSearchDevice()
    : FBaudrates {115200, 4800, 230400, 460800, 921600, 57600, 19200, 9600, 38400, 2400},
      FDevice(std::make_unique<TKelvoDevice>())
{
    FDevice->setOFDExchangeSuspended(true);
    FParams.Timeout = 600;
}

TKelvoSearchDevice::~TKelvoSearchDevice()
{
    // The flag goes up first so that the worker gives up at its next rate; the thread must be gone
    // before the driver object it uses is disconnected and freed.
    FCancel = true;
    FThread.reset();
    // A destructor must not raise; the object goes anyway.
    try {
        FDevice->Disconnect();
    } catch (...) {
    }
}

void TKelvoSearchDevice::Search()
{
    // The earlier worker goes before FCancel is lowered; in the other order a stopped search could
    // carry on through its remaining rates.
    FThread.reset();
    // Reset here, not on the worker: a Stop or a look at the state right
    // after Search must not be undone by a worker that starts late.
    {
        std::lock_guard guard(FLock);
        FState = TSearchState();
    }
    FCancel = false;
    FThread = TNotifyThread::CreateThread([this](TNotifyThread*) { SearchProc(); });
    FThread->Start();
}

void TKelvoSearchDevice::Stop()
{
    FCancel = true;
}

void TKelvoSearchDevice::WaitFor()
{
    if (FThread)
        FThread->WaitFor();
}

void TKelvoSearchDevice::Added()
{
    std::lock_guard guard(FLock);
    FState.Added = true;
}

QString TKelvoSearchDevice::GetName() const
{
    std::lock_guard guard(FLock);
    return FName;
}

QString TKelvoSearchDevice::GetSerial() const
{
    std::lock_guard guard(FLock);
    return FSerial;
}

TSearchState TKelvoSearchDevice::GetState() const
{
    std::lock_guard guard(FLock);
    return FState;
}

TSearchParamsRec TKelvoSearchDevice::GetParams() const
{
    std::lock_guard guard(FLock);
    return FParams;
}

void TKelvoSearchDevice::SetParams(const TSearchParamsRec& Value)
{
    {
        // The lock covers just the copy, so the getters need not wait for the driver calls below.
        std::lock_guard guard(FLock);
        FParams = Value;
    }
    FDevice->Disconnect();
    FDevice->setPortNumber(Value.PortNumber);
    FDevice->setTimeout(Value.Timeout);
    FDevice->setConnectionType(0);
    FDevice->setProtocolType(0);
}

void TKelvoSearchDevice::SetText(const QString& Text)
{
    std::lock_guard guard(FLock);
    FState.Text = Text;
}

void TKelvoSearchDevice::SearchProc()
{
    TKelvoDevice& d = *FDevice;
    const TSearchParamsRec params = GetParams();
    for (qsizetype i = 0; i < FBaudrates.size(); ++i) {
        const int rate = FBaudrates[i];
        const bool last = i == FBaudrates.size() - 1;
        try {
            // The throw is caught within the same iteration, so after Stop the loop still walks
            // the remaining rates, throwing at each before the port is locked, until the last one
            // sets Finished with the cancel text.
            if (FCancel)
                throw EAbort(Cancelled.toStdString());
            SetText(QStringLiteral("Поиск: ") + QString::number(rate));
            d.Disconnect();
            d.setConnectionType(0);
            d.setProtocolType(0);
            d.setComNumber(params.PortNumber);
            d.setTimeout(1000);
            d.setSearchTimeout(600);
            // One send and one read per command keep a rate that gets no answer short.
            d.setMaxCommandSendCount(1);
            d.setMaxAnswerReadCount(1);
            d.setBaudRate(TKelvoBaudrate::BaudrateToCode(rate));
            Check(d.LockPort());
            int metrics = 0;
            QString description;
            QString serialText;
            bool serialRead = false;
            int model = 0;
            // On an error the inner handler gives the port lock back before the outer ones
            // disconnect; the normal path unlocks right after this block.
            try {
                metrics = d.GetDeviceMetrics();
                // A negative result is an error code and fails this rate. A positive one still
                // counts as a found register, and its number and description are appended to the
                // text; 0 adds nothing.
                if (metrics < 0)
                    Check(metrics);
                // Taken before ReadSerialNumber, because the description follows the driver's
                // latest call.
                description = d.ResultCodeDescription();
                model = d.UModel();
                serialRead = d.ReadSerialNumber() == 0;
                serialText = serialRead ? d.SerialNumber() : d.ResultCodeDescription();
            } catch (...) {
                d.UnlockPort();
                throw;
            }
            d.UnlockPort();
            const QString name = d.UDescription().trimmed();
            const QString port =
                params.PortPath.isEmpty() ? QStringLiteral("COM%1").arg(params.PortNumber) : params.PortPath;
            QString text = QStringLiteral("%1, %2, %3, ЗН: %4").arg(name, port, QString::number(rate), serialText.trimmed());
            if (metrics > 0)
                text += QStringLiteral(": %1, %2").arg(metrics).arg(description);
            {
                // Everything found is stored under one lock together with Finished, so a caller
                // that sees Finished can then read the matching name, serial and rate.
                std::lock_guard guard(FLock);
                FName = name;
                // A failed read leaves no serial: the error text is no factory number.
                FSerial = serialRead ? serialText.trimmed() : QString();
                FParams.Baudrate = rate;
                FState.DeviceID = model;
                FState.Text = text;
                FState.Succeded = true;
                FState.Finished = true;
            }
            d.Disconnect();
            return;
        } catch (const EAbort& e) {
            d.Disconnect();
            // An earlier rate's failure is dropped because a later rate may still answer; with ten
            // rates, only index 9 reports the end.
            if (last) {
                std::lock_guard guard(FLock);
                FState.Finished = true;
                FState.Text = QString::fromStdString(e.what());
            }
        } catch (const std::exception&) {
            d.Disconnect();
            if (last) {
                std::lock_guard guard(FLock);
                FState.Finished = true;
                FState.Text = QStringLiteral("Не найдено");
            }
        }
    }
}
