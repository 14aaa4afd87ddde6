// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// A full file system, made with a file size limit that holds for root as
// well: while the object lives, this process, and every process it starts,
// may write files up to `bytes` bytes, and writes beyond fail with EFBIG
// instead of raising SIGXFSZ, which is ignored meanwhile (and inherited as
// ignored).

#include <csignal>
#include <sys/resource.h>

namespace orlith::test
{

class TFileSizeLimit
{
  public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, SavedHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit Saved{};
    void (*SavedHandler)(int) = SIG_DFL;
};

} // namespace orlith::test
