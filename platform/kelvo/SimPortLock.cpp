// The simulated register's port lock and cash drawers. A driver object
// locks its port (ComNumber) for a run of commands; the lock is an
// advisory lock on a file of the user's runtime folder, one per port, so
// that it holds across driver objects and processes alike. While another
// holds it, LockPort answers a positive "port busy" code. The
// administrator's unlocks free the locks of every object of the process.

#include "platform/kelvo/SimSession.h"

#include "platform/kelvo/ResultCodes.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

// The register's own answer: busy, try again.
constexpr int PortLockedElsewhere = code::DeviceBusy;
constexpr int DrawerCount = 2;

bool PrivateFolder(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR, else a folder of the user's own under /tmp (mode 0700);
// empty when neither can be had.
std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat st {};
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
            return runtime;
    }
    const std::string folder = "/tmp/kelvo-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // A folder someone else made, or opened to others, is not used.
    return PrivateFolder(folder) ? folder : std::string();
}

class PortLock;

// Every object's lock, so that the administrator's unlocks reach them all.
struct LockRegistry {
    std::mutex Guard;
    std::set<PortLock*> Locks;
};

LockRegistry& Registry()
{
    static LockRegistry registry;
    return registry;
}

class PortLock {
public:
    PortLock()
    {
        std::lock_guard guard(Registry().Guard);
        Registry().Locks.insert(this);
    }
    ~PortLock()
    {
        std::lock_guard guard(Registry().Guard);
        Registry().Locks.erase(this);
        Unlock();
    }
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    int LockGuarded(SimDriver& s, int port)
    {
        std::lock_guard guard(Registry().Guard);
        return Lock(s, port);
    }

    void UnlockGuarded()
    {
        std::lock_guard guard(Registry().Guard);
        Unlock();
    }

    // Frees the locks of every object on the port, or on every port when
    // it is 0; the number freed.
    static int AdminUnlock(int port)
    {
        std::lock_guard guard(Registry().Guard);
        int freed = 0;
        for (PortLock* lock : Registry().Locks)
            if (lock->FFile >= 0 && (port == 0 || lock->FPort == port)) {
                lock->Unlock();
                ++freed;
            }
        return freed;
    }

private:

    int Lock(SimDriver& s, int port)
    {
        if (FFile >= 0 && FPort == port)
            return code::Ok;
        Unlock();
        const std::string folder = RuntimeFolder();
        if (folder.empty())
            return code::PortUnavailable;
        // The port number is the only part of the name that varies.
        const std::string path = folder + "/kelvo-port-" + std::to_string(port) + ".lock";
        const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0)
            return code::PortUnavailable;
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            close(file);
            s.SetResultText("Порт занят другой программой");
            return PortLockedElsewhere;
        }
        FFile = file;
        FPort = port;
        return code::Ok;
    }

    void Unlock()
    {
        if (FFile < 0)
            return;
        flock(FFile, LOCK_UN);
        close(FFile);
        FFile = -1;
    }

    int FFile = -1;
    int FPort = 0;
};

} // namespace

void InstallPortLock(SimDriver& sim)
{
    auto lock = std::make_shared<PortLock>();
    sim.HandleLocal(method::LockPort,
                    [lock](SimDriver& s) { return lock->LockGuarded(s, s.Props().Int(prop::ComNumber)); });
    // Releasing twice is harmless: the programs release on every way out.
    sim.HandleLocal(method::UnlockPort, [lock](SimDriver&) {
        lock->UnlockGuarded();
        return code::Ok;
    });
    sim.HandleLocal(method::AdminUnlockPort, [](SimDriver& s) {
        const int port = s.Props().Int(prop::ComNumber);
        if (port < 1)
            return code::InvalidParameter;
        return PortLock::AdminUnlock(port) > 0 ? code::Ok : code::IncorrectOperation;
    });
    sim.HandleLocal(method::AdminUnlockPorts, [](SimDriver&) {
        PortLock::AdminUnlock(0);
        return code::Ok;
    });
    sim.Handle(method::OpenDrawer, [](SimDriver& s) {
        const int drawer = s.Props().Int(prop::DrawerNumber);
        return drawer >= 0 && drawer < DrawerCount ? code::Ok : code::InvalidParameter;
    });
}

} // namespace kelvo
