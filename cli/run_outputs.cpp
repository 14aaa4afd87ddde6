// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "cli/run_outputs.h"

#include "cli/exit_status.h"

#include <string>

namespace orlith
{

std::optional<int> TRunOutputs::Open(const TOptions& options)
{
    const std::array<const std::optional<std::filesystem::path>*, 7> paths{
        &options.DumpFile,    &options.ShotFile,       &options.CsvFile,      &options.VideoFile,
        &options.DensityFile, &options.DensityCsvFile, &options.SaveStateFile};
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
        Slots[i].File = TOutputFile::Open(**paths[i], error);
        if (!Slots[i].File)
            return Fail(error, ExitOutputFailure);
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
