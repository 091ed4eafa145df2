/*
 * Answers the status questions by turning a name into a unit name, asking the current source for
 * that unit's state and mapping the state to a code. The free Query function joins the first two
 * steps and turns an unfit name, a failed call or an exception into an empty result, which the
 * public functions read as stopped or not installed. The source is shared between threads under a
 * mutex: a D-Bus reader made on first use, unless SetServiceSource has put another in its place.
 */
#include "platform/win/ServiceManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMutex>
#include <QRegularExpression>

namespace win {

namespace {

const QString kService = QStringLiteral("org.freedesktop.systemd1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString kManager = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString kUnit = QStringLiteral("org.freedesktop.systemd1.Unit");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The limit holds for each call, and one query makes up to four blocking calls, so slow replies
// can hold the caller for close to 12 seconds.
constexpr int kTimeoutMs = 3000;

class TSystemdSource : public IServiceSource {
public:
    std::optional<TUnitState> Query(const QString& unit) override
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) return std::nullopt;
        // LoadUnit only reads the unit's definition (systemd asks for the
        // "status" right); it also answers for units that are not loaded yet.
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kManager, QStringLiteral("LoadUnit"));
        call << unit;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
        const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
        if (path.isEmpty()) return std::nullopt;

        // Reads one property of the unit at the path LoadUnit returned. The reply wraps the value
        // in a D-Bus variant, so it is unwrapped before the conversion to a string.
        auto get = [&](const QString& property) -> std::optional<QString> {
            QDBusMessage m = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
            m << kUnit << property;
            const QDBusMessage r = bus.call(m, QDBus::Block, kTimeoutMs);
            if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return std::nullopt;
            return qvariant_cast<QDBusVariant>(r.arguments().first()).variant().toString();
        };
        TUnitState state;
        const auto load = get(QStringLiteral("LoadState"));
        const auto active = get(QStringLiteral("ActiveState"));
        if (!load || !active) return std::nullopt;
        state.LoadState = *load;
        state.ActiveState = *active;
        // Optional, unlike the two states above: without it an active unit simply counts as
        // running.
        state.FreezerState = get(QStringLiteral("FreezerState")).value_or(QString());
        return state;
    }
};

QMutex gMutex;
std::shared_ptr<IServiceSource> gSource;

std::shared_ptr<IServiceSource> Source()
{
    // The lock covers only fetching the pointer. The caller's own shared_ptr keeps the source
    // alive through a slow query even if SetServiceSource replaces it meanwhile.
    QMutexLocker lock(&gMutex);
    if (!gSource) gSource = std::make_shared<TSystemdSource>();
    return gSource;
}

std::optional<TUnitState> Query(const QString& name)
{
    const QString unit = ServiceUnitName(name);
    if (unit.isEmpty()) return std::nullopt;
    try {
        return Source()->Query(unit);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

void SetServiceSource(std::shared_ptr<IServiceSource> source)
{
    QMutexLocker lock(&gMutex);
    gSource = std::move(source);
}

QString ServiceUnitName(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9:_.\\\\@-]{1,250}$"));
    if (!valid.match(name).hasMatch() || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        return {};
    static const QRegularExpression typed(
        QStringLiteral("\\.(service|socket|device|mount|automount|swap|target|path|timer|slice|scope)$"));
    // Only the listed suffixes count as a unit type: "abc.socket" stays as it is, while "abc"
    // becomes "abc.service" and "my.app" becomes "my.app.service".
    return typed.match(name).hasMatch() ? name : name + QLatin1String(".service");
}

bool UnitInstalled(const TUnitState& state)
{
    // A masked or badly written unit is installed all the same, as a
    // disabled service is.
    return state.LoadState == QLatin1String("loaded") || state.LoadState == QLatin1String("masked")
        || state.LoadState == QLatin1String("bad-setting") || state.LoadState == QLatin1String("error");
}

int UnitStatus(const TUnitState& state)
{
    // LoadUnit can answer for a unit that doesn't exist, so the load state is tested before the
    // active state.
    if (!UnitInstalled(state)) return ssStopped;
    const QString& a = state.ActiveState;
    // The freezer state matters only for an active unit: "active" with "frozen" gives ssPaused
    // (7), "active" with an empty freezer state gives ssRunning (4).
    if (a == QLatin1String("active") || a == QLatin1String("reloading")) {
        const QString& f = state.FreezerState;
        if (f == QLatin1String("frozen")) return ssPaused;
        if (f == QLatin1String("freezing")) return ssPausePending;
        if (f == QLatin1String("thawing")) return ssContinuePending;
        return ssRunning;
    }
    if (a == QLatin1String("activating")) return ssStartPending;
    if (a == QLatin1String("deactivating")) return ssStopPending;
    return ssStopped;
}

} // namespace win

int ServiceGetStatus(const QString& Name)
{
    const auto state = win::Query(Name);
    return state ? win::UnitStatus(*state) : win::ssStopped;
}

bool ServiceInstalled(const QString& Name)
{
    const auto state = win::Query(Name);
    return state && win::UnitInstalled(*state);
}

bool ServiceRunning(const QString& Name)
{
    return ServiceGetStatus(Name) == win::ssRunning;
}
