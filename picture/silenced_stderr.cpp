#include "silenced_stderr.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

// A sanitizer's report of a fault inside the decoders must not be silenced with their complaints.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_SANITIZED 1
#endif
#endif
#ifdef VELMORA_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace velmora {
namespace {

std::mutex silenceMutex;
int silences = 0;
int savedStderr = -1; // the standard error while it is silenced; -1 when it could not be

void SendSanitizerReportsTo(int fd)
{
#ifdef VELMORA_SANITIZED
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
#else
    static_cast<void>(fd);
#endif
}

} // namespace

SilencedStderr::SilencedStderr()
{
    const std::lock_guard lock(silenceMutex);
    if (silences++ > 0)
        return;
    std::fflush(stderr);
    savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedStderr >= 0 && (null < 0 || dup2(null, STDERR_FILENO) < 0)) {
        close(savedStderr);
        savedStderr = -1;
    }
    if (null >= 0)
        close(null);
    if (savedStderr >= 0)
        SendSanitizerReportsTo(savedStderr);
}

SilencedStderr::~SilencedStderr()
{
    const std::lock_guard lock(silenceMutex);
    if (--silences > 0 || savedStderr < 0)
        return;
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    SendSanitizerReportsTo(STDERR_FILENO);
    close(savedStderr);
    savedStderr = -1;
}

} // namespace velmora
