// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/interrupt.h"

#include "store/temporary_files.h"

#include <signal.h>

namespace orlith
{
namespace
{

std::atomic<bool> InterruptRequested{false};
std::atomic<int> FirstSignal{0};

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "the signal is kept from a signal handler");

void RequestStop(int signal)
{
    int none = 0;
    if (FirstSignal.compare_exchange_strong(none, signal))
    {
        InterruptRequested.store(true);
        return;
    }
    // The second signal: end now, without the half-written files. The signal
    // stays blocked until this handler returns, and then ends the program as
    // it would have without a handler.
    RemoveTemporaryFiles();
    struct sigaction standard
    {
    };
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

bool IsIgnored(int signal)
{
    struct sigaction current
    {
    };
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Handle(int signal)
{
    struct sigaction action
    {
    };
    action.sa_handler = RequestStop;
    ::sigemptyset(&action.sa_mask);
    // One signal at a time, so that the first is recorded before a second
    // one runs.
    ::sigaddset(&action.sa_mask, SIGINT);
    ::sigaddset(&action.sa_mask, SIGTERM);
    ::sigaddset(&action.sa_mask, SIGHUP);
    ::sigaction(signal, &action, nullptr);
}

} // namespace

const std::atomic<bool>& InstallInterruptHandler()
{
    Handle(SIGINT);
    for (const int signal : {SIGTERM, SIGHUP})
        if (!IsIgnored(signal))
            Handle(signal);
    return InterruptRequested;
}

int InterruptSignal()
{
    return FirstSignal.load();
}

void IgnoreBrokenPipes()
{
    ::signal(SIGPIPE, SIG_IGN);
}

} // namespace orlith
