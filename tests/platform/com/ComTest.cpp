/*
 * Covers the small COM layer: typed values, creating objects by class id, the apartment guard and
 * the object lock. Errors arrive as EOleException, so the tests catch it to compare both the code
 * and the message. The registry and the environment are shared by the whole process, so the tests
 * that change them use class ids of their own and undo the change at the end.
 */
#include "platform/com/Apartment.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ObjectLock.h"
#include "platform/com/OleVariant.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(OleVariant, AccessIsStrict)
{
    com::OleVariant v(int32_t{5});
    EXPECT_EQ(v.AsInt(), 5);
    try {
        (void)v.AsString();
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode(), com::DISP_E_TYPEMISMATCH);
        EXPECT_STREQ(e.what(), "Несоответствие типа: ожидается WideString, получено Integer");
    }
    // Not even a 64-bit 5, which would fit, is narrowed to 32 bits, and an empty value does not
    // pass for false.
    EXPECT_THROW((void)com::OleVariant(int64_t{5}).AsInt(), EOleException);
    EXPECT_THROW((void)com::OleVariant().AsBool(), EOleException);
    EXPECT_FALSE(com::OleVariant(int32_t{1}) == com::OleVariant(true));
}

TEST(OleVariant, TranscriptText)
{
    EXPECT_EQ(com::OleVariant(Currency::FromCount(100)).ToString(), "0.01");
    EXPECT_EQ(com::OleVariant(true).ToString(), "true");
    EXPECT_EQ(com::OleVariant(2.5).ToString(), "2.5");
    // Day 0 is 1899-12-30, so 1.5 is one day and twelve hours later.
    EXPECT_EQ(com::OleVariant(TDateTime(1.5)).ToString(), "1899-12-31 12:00:00");
    EXPECT_EQ(com::OleVariant("Привет").ToString(), "Привет");
}

// The least that can be registered and created: each call reports success and does nothing.
class Dummy : public com::IDispatchObject {
public:
    com::Status GetProperty(com::DispId, com::OleVariant&) override { return {}; }
    com::Status PutProperty(com::DispId, const com::OleVariant&) override { return {}; }
    com::Status Invoke(com::DispId, const std::vector<com::OleVariant>&, com::OleVariant&) override { return {}; }
};

TEST(ClassRegistry, CreatesRegisteredClassesOnly)
{
    // Letters in the id let the test register it in upper case and create it in lower case, so the
    // lookup must ignore case.
    const char* clsid = "{AAAAAAAA-0000-0000-0000-00000000000B}";
    try {
        com::CreateComObject(clsid);
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode(), com::REGDB_E_CLASSNOTREG);
        EXPECT_EQ(e.Message(), "Класс не зарегистрирован");
    }
    EXPECT_FALSE(com::RegisterClassFactory(clsid, [] { return std::make_shared<Dummy>(); }));
    auto a = com::CreateComObject("{aaaaaaaa-0000-0000-0000-00000000000b}");
    auto b = com::CreateComObject(clsid);
    // The factory runs for each creation, so two calls give two objects.
    EXPECT_NE(a, b);
    EXPECT_TRUE(com::UnregisterClassFactory(clsid));
    EXPECT_FALSE(com::IsClassRegistered(clsid));
}

TEST(Apartment, GuardHoldsForItsScope)
{
    EXPECT_FALSE(com::ApartmentGuard::Initialized());
    {
        com::ApartmentGuard guard;
        EXPECT_TRUE(com::ApartmentGuard::Initialized());
    }
    EXPECT_FALSE(com::ApartmentGuard::Initialized());
}

} // namespace

namespace {

TEST(ClassRegistry, InprocServersNeedAFullPathToALoadableModule)
{
    const char* clsid = "{AAAAAAAA-0000-0000-0000-00000000000C}";
    EXPECT_EQ(com::InprocServerConfigName(clsid), std::string("InprocServer.") + clsid);
    const std::string env = "KELVO_INPROCSERVER.{AAAAAAAA-0000-0000-0000-00000000000C}";
    ::setenv(env.c_str(), "libserver.so", 1);
    try {
        com::CreateComObject(clsid);
        // Not FAIL, which would return at once and leave the variable set for later tests.
        ADD_FAILURE();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode(), com::REGDB_E_CLASSNOTREG);
        // A bare file name is refused with a message asking for a full path. The absolute path
        // tried next gets past that check and fails at loading instead.
        EXPECT_NE(e.Message().find("полным путём"), std::string::npos) << e.Message();
    }
    ::setenv(env.c_str(), "/nonexistent/libserver.so", 1);
    try {
        com::CreateComObject(clsid);
        ADD_FAILURE();
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message().find("Не удалось загрузить сервер класса /nonexistent/libserver.so"), std::string::npos)
            << e.Message();
    }
    ::unsetenv(env.c_str());
}

} // namespace

namespace {

TEST(ObjectLock, ReentrantForItsOwnerExclusiveForOthers)
{
    com::ObjectLock lock;
    lock.lock();
    ASSERT_TRUE(lock.try_lock());   // the owner again
    // Starts as true, so the first check passes only if the other thread really ran and was
    // refused.
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = lock.try_lock(); }).join();
    EXPECT_FALSE(otherGotIt);
    lock.unlock();
    // Two locks need two unlocks: after the first the count is still one, and others stay shut
    // out.
    std::thread([&] { otherGotIt = lock.try_lock(); }).join();
    EXPECT_FALSE(otherGotIt);       // still held once
    lock.unlock();
    std::thread([&] {
        otherGotIt = lock.try_lock();
        // The lock belongs to the thread that took it, so this thread has to release it before it
        // ends.
        if (otherGotIt)
            lock.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(ObjectLock, SerialisesThreads)
{
    com::ObjectLock lock;
    // Deliberately not atomic: only the lock keeps increments from being lost, so a total of
    // 160000 shows that it excludes other threads.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard outer(lock);
                // Taking the lock again on the same thread would deadlock if it were not
                // reentrant.
                std::lock_guard inner(lock);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 8 * 20000);
}

} // namespace
