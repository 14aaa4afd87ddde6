# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""run() releases the GIL, stops between two cycles on Ctrl-C (or any signal
handler that raises), and refuses to share a simulation with a second run."""

import signal
import threading
import time

import pytest

import orlith
from conftest import assert_same_points, scene_arguments

SCENE = {"particle": "proton", "free": "2000", "flux": "100"}


def test_other_python_threads_run_while_run_works():
    simulation = orlith.Simulation(seed=1)
    counter = [0]
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counter[0] += 1

    counting = threading.Thread(target=count)
    counting.start()
    try:
        time.sleep(0.05)
        before = counter[0]
        started = time.perf_counter()
        # Long enough for the counting thread to get many turns even on a
        # fast machine (the run must take well over the sleep above).
        simulation.run(20000)
        seconds = time.perf_counter() - started
        during = counter[0] - before
    finally:
        stop.set()
        counting.join()
    # With the GIL held the counting thread could not count at all while
    # the engine worked.
    assert seconds > 0.05
    assert during > 1000


def test_runs_of_two_simulations_in_two_threads_give_their_own_results(tool):
    simulations = [orlith.Simulation(seed=seed, **SCENE) for seed in (1, 2)]
    threads = [threading.Thread(target=s.run, args=(250,)) for s in simulations]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for seed, simulation in zip((1, 2), simulations):
        assert_same_points(simulation, tool.dump(scene_arguments(seed=seed, **SCENE), 250))


class Raised(Exception):
    pass


def raise_own(signum, frame):
    raise Raised()


@pytest.mark.parametrize("handler,expected", [(signal.default_int_handler, KeyboardInterrupt),
                                              (raise_own, Raised)])
def test_a_signal_stops_the_run_between_cycles(tool, handler, expected):
    simulation = orlith.Simulation(seed=12, **SCENE)
    # Set here, whatever the runner had: a run started in the background
    # may have SIGINT ignored.
    previous = signal.signal(signal.SIGINT, handler)
    sender = threading.Timer(0.4, signal.pthread_kill,
                             (threading.main_thread().ident, signal.SIGINT))
    try:
        sender.start()
        started = time.perf_counter()
        with pytest.raises(expected):
            simulation.run(10**15)
        waited = time.perf_counter() - started
    finally:
        sender.cancel()
        signal.signal(signal.SIGINT, previous)

    done = simulation.cycle_count
    assert done > 0
    assert waited < 5
    # Exactly `done` whole cycles: the state of a tool run of that length.
    scene = scene_arguments(seed=12, **SCENE)
    assert_same_points(simulation, tool.dump(scene, done))
    assert simulation.collisions == tool.json(scene, done)["collisions"]
    # And the simulation runs on.
    assert simulation.run(5) == 5
    assert simulation.cycle_count == done + 5


def test_a_simulation_runs_one_run_at_a_time_and_stop_ends_it(tmp_path):
    simulation = orlith.Simulation(seed=3, **SCENE)
    result = []
    running = threading.Thread(target=lambda: result.append(simulation.run(10**15)))
    running.start()
    try:
        deadline = time.monotonic() + 30
        while simulation.cycle_count == 0 and time.monotonic() < deadline:
            time.sleep(0.01)
        assert simulation.cycle_count > 0
        for call in (lambda: simulation.run(1), simulation.picture,
                     lambda: simulation.save_picture(tmp_path / "never.png")):
            with pytest.raises(RuntimeError, match="running in another thread"):
                call()
    finally:
        simulation.stop()
        running.join(30)
    assert not running.is_alive()
    assert result == [simulation.cycle_count]
    assert not (tmp_path / "never.png").exists()
    # Free again, and stop() outside a run changes nothing.
    simulation.stop()
    assert simulation.run(3) == 3
