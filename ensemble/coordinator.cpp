// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#include "ensemble/coordinator.h"

#include "ensemble/run_log.h"
#include "ensemble/summary_table.h"
#include "sim/particles.h"
#include "store/output_file.h"
#include "store/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace orlith
{

void ReportEnsembleError(const std::string& message)
{
    std::fprintf(stderr, "orlith-ensemble: %s\n", message.c_str());
}

std::string DescribeRun(const TEnsembleRun& run)
{
    const TConfigurationKey& key = run.Key.Configuration;
    return std::string(ParticleName(key.Particle)) + " free " + std::to_string(key.Free) +
           " flux " + std::to_string(key.Flux) + " diameter " + key.DiameterText + " step " +
           key.StepText + " seed " + std::to_string(run.Seed);
}

TEnsembleCoordinator::TEnsembleCoordinator(const TEnsembleOptions& options,
                                           const TEnsembleGrid& grid)
    : Options(options), Grid(grid)
{
}

std::optional<int> TEnsembleCoordinator::Prepare()
{
    // By the file each names, as orlith-sim compares its outputs: "runs" and
    // "./runs", a link and its file, two hard links.
    if (Options.SummaryFile && NameOneOutputFile(Options.OutFile, *Options.SummaryFile))
    {
        ReportEnsembleError("--out and --summary name the same file");
        return 2;
    }
    std::string error;
    int status = 0;
    std::vector<std::string> notes;
    std::optional<TRunLog> log = TRunLog::Open(Options.OutFile, error, status, notes);
    for (const std::string& note : notes)
        ReportEnsembleError(note);
    if (!log)
    {
        ReportEnsembleError(error);
        return status;
    }
    for (const TRunRecord& record : log->Records())
        if (const std::optional<uint64_t> index = Grid.IndexOf(record.Key))
            DoneRuns.push_back(*index);
    std::sort(DoneRuns.begin(), DoneRuns.end());
    DoneRuns.erase(std::unique(DoneRuns.begin(), DoneRuns.end()), DoneRuns.end());
    Pending = Grid.RunCount() - DoneRuns.size();
    Log.emplace(std::move(*log));

    Progress.emplace(stderr, !Options.Quiet && StandardErrorIsTerminal(),
                     static_cast<int64_t>(Pending), "run", 2);
    return std::nullopt;
}

std::optional<uint64_t> TEnsembleCoordinator::NextRun()
{
    for (; Next < Grid.RunCount(); ++Next)
    {
        if (NextDone < DoneRuns.size() && DoneRuns[NextDone] == Next)
        {
            ++NextDone;
            continue;
        }
        return Next++;
    }
    return std::nullopt;
}

void TEnsembleCoordinator::ShowProgress()
{
    Progress->Update(Done, FailedRuns > 0 ? std::to_string(FailedRuns) + " failed" : "");
}

void TEnsembleCoordinator::Succeeded(uint64_t, const std::string& line)
{
    ++Done;
    std::string error;
    if (!WriteFailed && !Log->Append(line, error))
    {
        Progress->Finish();
        ReportEnsembleError(error);
        WriteFailed = true;
    }
    ShowProgress();
}

void TEnsembleCoordinator::Failed(uint64_t index, const std::string& reason)
{
    ++Done;
    ++FailedRuns;
    Progress->Finish();
    ReportEnsembleError("run " + DescribeRun(Grid.Run(index)) + " failed: " + reason);
    ShowProgress();
}

int TEnsembleCoordinator::Finish()
{
    Progress->Finish();
    bool written = !WriteFailed;
    if (Options.SummaryFile)
    {
        // From the file, so that the summary holds every run of the grid in
        // it, also those of earlier calls.
        errno = 0;
        std::ifstream file(Options.OutFile, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        std::vector<std::string> ignored;
        const std::vector<TRunRecord> records = ParseRunLog(text, Options.OutFile, ignored);
        if (!file.is_open() || file.bad())
        {
            ReportEnsembleError(Options.OutFile.string() + ": " + SystemErrorText(errno));
            written = false;
        }
        else if (!ReplaceFileContents(*Options.SummaryFile, FormatSummaryTable(Grid, records)))
        {
            ReportEnsembleError(Options.SummaryFile->string() + ": " + SystemErrorText(errno));
            written = false;
        }
    }
    if (FailedRuns > 0)
        ReportEnsembleError(std::to_string(FailedRuns) + " of " + std::to_string(Pending) +
                            " runs failed");
    return written && FailedRuns == 0 ? 0 : 1;
}

} // namespace orlith
