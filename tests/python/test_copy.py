# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""copy.copy, copy.deepcopy and pickle give an independent simulation that
goes on exactly as the original would, through the saved-state format."""

import copy
import pickle

import pytest

import orlith
from conftest import PARTICLES, assert_same_simulation

TEXTS = {"free": "3000", "flux": "300"}

COPIES = {
    "copy": copy.copy,
    "deepcopy": copy.deepcopy,
    "pickle": lambda simulation: pickle.loads(pickle.dumps(simulation)),
}


@pytest.mark.parametrize("how", COPIES)
@pytest.mark.parametrize("particle", PARTICLES)
def test_a_copy_goes_on_as_the_original(particle, how):
    original = orlith.Simulation(particle=particle, seed=77, **TEXTS)
    original.run(330)
    duplicate = COPIES[how](original)
    assert duplicate is not original
    assert_same_simulation(duplicate, original)

    # Independent: the original runs alone first, then the copy catches up.
    original.run(470)
    assert duplicate.cycle_count == 330
    duplicate.run(470)
    whole = orlith.Simulation(particle=particle, seed=77, **TEXTS)
    whole.run(800)
    assert_same_simulation(duplicate, whole)
    assert_same_simulation(original, whole)


@pytest.mark.parametrize("how", COPIES)
def test_a_copy_without_picture_keeps_its_points_and_draws_none(how):
    original = orlith.Simulation(particle="proton", seed=5, picture=False, **TEXTS)
    original.run(250)
    duplicate = COPIES[how](original)
    duplicate.run(150)
    drawn = orlith.Simulation(particle="proton", seed=5, **TEXTS)
    drawn.run(400)
    assert_same_simulation(duplicate, drawn, picture=False)
    with pytest.raises(RuntimeError, match="^picture: this simulation draws no picture"):
        duplicate.picture()
    assert duplicate._repr_png_() is None


def test_a_copy_of_a_loaded_state_counts_the_cycles_before_it(tmp_path):
    original = orlith.Simulation(seed=3, **TEXTS)
    original.run(120)
    original.save_state(tmp_path / "run.state")
    loaded = orlith.Simulation.load_state(tmp_path / "run.state")
    duplicate = copy.deepcopy(loaded)
    assert duplicate.cycle_count == 120
    duplicate.run(30)
    original.run(30)
    assert_same_simulation(duplicate, original)


def test_the_pickled_bytes_are_those_of_the_saved_state(tmp_path):
    simulation = orlith.Simulation(particle="meson", seed=8, **TEXTS)
    simulation.run(90)
    simulation.save_state(tmp_path / "run.state")
    assert simulation.__getstate__() == ((tmp_path / "run.state").read_bytes(), True)


@pytest.mark.parametrize("state,error,message", [
    ((b"not a state", True), ValueError, "__setstate__: "),
    (("text", True), TypeError, "__setstate__ takes (bytes, bool)"),
    ((b"", 1), TypeError, "__setstate__ takes (bytes, bool)"),
])
def test_a_damaged_pickle_is_refused(state, error, message):
    blank = orlith.Simulation.__new__(orlith.Simulation)
    with pytest.raises(error) as caught:
        blank.__setstate__(state)
    assert str(caught.value).startswith(message)


def test_a_closed_simulation_cannot_be_copied():
    simulation = orlith.Simulation(free="1000", seed=1)
    simulation.close()
    with pytest.raises(ValueError, match="^__getstate__: this simulation is closed$"):
        copy.copy(simulation)
