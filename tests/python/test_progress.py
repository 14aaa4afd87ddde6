# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""run(progress=...): the callback hears how a run goes at most four times a
second and once at its end, can stop it, and its exceptions propagate; the
state then holds exactly the cycles done."""

import time

import pytest

import orlith
from conftest import assert_same_simulation

TEXTS = {"particle": "proton", "free": "3000", "flux": "300"}


def test_progress_ends_with_the_cycles_done_and_the_collisions():
    simulation = orlith.Simulation(seed=21, **TEXTS)
    simulation.run(100)
    calls = []
    assert simulation.run(400, progress=lambda *numbers: calls.append(numbers)) == 400
    assert calls[-1] == (400, simulation.collisions)
    cycles = [done for done, _ in calls]
    collisions = [count for _, count in calls]
    assert cycles == sorted(cycles) and collisions == sorted(collisions)
    assert all(0 <= done <= 400 for done in cycles)


def test_progress_is_called_at_most_four_times_a_second():
    simulation = orlith.Simulation(seed=2)
    times = []
    started = time.monotonic()

    def note(done, collisions):
        times.append(time.monotonic())
        return times[-1] - started < 1.2

    simulation.run(10**9, progress=note)
    # The first call comes a quarter of a second into the run, each further
    # one a quarter of a second or more after the one before.
    gaps = [later - earlier for earlier, later in zip([started] + times, times)]
    assert len(times) >= 5
    assert min(gaps) >= 0.249


@pytest.mark.parametrize("answer", [False, 0])
def test_a_false_answer_stops_the_run_between_two_cycles(answer):
    simulation = orlith.Simulation(seed=4, **TEXTS)
    calls = []

    def stop_at_once(done, collisions):
        calls.append(done)
        return answer

    started = time.monotonic()
    done = simulation.run(10**9, progress=stop_at_once)
    assert time.monotonic() - started < 30
    assert len(calls) == 1 and 0 < done < 10**9
    assert simulation.cycle_count == done
    straight = orlith.Simulation(seed=4, **TEXTS)
    straight.run(done)
    assert_same_simulation(simulation, straight)


@pytest.mark.parametrize("answer", [None, True, 1])
def test_other_answers_let_the_run_go_on(answer):
    simulation = orlith.Simulation(seed=4, **TEXTS)
    assert simulation.run(300, progress=lambda done, collisions: answer) == 300


def test_an_exception_of_the_callback_stops_the_run_and_propagates():
    simulation = orlith.Simulation(seed=6, **TEXTS)

    class Enough(Exception):
        pass

    def refuse(done, collisions):
        raise Enough(done)

    with pytest.raises(Enough):
        simulation.run(10**9, progress=refuse)
    done = simulation.cycle_count
    assert 0 < done < 10**9
    straight = orlith.Simulation(seed=6, **TEXTS)
    straight.run(done)
    assert_same_simulation(simulation, straight)
    # The simulation is free again and goes on.
    assert simulation.run(10) == 10


def test_a_callback_that_cannot_take_two_numbers_raises_at_the_end_of_a_short_run():
    simulation = orlith.Simulation(seed=6, **TEXTS)
    with pytest.raises(TypeError):
        simulation.run(20, progress=lambda: None)
    assert simulation.cycle_count == 20
