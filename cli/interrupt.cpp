#include "cli/interrupt.h"

#include <signal.h>

namespace orlith
{
namespace
{

std::atomic<bool> InterruptRequested{false};

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void RequestStop(int)
{
    InterruptRequested.store(true);
}

} // namespace

const std::atomic<bool>& InstallInterruptHandler()
{
    struct sigaction action
    {
    };
    action.sa_handler = RequestStop;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
    return InterruptRequested;
}

} // namespace orlith
