#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace snapwell::test {

// While alive, the process can open no more files: opening a folder fails
// (EMFILE) while looking at it (stat) still works, as for a folder the user
// may not read. Works for root too, whom permissions do not stop.
class NoNewFiles {
public:
    NoNewFiles()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit low = m_old;
        low.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~NoNewFiles() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
    NoNewFiles(const NoNewFiles&) = delete;
    NoNewFiles& operator=(const NoNewFiles&) = delete;

private:
    rlimit m_old{};
};

}  // namespace snapwell::test
