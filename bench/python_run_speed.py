#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel
#
"""Compares the time per cycle of Simulation.run() in the Python module with
orlith-sim's, for the same scene, seed and number of cycles.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_run_speed.py

Two measures, each the fastest of --repeat runs (the least disturbed by other
work on the machine), the tool and the module alternating:
- CPU time of the cycles: for the tool, the CPU time of a run of N cycles less
  that of a run of 0 cycles (scene setup and report cancel out); for
  the module, the process's CPU time across run(N). Little affected by other
  programs competing for the cores.
- Wall-clock time of the cycles: the tool's own --json seconds, and the time
  across the call run(N), so everything a call costs counts against the module.
Neither draws the field: the tool writes no picture, and the module's
simulation is made with picture=False.
Exits 1 when the module's CPU time per cycle exceeds the tool's by more than
--tolerance (default 0.02, that is 2 %)."""

import argparse
import json
import pathlib
import resource
import statistics
import subprocess
import sys
import time

import orlith

ROOT = pathlib.Path(__file__).resolve().parent.parent


def cpu_seconds(who):
    usage = resource.getrusage(who)
    return usage.ru_utime + usage.ru_stime


def tool_run(tool, particle, cycles):
    """(CPU seconds, wall seconds of the cycles) of one orlith-sim run."""
    before = cpu_seconds(resource.RUSAGE_CHILDREN)
    report = subprocess.run(
        [tool, f"--particle={particle}", "--seed=1", f"--cycles={cycles}", "--json", "--quiet"],
        check=True, capture_output=True, text=True).stdout
    return cpu_seconds(resource.RUSAGE_CHILDREN) - before, json.loads(report)["seconds"]


def module_run(particle, cycles):
    """(CPU seconds, wall seconds) of run(cycles) on a fresh simulation."""
    simulation = orlith.Simulation(particle=particle, seed=1, picture=False)
    cpu, wall = cpu_seconds(resource.RUSAGE_SELF), time.perf_counter()
    simulation.run(cycles)
    return cpu_seconds(resource.RUSAGE_SELF) - cpu, time.perf_counter() - wall


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default=str(ROOT / "build/default/cli/orlith-sim"))
    parser.add_argument("--particle", default="proton")
    parser.add_argument("--cycles", type=int, default=4000)
    parser.add_argument("--repeat", type=int, default=9)
    parser.add_argument("--tolerance", type=float, default=0.02)
    arguments = parser.parse_args()

    tool_cpu, tool_wall, module_cpu, module_wall = [], [], [], []
    for _ in range(arguments.repeat):
        cpu, wall = tool_run(arguments.tool, arguments.particle, arguments.cycles)
        setup, _ = tool_run(arguments.tool, arguments.particle, 0)
        tool_cpu.append(cpu - setup)
        tool_wall.append(wall)
        cpu, wall = module_run(arguments.particle, arguments.cycles)
        module_cpu.append(cpu)
        module_wall.append(wall)

    def line(name, values):
        per_cycle = [1e6 * v / arguments.cycles for v in values]
        return f"  {name:22} fastest {min(per_cycle):8.2f}   median {statistics.median(per_cycle):8.2f}"

    print(f"{arguments.particle}, default scene, {arguments.cycles} cycles, "
          f"{arguments.repeat} runs each; microseconds per cycle")
    print(line("orlith-sim CPU", tool_cpu))
    print(line("orlith (Python) CPU", module_cpu))
    print(line("orlith-sim wall", tool_wall))
    print(line("orlith (Python) wall", module_wall))
    cpu_ratio = min(module_cpu) / min(tool_cpu)
    print(f"  module / tool: CPU {cpu_ratio:.4f}, wall {min(module_wall) / min(tool_wall):.4f} "
          "(fastest runs)")
    return 0 if cpu_ratio <= 1 + arguments.tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
