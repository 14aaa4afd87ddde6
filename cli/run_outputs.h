#pragma once

// The output files of a run: --dump, --shot and --csv. They are opened before
// any work is done; only when all of them could be opened, and no two name the
// same file, are existing ones emptied. A failure removes the files that were
// created for the run, and leaves files that existed as they were.

#include "cli/options.h"
#include "cli/output_file.h"

#include <array>
#include <optional>

namespace orlith
{

class TRunOutputs
{
  public:
    // Opens the outputs that `options` asks for. On failure reports one line
    // on stderr and returns the exit status: 1 when a file cannot be opened
    // or emptied, 2 when two options name the same file.
    std::optional<int> Open(const TOptions& options);

    // The files asked for; nullptr for an output that was not.
    TOutputFile* Dump() { return File(DumpSlot); }
    TOutputFile* Shot() { return File(ShotSlot); }
    TOutputFile* Csv() { return File(CsvSlot); }

    // Closes every file. Reports each one that was not written in full and
    // returns false if there was any.
    bool Close();

  private:
    struct TSlot
    {
        const char* Option;
        std::optional<TOutputFile> File;
    };
    static constexpr std::size_t DumpSlot = 0;
    static constexpr std::size_t ShotSlot = 1;
    static constexpr std::size_t CsvSlot = 2;

    TOutputFile* File(std::size_t slot) { return Slots[slot].File ? &*Slots[slot].File : nullptr; }
    int Fail(const std::string& message, int status);

    std::array<TSlot, 3> Slots{{{"--dump", {}}, {"--shot", {}}, {"--csv", {}}}};
};

} // namespace orlith
