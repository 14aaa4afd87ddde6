# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""The scene setup from Python: the same particle choice and the same
normalised parameters as orlith-sim reports for the same texts."""

import json
import warnings

import pytest

import orlith
from conftest import PARTICLES, scene_arguments

# (particle, texts): each case against the tool's --json for the same texts.
CASES = [
    ("proton", {}),
    ("positron", {}),
    ("electron", {}),
    ("meson", {}),
    ("2", {}),
    (3, {}),
    ("proton", {"diameter": "abc"}),
    ("proton", {"diameter": "0.05", "step": "0.025"}),
    ("proton", {"diameter": "0.005"}),
    ("proton", {"diameter": "0.051"}),
    ("proton", {"diameter": "0.0049"}),
    ("proton", {"diameter": "-0.02"}),
    ("proton", {"step": "0.005"}),
    ("proton", {"step": "0.0005"}),
    ("proton", {"step": "0.0051"}),
    ("proton", {"step": "0.0004"}),
    ("proton", {"step": ""}),
    ("proton", {"diameter": "0.1", "step": "0.004"}),
    ("proton", {"diameter": "0.006", "step": "0.0006"}),
    ("proton", {"flux": "150"}),
    ("proton", {"flux": "99"}),
    ("proton", {"flux": "-5"}),
    ("proton", {"flux": "1999"}),
    ("proton", {"flux": "x"}),
    ("proton", {"free": "500"}),
    ("proton", {"free": "60000", "flux": "500"}),
    ("proton", {"free": "100000", "flux": "1000"}),
    ("proton", {"free": "many"}),
    ("proton", {"free": 30000, "flux": 300, "diameter": 0.02, "step": 0.003}),
    ("electron", {"diameter": 1e-2, "step": 5e-4}),
]


@pytest.mark.parametrize("particle,texts", CASES)
def test_scene_is_normalised_as_the_tool_normalises_it(tool, particle, texts):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        simulation = orlith.Simulation(particle=particle, seed=11, **texts)
    done = tool.run(scene_arguments(particle, 11, **texts), "--cycles", 0, "--json")
    report = json.loads(done.stdout)

    # The same corrections, in the same words: "orlith-sim: --free: ..." is
    # "free: ..." here.
    assert [str(w.message) for w in caught] == [
        line.removeprefix("orlith-sim: --") for line in done.stderr.splitlines()]
    assert all(w.category is orlith.CorrectionWarning for w in caught)

    assert simulation.particle_kind == report["particle"]
    assert simulation.particle == PARTICLES[report["particle"] - 1]
    assert simulation.free_count == report["free"] == len(simulation.free)
    assert simulation.flux_count == report["flux"] == len(simulation.flux)
    assert simulation.total_count == report["total"]
    assert simulation.diameter == report["diameter"]
    assert simulation.step == report["step"]
    assert simulation.diameter_text == report["diameter_text"]
    assert simulation.step_text == report["step_text"]
    assert simulation.seed == report["seed"] == 11
    assert simulation.cycle_count == 0
    assert simulation.collisions == 0


def test_defaults_are_those_of_the_tool(tool):
    simulation = orlith.Simulation(seed=1)
    report = tool.json(["--seed=1"], 0)
    assert (simulation.particle, simulation.free_count, simulation.flux_count,
            simulation.diameter_text, simulation.step_text) == (
                PARTICLES[report["particle"] - 1], report["free"], report["flux"],
                report["diameter_text"],
                report["step_text"]) == ("positron", 20000, 500, "0.01", "0.002")


def test_seed_from_the_clock_is_reported_and_reproduces_the_scene():
    first = orlith.Simulation(free="1000", flux="0")
    assert 0 <= first.seed < 2**53
    again = orlith.Simulation(free="1000", flux="0", seed=first.seed)
    assert (first.free.x == again.free.x).all() and (first.free.y == again.free.y).all()


def test_repr_names_the_scene():
    text = repr(orlith.Simulation(particle="meson", free="1500", flux="200", seed=9))
    assert text == ("<orlith.Simulation particle=meson free=1500 flux=200 diameter=0.01 "
                    "step=0.002 seed=9 cycle_count=0 collisions=0>")


def test_replaced_texts_warn_with_the_reason_at_the_callers_line():
    with pytest.warns(orlith.CorrectionWarning) as caught:
        orlith.Simulation(free="25k", flux=5000, diameter="nan", step=0.02, seed=1)
    assert [str(w.message) for w in caught] == [
        'free: "25k" is not a whole number; 20000 is used',
        "flux: 5000 is above the maximum 1000",
        'diameter: "nan" is not a number; 0.01 is used',
        "step: 0.02 is above the maximum 0.005; 0.001 is used",
    ]
    assert all(w.filename == __file__ for w in caught)
    assert issubclass(orlith.CorrectionWarning, UserWarning)


def test_the_default_step_replaced_for_a_large_diameter_warns():
    with pytest.warns(orlith.CorrectionWarning) as caught:
        simulation = orlith.Simulation(diameter=0.05, seed=1)
    assert [str(w.message) for w in caught] == [
        "step: 0.002 is below the minimum 0.0025; 0.005 is used"]
    assert simulation.step_text == "0.005"


def test_texts_kept_or_only_rewritten_do_not_warn():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        simulation = orlith.Simulation(free="1000", flux=0, diameter="0.010", step=0.001, seed=1)
    assert simulation.diameter_text == "0.01"


def test_a_correction_warning_made_an_error_is_raised_by_the_constructor():
    with warnings.catch_warnings():
        warnings.simplefilter("error", orlith.CorrectionWarning)
        with pytest.raises(orlith.CorrectionWarning,
                           match='free: "25000.0" is not a whole number; 20000 is used'):
            orlith.Simulation(free=25000.0, seed=1)
