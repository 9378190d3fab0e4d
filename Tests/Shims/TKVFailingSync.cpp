// Preloaded into a run of the command-line host: a sync of a file whose path ends with one of the
// names in TKV_FAIL_SYNC (separated by ':') fails as on a disk that cannot take it.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool failsFor(int fd)
{
    const char* names = std::getenv("TKV_FAIL_SYNC");
    if (!names || !*names)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    for (const char* name = names; *name;) {
        const char* end = std::strchr(name, ':');
        const size_t size = end ? size_t(end - name) : std::strlen(name);
        if (size > 0 && size_t(length) >= size
            && std::memcmp(path + length - size, name, size) == 0)
            return true;
        name += size + (end ? 1 : 0);
    }
    return false;
}

} // namespace

extern "C" int fdatasync(int fd)
{
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
    if (failsFor(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
