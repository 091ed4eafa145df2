// The simulated register's port lock and cash drawers. A driver object
// locks its port (ComNumber) for a run of commands; the lock is an
// advisory lock on a file of the user's runtime folder, one per port, so
// that it holds across driver objects and processes alike. While another
// holds it, LockPort answers a positive "port busy" code.

#include "platform/kelvo/SimSession.h"

#include "platform/kelvo/ResultCodes.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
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

class PortLock {
public:
    ~PortLock() { Unlock(); }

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

private:
    int FFile = -1;
    int FPort = 0;
};

} // namespace

void InstallPortLock(SimDriver& sim)
{
    auto lock = std::make_shared<PortLock>();
    sim.HandleLocal(method::LockPort, [lock](SimDriver& s) { return lock->Lock(s, s.Props().Int(prop::ComNumber)); });
    sim.HandleLocal(method::UnlockPort, [lock](SimDriver&) {
        lock->Unlock();
        return code::Ok;
    });
    sim.Handle(method::OpenDrawer, [](SimDriver& s) {
        const int drawer = s.Props().Int(prop::DrawerNumber);
        return drawer >= 0 && drawer < DrawerCount ? code::Ok : code::InvalidParameter;
    });
}

} // namespace kelvo
