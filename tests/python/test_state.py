# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""Saved states from Python: a run saved, loaded and continued gives exactly
the run that went on without the save, and the file is orlith-sim's own."""

import json
import struct
import zlib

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


def set_saved_cycles(path, cycles):
    """Makes the state file (format version 2) the one its run would have
    saved after `cycles` cycles: CycleCount wrapped at 2**31 as the engine
    wraps it, the 64-bit count beside it, the CRC-32 made to fit."""
    data = bytearray(path.read_bytes())
    assert struct.unpack_from("=I", data, 8) == (2,)
    at = 28 + 4 + 4 + 4 + 8 + 1 + 8 + 8 + 4 + 4 + 4
    for _ in range(4):  # the parameter texts
        (length,) = struct.unpack_from("=I", data, at)
        at += 4 + length
    at += 2 * 8 + 12 * 8  # the body geometry
    struct.pack_into("=i", data, at, cycles % 2**31)
    struct.pack_into("=q", data, at + 4 + 4 + 8 + 4, cycles)
    struct.pack_into("=I", data, 24, zlib.crc32(data[28:]))
    path.write_bytes(bytes(data))


def test_cycle_count_goes_on_past_the_wrap_of_the_engines_count(tool, tmp_path):
    simulation = orlith.Simulation(free="1000", flux="0", seed=6)
    simulation.run(2)
    saved = tmp_path / "run.state"
    simulation.save_state(saved)
    set_saved_cycles(saved, 2147483642)

    continued = orlith.Simulation.load_state(saved)
    assert continued.cycle_count == 2147483642
    continued.run(50)
    assert continued.cycle_count == 2147483692
    assert "cycle_count=2147483692" in repr(continued)
    continued.save_state(saved)
    again = orlith.Simulation.load_state(saved)
    again.run(10)
    assert again.cycle_count == 2147483702
    report = json.loads(tool.run([], "--load-state", saved, "--cycles", 10, "--json").stdout)
    assert report["cycles"] == 2147483702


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
