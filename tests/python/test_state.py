"""Saved states from Python: a run saved, loaded and continued gives exactly
the run that went on without the save, and the file is orlith-sim's own."""

import numpy as np
import pytest

import orlith
from conftest import PARTICLES, assert_same_points, read_bitmap, read_dump, scene_arguments

TEXTS = {"free": "3000", "flux": "300"}


@pytest.mark.parametrize("particle", PARTICLES)
def test_save_load_and_continue_is_one_run(tmp_path, particle):
    whole = orlith.Simulation(particle=particle, seed=404, **TEXTS)
    whole.run(1000)

    first = orlith.Simulation(particle=particle, seed=404, **TEXTS)
    first.run(400)
    first.save_state(tmp_path / "run.state")
    continued = orlith.Simulation.load_state(str(tmp_path / "run.state"))
    assert continued.cycle_count == 400
    assert continued.seed == 404
    assert continued.particle == particle
    continued.run(600)

    for pool in ("free", "flux"):
        for field in ("x", "y", "heading", "contact"):
            assert np.array_equal(getattr(getattr(continued, pool), field),
                                  getattr(getattr(whole, pool), field)), f"{pool}.{field}"
    assert continued.cycle_count == whole.cycle_count == 1000
    assert continued.collisions == whole.collisions
    assert np.array_equal(continued.picture(), whole.picture())


def test_orlith_sim_continues_a_state_saved_from_python(tool, tmp_path):
    simulation = orlith.Simulation(particle="meson", seed=12, **TEXTS)
    simulation.run(250)
    simulation.save_state(tmp_path / "meson.state")
    simulation.run(150)
    simulation.save_picture(tmp_path / "python.bmp")

    shot = tmp_path / "tool.bmp"
    dump = tmp_path / "tool.csv"
    tool.run([], "--load-state", tmp_path / "meson.state", "--cycles", 150, "--shot", shot,
             "--dump", dump, "--quiet")
    assert_same_points(simulation, read_dump(dump))
    assert np.array_equal(read_bitmap(shot), read_bitmap(tmp_path / "python.bmp"))


def test_python_continues_a_state_saved_by_orlith_sim(tool, tmp_path):
    saved = tmp_path / "tool.state"
    tool.run(scene_arguments("electron", 8, **TEXTS), "--cycles", 300, "--save-state", saved,
             "--quiet")
    continued = orlith.Simulation.load_state(saved)
    continued.run(200)
    assert_same_points(continued, tool.dump(scene_arguments("electron", 8, **TEXTS), 500))


def test_bad_state_files_are_refused(tmp_path):
    with pytest.raises(FileNotFoundError):
        orlith.Simulation.load_state(tmp_path / "missing.state")
    # A path that cannot be read is an OSError, whatever the reason.
    with pytest.raises(IsADirectoryError):
        orlith.Simulation.load_state(tmp_path)

    simulation = orlith.Simulation(particle="positron", seed=1, **TEXTS)
    simulation.run(20)
    good = tmp_path / "good.state"
    simulation.save_state(good)
    damaged = tmp_path / "damaged.state"
    data = bytearray(good.read_bytes())
    data[len(data) // 2] ^= 0xFF
    damaged.write_bytes(bytes(data))
    with pytest.raises(ValueError, match="damaged"):
        orlith.Simulation.load_state(damaged)
    truncated = tmp_path / "truncated.state"
    truncated.write_bytes(good.read_bytes()[:100])
    with pytest.raises(ValueError):
        orlith.Simulation.load_state(truncated)


def test_a_state_that_cannot_be_written_is_reported(tmp_path):
    simulation = orlith.Simulation(particle="proton", seed=5, **TEXTS)
    with pytest.raises(OSError, match="no such folder"):
        simulation.save_state(tmp_path / "no such folder" / "run.state")
    folder = tmp_path / "a folder"
    folder.mkdir()
    (folder / "inside").write_text("kept")
    with pytest.raises(OSError):
        simulation.save_state(folder)
    assert (folder / "inside").read_text() == "kept"
