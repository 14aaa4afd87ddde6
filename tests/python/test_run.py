# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""Runs from Python give orlith-sim's results: the same points, headings,
contacts and collisions for the same scene, seed and number of cycles, however
the cycles are split into calls."""

import numpy as np
import pytest

import orlith
from conftest import PARTICLES, assert_same_points, pool_arrays, scene_arguments

# (particle, texts, cycles)
RUNS = [(particle, {}, 300) for particle in PARTICLES] + [
    ("proton", {}, 0),
    ("positron", {"free": "3000", "flux": "1000", "diameter": "0.05", "step": "0.025"}, 400),
    ("electron", {"free": "49000", "flux": "1000", "diameter": "0.005", "step": "0.0025"}, 60),
    ("meson", {"free": "1000", "flux": "0"}, 500),
]


@pytest.mark.parametrize("particle,texts,cycles", RUNS)
def test_run_gives_the_tools_state(tool, particle, texts, cycles):
    simulation = orlith.Simulation(particle=particle, seed=2024, **texts)
    assert simulation.run(cycles) == cycles

    scene = scene_arguments(particle, 2024, **texts)
    assert_same_points(simulation, tool.dump(scene, cycles))
    report = tool.json(scene, cycles)
    assert simulation.cycle_count == report["cycles"] == cycles
    assert simulation.collisions == report["collisions"]


@pytest.mark.parametrize("pieces", [[1, 299], [150, 0, 150], [7] * 40 + [20], [299, 1]])
def test_runs_in_pieces_continue_exactly(tool, pieces):
    simulation = orlith.Simulation(particle="proton", free="5000", flux="300", seed=77)
    done = [simulation.run(cycles) for cycles in pieces]
    assert done == pieces

    scene = scene_arguments("proton", 77, free="5000", flux="300")
    assert_same_points(simulation, tool.dump(scene, sum(pieces)))
    assert simulation.collisions == tool.json(scene, sum(pieces))["collisions"]


@pytest.mark.parametrize("threads", [None, 1, 2, 3, 64])
def test_results_do_not_depend_on_the_engines_threads(tool, threads):
    simulation = orlith.Simulation(particle="proton", free="20000", flux="500", seed=19)
    assert simulation.run(120, threads=threads) == 120
    assert simulation.run(80, threads=threads) == 80

    scene = scene_arguments("proton", 19, free="20000", flux="500")
    assert_same_points(simulation, tool.dump(scene, 200))
    assert simulation.collisions == tool.json(scene, 200)["collisions"]


def test_the_proton_deflects_and_counts():
    # A guard against comparing two runs that both do nothing.
    simulation = orlith.Simulation(particle="proton", seed=3)
    headings = np.array(simulation.free.heading)
    simulation.run(200)
    assert simulation.collisions > 0
    assert np.count_nonzero(simulation.free.contact) > 0
    assert np.count_nonzero(simulation.free.heading != headings) > 0


@pytest.mark.parametrize("particle", PARTICLES)
def test_without_a_picture_the_points_and_counts_are_the_same(particle):
    drawn = orlith.Simulation(particle=particle, free="4000", flux="400", seed=31)
    bare = orlith.Simulation(particle=particle, free="4000", flux="400", seed=31, picture=False)
    assert drawn.run(150) == bare.run(150) == 150
    assert bare.run(103) == drawn.run(103) == 103

    for name in ("free", "flux"):
        ours, theirs = pool_arrays(getattr(bare, name)), pool_arrays(getattr(drawn, name))
        for field, values in ours.items():
            assert np.array_equal(values, theirs[field]), f"{name}.{field} differs"
    assert bare.cycle_count == drawn.cycle_count == 253
    assert bare.collisions == drawn.collisions > 0
