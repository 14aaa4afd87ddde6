// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/run_outputs.h"

#include "cli/exit_status.h"
#include "cli/interrupt.h"

#include <cerrno>
#include <string>

namespace orlith
{

std::optional<int> TRunOutputs::Open(const TOptions& options, const std::atomic<bool>& stop)
{
    const std::array<const std::optional<std::filesystem::path>*, 8> paths{
        &options.DumpFile,      &options.ShotFile,      &options.CsvFile,
        &options.VideoFile,     &options.DensityFile,   &options.DensityCsvFile,
        &options.SaveStateFile, &options.TrajectoryFile};
    std::string error;
    for (std::size_t i = 0; i < Slots.size(); ++i)
    {
        if (!*paths[i])
            continue;
        // Before this one is opened: both would write through one temporary
        // file.
        for (std::size_t j = 0; j < i; ++j)
            if (Slots[j].File && Slots[j].File->HasTarget(**paths[i]))
                return Fail(std::string(Slots[j].Option) + " and " + Slots[i].Option +
                                " name the same file",
                            ExitBadInput);
        Slots[i].File = TOutputFile::Open(**paths[i], error, [&stop] { return !stop.load(); });
        if (!Slots[i].File && errno == ENXIO && stop.load())
            return Fail("interrupted while waiting for a reader of " + paths[i]->value().string() +
                            "; nothing was run and no output written",
                        ExitSignalBase + InterruptSignal());
        if (!Slots[i].File)
            return Fail(error, ExitOutputFailure);
        for (const std::filesystem::path& leftover : Slots[i].File->RemovedLeftovers())
            Console.ReportError("removed " + leftover.string() +
                                ", a temporary file left behind by a process that has ended");
    }
    return std::nullopt;
}

int TRunOutputs::Fail(const std::string& message, int status)
{
    Console.ReportError(message);
    for (TSlot& slot : Slots)
        slot.File.reset();
    return status;
}

bool TRunOutputs::Commit()
{
    bool written = true;
    for (TSlot& slot : Slots)
    {
        std::string error;
        if (slot.File && !slot.File->Commit(error))
        {
            Console.ReportError(error);
            written = false;
        }
    }
    return written;
}

} // namespace orlith
