# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""close() and `with`: the engine's memory goes, arrays taken earlier stay
valid, and the simulation refuses everything after, as a closed file does."""

import gc
import threading

import numpy as np
import pytest

import orlith


def test_a_with_block_closes_the_simulation_and_earlier_arrays_stay():
    with orlith.Simulation(free="1000", seed=3) as simulation:
        simulation.run(50)
        x = simulation.free.x
        picture = simulation.picture()
        kept_x, kept_picture = np.array(x), np.array(picture)
    assert repr(simulation) == "<orlith.Simulation closed>"
    del simulation
    gc.collect()
    assert np.array_equal(x, kept_x) and np.array_equal(picture, kept_picture)


def test_the_with_block_passes_exceptions_on():
    with pytest.raises(KeyError):
        with orlith.Simulation(free="1000", seed=3):
            raise KeyError("from the block")


@pytest.mark.parametrize("use", [
    lambda s: s.run(1), lambda s: s.picture(), lambda s: s.save_picture("field.png"),
    lambda s: s.save_state("run.state"), lambda s: s.cycle_count, lambda s: s.free,
    lambda s: s.seed, lambda s: s.diameter_text,
])
def test_a_closed_simulation_refuses_everything(tmp_path, monkeypatch, use):
    monkeypatch.chdir(tmp_path)
    simulation = orlith.Simulation(free="1000", seed=3)
    pool = simulation.flux
    simulation.close()
    simulation.close()
    with pytest.raises(ValueError, match="this simulation is closed$"):
        use(simulation)
    with pytest.raises(ValueError, match="^flux: this simulation is closed$"):
        len(pool)
    assert simulation._repr_png_() is None
    assert list(tmp_path.iterdir()) == []


def test_close_while_a_run_goes_on_is_refused():
    simulation = orlith.Simulation(seed=3)
    started = threading.Event()
    outcome = []

    def run():
        outcome.append(simulation.run(10**9, progress=lambda *_: started.set()))

    running = threading.Thread(target=run)
    running.start()
    try:
        assert started.wait(30)
        with pytest.raises(RuntimeError, match="^close: this simulation is running in another"):
            simulation.close()
    finally:
        simulation.stop()
        running.join()
    assert outcome[0] == simulation.cycle_count > 0
