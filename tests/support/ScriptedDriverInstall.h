#pragma once
// Puts the scripted driver, behind the recording decorator, in the place of
// the class that Driver() (and every TKelvo) creates, for its lifetime;
// the class's own factory comes back at the end. Every creation gets the
// same scripted object, so presets survive FreeDriver().
//
//   ScriptedDriverInstall driver;           or the gtest fixture below
//   driver.Script().Results("Sale", {80, 0});
//   ... Driver().Sale() ...
//   EXPECT_EQ(driver.Transcript(), (std::vector<std::string>{"call Sale -> 80", "call Sale -> 0"}));

#include "platform/com/ClassRegistry.h"
#include "tests/support/RecordingDriver.h"
#include "tests/support/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ScriptedDriverInstall {
public:
    ScriptedDriverInstall();
    ~ScriptedDriverInstall();
    ScriptedDriverInstall(const ScriptedDriverInstall&) = delete;
    ScriptedDriverInstall& operator=(const ScriptedDriverInstall&) = delete;

    ScriptedDriver& Script() { return *FScript; }
    RecordingDriver& Recorder() { return *FRecorder; }
    std::vector<std::string> Transcript(const TranscriptFilter& filter = {}) const
    {
        return FRecorder->Transcript(filter);
    }

    // Makes the next creations fail with EOleException (text); nullopt ends it.
    void FailCreation(std::optional<std::string> text);
    int Creations() const { return FCreations; }

    // From now on every creation gets a scripted object of its own, prepared
    // by Prepare before it is handed out (on the creating thread); the
    // objects live as long as the install. An empty Prepare ends it.
    using TPrepare = std::function<void(ScriptedDriver&)>;
    void ObjectPerCreation(TPrepare Prepare);
    // The recorders of the objects made so, in the order of creation.
    std::vector<std::shared_ptr<RecordingDriver>> CreatedObjects() const;

private:
    std::string FClassId;
    com::ClassFactory FPrevious;
    std::shared_ptr<ScriptedDriver> FScript;
    std::shared_ptr<RecordingDriver> FRecorder;
    std::optional<std::string> FCreationError;
    std::atomic<int> FCreations{0};
    mutable std::mutex FCreatedLock;
    TPrepare FPrepare;
    std::vector<std::shared_ptr<RecordingDriver>> FCreated;
};

// A fixture: frees the shared driver object, installs the scripted driver
// for the test and frees and removes it again at the end.
class ScriptedDriverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedDriver& Script() { return FInstall->Script(); }
    RecordingDriver& Recorder() { return FInstall->Recorder(); }
    std::vector<std::string> Transcript(const TranscriptFilter& filter = {}) const
    {
        return FInstall->Transcript(filter);
    }
    ScriptedDriverInstall& Install() { return *FInstall; }

private:
    std::optional<ScriptedDriverInstall> FInstall;
};
