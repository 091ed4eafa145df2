/*
 * Replaces the driver's class factory with one that counts creations and then throws, builds a
 * fresh scripted object, or returns the shared one. The factory captures this, so it must be
 * unregistered before the install goes away, which the destructor does.
 */
#include "tests/support/ScriptedDriverInstall.h"

#include "foundation/untDriver.h"
#include "platform/kelvo/DriverClass.h"

ScriptedDriverInstall::ScriptedDriverInstall()
    : FClassId(kelvo::DriverClassId()),
      FScript(std::make_shared<ScriptedDriver>()),
      FRecorder(std::make_shared<RecordingDriver>(FScript))
{
    // The built-in classes first, so that their registration never
    // replaces this one later.
    kelvo::RegisterDriverClasses();
    FPrevious = com::RegisterClassFactory(FClassId, [this]() -> std::shared_ptr<com::IDispatchObject> {
        ++FCreations;
        if (FCreationError)
            throw EOleException(*FCreationError);
        std::lock_guard guard(FCreatedLock);
        if (FPrepare) {
            auto script = std::make_shared<ScriptedDriver>();
            FPrepare(*script);
            FCreated.push_back(std::make_shared<RecordingDriver>(script));
            return FCreated.back();
        }
        return FRecorder;
    });
}

ScriptedDriverInstall::~ScriptedDriverInstall()
{
    // An empty FPrevious means no factory was registered before, so the class is removed rather
    // than restored.
    if (FPrevious)
        com::RegisterClassFactory(FClassId, std::move(FPrevious));
    else
        com::UnregisterClassFactory(FClassId);
}

void ScriptedDriverInstall::FailCreation(std::optional<std::string> text)
{
    FCreationError = std::move(text);
}

void ScriptedDriverInstall::ObjectPerCreation(TPrepare Prepare)
{
    std::lock_guard guard(FCreatedLock);
    FPrepare = std::move(Prepare);
}

std::vector<std::shared_ptr<RecordingDriver>> ScriptedDriverInstall::CreatedObjects() const
{
    std::lock_guard guard(FCreatedLock);
    return FCreated;
}

void ScriptedDriverTest::SetUp()
{
    // Frees any existing driver object, so that the next use creates one through the new factory.
    // TearDown frees again while the install still exists.
    FreeDriver();
    FInstall.emplace();
}

void ScriptedDriverTest::TearDown()
{
    FreeDriver();
    FInstall.reset();
}
