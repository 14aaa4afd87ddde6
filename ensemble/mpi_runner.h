// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// An ensemble spread over MPI ranks: rank 0 hands out the runs one at a time
// to whichever rank asks (runs differ in cost) and writes the outputs; the
// other ranks compute.

namespace orlith
{

// True when a launcher started this process as an MPI rank (mpirun or
// mpiexec of Open MPI or MPICH, or srun with PMI or PMIx).
bool StartedByMpiLauncher();

// The whole program under MPI: reads the command line on every rank and
// returns the exit status of this rank.
int RunUnderMpi(int argc, char** argv);

} // namespace orlith
