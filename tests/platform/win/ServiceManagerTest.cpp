/*
 * Tests service queries from the bottom up: first the functions that turn a unit's state into a
 * status number and a name into a unit name, then the ServiceGetStatus family that combines them
 * with a source. For those queries a FakeScope installs an in-memory source through
 * win::SetServiceSource, which they then consult. The last test installs no fake.
 */
#include "platform/win/ServiceManager.h"

#include <QCoreApplication>
#include <QMap>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class TFakeSource : public win::IServiceSource {
public:
    QMap<QString, win::TUnitState> Units;
    QStringList Asked;
    bool Throw = false;
    std::optional<win::TUnitState> Query(const QString& unit) override
    {
        // Logged before the throw and the lookup, so a failed or unanswered query still shows up
        // in Asked.
        Asked << unit;
        if (Throw) throw std::runtime_error("bus gone");
        if (!Units.contains(unit)) return std::nullopt;
        return Units.value(unit);
    }
};

// The member initializer runs before the constructor body, so a finished fake is installed. The
// test shares ownership and can go on changing Units and Throw; the destructor uninstalls the fake
// so later tests do not query it.
struct FakeScope {
    std::shared_ptr<TFakeSource> fake = std::make_shared<TFakeSource>();
    FakeScope() { win::SetServiceSource(fake); }
    ~FakeScope() { win::SetServiceSource(nullptr); }
};

} // namespace

TEST(ServiceManager, UnitStatesMapToServiceStates)
{
    struct Case { const char* load; const char* active; const char* freezer; int status; bool installed; };
    // The freezer state refines an active unit: empty or "running" gives 4, while "thawing",
    // "freezing" and "frozen" give 5, 6 and 7. A failed unit reads as 1, like an inactive one.
    // "not-found" outweighs "active" and gives 1, whereas a masked unit still counts as installed.
    const Case cases[] = {
        {"loaded", "active", "running", 4, true},
        {"loaded", "active", "", 4, true},
        {"loaded", "reloading", "", 4, true},
        {"loaded", "inactive", "", 1, true},
        {"loaded", "failed", "", 1, true},
        {"loaded", "activating", "", 2, true},
        {"loaded", "deactivating", "", 3, true},
        {"loaded", "active", "thawing", 5, true},
        {"loaded", "active", "freezing", 6, true},
        {"loaded", "active", "frozen", 7, true},
        {"masked", "inactive", "", 1, true},
        {"not-found", "inactive", "", 1, false},
        {"not-found", "active", "", 1, false},
    };
    for (const Case& c : cases) {
        const win::TUnitState s{c.load, c.active, c.freezer};
        EXPECT_EQ(win::UnitStatus(s), c.status) << c.load << " " << c.active << " " << c.freezer;
        EXPECT_EQ(win::UnitInstalled(s), c.installed) << c.load;
    }
}

TEST(ServiceManager, NamesBecomeUnitNamesOrNothing)
{
    struct Case { const char* name; const char* unit; };
    // A bare name gains ".service"; one that already ends in a unit suffix, even ".socket", stays
    // as it is. Names that are refused give an empty string.
    const Case cases[] = {
        {"brennix", "brennix.service"},
        {"brennix.service", "brennix.service"},
        {"getty@tty1.service", "getty@tty1.service"},
        {"cups.socket", "cups.socket"},
        {"", ""},
        {"a b", ""},
        {"../x", ""},
        {"x;rm", ""},
        {"-x", ""},
        {"имя", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::ServiceUnitName(QString::fromUtf8(c.name)), QString::fromUtf8(c.unit)) << c.name;
}

TEST(ServiceManager, QueriesAnswerFromTheSourceAndNeverRaise)
{
    FakeScope scope;
    scope.fake->Units.insert("brennix.service", {"loaded", "active", "running"});
    scope.fake->Units.insert("idle.service", {"loaded", "inactive", ""});
    scope.fake->Units.insert("gone.service", {"not-found", "inactive", ""});
    EXPECT_EQ(ServiceGetStatus("brennix"), 4);
    EXPECT_TRUE(ServiceRunning("brennix"));
    EXPECT_TRUE(ServiceInstalled("brennix"));
    EXPECT_EQ(ServiceGetStatus("idle"), 1);
    EXPECT_FALSE(ServiceRunning("idle"));
    EXPECT_TRUE(ServiceInstalled("idle"));
    // Three routes to the same answer: "gone" has an entry whose load state is "not-found",
    // "unknown" has no entry and yields nullopt, and "bad name" makes no unit name.
    for (const char* name : {"gone", "unknown", "bad name"}) {
        EXPECT_EQ(ServiceGetStatus(name), 1) << name;
        EXPECT_FALSE(ServiceRunning(name)) << name;
        EXPECT_FALSE(ServiceInstalled(name)) << name;
    }
    EXPECT_FALSE(scope.fake->Asked.contains("bad name.service")); // an invalid name is never sent
    // The same name answered 4 above; with the source throwing it must answer 1, the exception
    // staying inside the query.
    scope.fake->Throw = true;
    EXPECT_EQ(ServiceGetStatus("brennix"), 1);
    EXPECT_FALSE(ServiceInstalled("brennix"));
}

TEST(ServiceManager, ServiceThatIsNotInstalledOnThisMachine)
{
    // Through systemd when there is one; without a system bus the answer is the same.
    if (!QCoreApplication::instance()) {
        // QCoreApplication keeps references to argc and argv, so they are static to outlive this
        // test along with the application object.
        static int argc = 1;
        static char name[] = "test_win";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    const QString missing = QStringLiteral("kelvo-no-such-service-4f1c");
    EXPECT_EQ(ServiceGetStatus(missing), 1);
    EXPECT_FALSE(ServiceRunning(missing));
    EXPECT_FALSE(ServiceInstalled(missing));
}
