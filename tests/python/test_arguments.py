# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""Bad arguments are refused before anything is built or run, with a message
that names the argument and what it accepts: ValueError for a value out of
range, TypeError for a value of the wrong type."""

import re

import numpy as np
import pytest

import orlith

U64 = "18446744073709551615"
I64 = "9223372036854775807"
PARTICLE_HELP = "use positron, electron, meson, proton or 1 to 4"

CONSTRUCTION = [
    ({"particle": "quark"}, ValueError, f"particle: 'quark' is no particle; {PARTICLE_HELP}"),
    ({"particle": "Proton"}, ValueError, f"particle: 'Proton' is no particle; {PARTICLE_HELP}"),
    ({"particle": 0}, ValueError, f"particle: 0 is no particle; {PARTICLE_HELP}"),
    ({"particle": 5}, ValueError, f"particle: 5 is no particle; {PARTICLE_HELP}"),
    ({"particle": "5"}, ValueError, f"particle: '5' is no particle; {PARTICLE_HELP}"),
    ({"particle": None}, TypeError, "particle must be a str or an int, not NoneType"),
    ({"particle": 4.0}, TypeError, "particle must be a str or an int, not float"),
    ({"seed": -1}, ValueError, f"seed: -1 is not a whole number from 0 to {U64}"),
    ({"seed": 2**64}, ValueError, f"seed: {2**64} is not a whole number from 0 to {U64}"),
    ({"seed": "42"}, TypeError, "seed must be an int, not str"),
    ({"seed": 4.2}, TypeError, "seed must be an int, not float"),
    ({"seed": True}, TypeError, "seed must be an int, not bool"),
    ({"free": None}, TypeError, "free must be a str, an int or a float, not NoneType"),
    ({"flux": True}, TypeError, "flux must be a str, an int or a float, not bool"),
    ({"diameter": [0.01]}, TypeError, "diameter must be a str, an int or a float, not list"),
    ({"step": b"0.002"}, TypeError, "step must be a str, an int or a float, not bytes"),
    ({"picture": 0}, TypeError, "picture must be True or False, not int"),
    ({"picture": "no"}, TypeError, "picture must be True or False, not str"),
    ({"picture": None}, TypeError, "picture must be True or False, not NoneType"),
]


@pytest.mark.parametrize("arguments,error,message", CONSTRUCTION)
def test_bad_construction_arguments_are_refused(arguments, error, message):
    with pytest.raises(error, match="^" + re.escape(message) + "$"):
        orlith.Simulation(**arguments)


RUN = [
    ({"cycles": -1}, ValueError, f"cycles: -1 is not a whole number from 0 to {I64}"),
    ({"cycles": 2**63}, ValueError, f"cycles: {2**63} is not a whole number from 0 to {I64}"),
    ({"cycles": 1.5}, TypeError, "cycles must be an int, not float"),
    ({"cycles": "10"}, TypeError, "cycles must be an int, not str"),
    ({"cycles": 10, "threads": 0}, ValueError, "threads: 0 is not a whole number from 1 to 64"),
    ({"cycles": 10, "threads": 65}, ValueError, "threads: 65 is not a whole number from 1 to 64"),
    ({"cycles": 10, "threads": "1"}, TypeError, "threads must be an int, not str"),
    ({"cycles": 10, "progress": 5}, TypeError, "progress must be callable or None, not int"),
]


@pytest.mark.parametrize("arguments,error,message", RUN)
def test_bad_run_arguments_are_refused_and_nothing_runs(arguments, error, message):
    simulation = orlith.Simulation(free="1000", seed=1)
    with pytest.raises(error, match="^" + re.escape(message) + "$"):
        simulation.run(**arguments)
    assert simulation.cycle_count == 0


@pytest.mark.parametrize("path,error,message", [
    ("field.jpg", ValueError, "path: 'field.jpg' must end in .bmp or .png"),
    ("field", ValueError, "path: 'field' must end in .bmp or .png"),
    (42, TypeError, "path must be a str, bytes or path-like object, not int"),
])
def test_bad_picture_paths_are_refused(tmp_path, monkeypatch, path, error, message):
    monkeypatch.chdir(tmp_path)
    simulation = orlith.Simulation(free="1000", seed=1)
    with pytest.raises(error, match="^" + re.escape(message) + "$"):
        simulation.save_picture(path)
    assert list(tmp_path.iterdir()) == []


def test_numpy_integers_and_particle_numbers_are_accepted():
    simulation = orlith.Simulation(particle=np.int8(2), seed=np.uint64(2**64 - 1),
                                   free=np.int64(1000), flux=np.uint16(300))
    assert (simulation.particle, simulation.seed) == ("electron", 2**64 - 1)
    assert (simulation.free_count, simulation.flux_count) == (1000, 300)
    assert simulation.run(np.int64(3), threads=np.int32(1)) == 3
    assert simulation.run(cycles=0) == 0


def test_views_cannot_be_replaced():
    simulation = orlith.Simulation(free="1000", seed=1)
    with pytest.raises(AttributeError):
        simulation.free = None
    with pytest.raises(AttributeError):
        simulation.free.x = np.zeros(1000)
    with pytest.raises(AttributeError):
        simulation.cycle_count = 5
