# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""The field picture from Python: the raster orlith-sim writes with --shot,
as a read-only view and as files."""

import numpy as np
import pytest

import orlith
from conftest import PARTICLES, read_bitmap, scene_arguments

# (particle, texts, cycles): the picture after a run and, at 0, the first one.
PICTURES = [(particle, {}, 157) for particle in PARTICLES] + [
    ("proton", {}, 0),
    ("electron", {"diameter": "0.05", "step": "0.02", "flux": "1000", "free": "2000"}, 83),
]


@pytest.mark.parametrize("particle,texts,cycles", PICTURES)
def test_picture_is_the_tools_shot(tool, particle, texts, cycles):
    simulation = orlith.Simulation(particle=particle, seed=31, **texts)
    simulation.run(cycles)
    picture = simulation.picture()

    assert picture.shape == (1000, 1000, 3)
    assert picture.dtype == np.uint8
    assert not picture.flags.writeable
    shot = read_bitmap(tool.shot(scene_arguments(particle, 31, **texts), cycles, "shot.bmp"))
    assert np.array_equal(picture, shot)
    assert np.count_nonzero(picture) > 0


@pytest.mark.parametrize("name", ["field.bmp", "field.png", "FIELD.PNG"])
def test_save_picture_writes_the_tools_bytes(tool, tmp_path, name):
    simulation = orlith.Simulation(particle="meson", seed=5)
    simulation.run(120)
    ours = tmp_path / ("ours-" + name)
    simulation.save_picture(ours)
    theirs = tool.shot(scene_arguments("meson", 5), 120, name)
    assert ours.read_bytes() == theirs.read_bytes()


def test_save_picture_takes_str_and_bytes_paths(tmp_path):
    simulation = orlith.Simulation(free="1000", seed=5)
    simulation.save_picture(str(tmp_path / "a.bmp"))
    simulation.save_picture(bytes(tmp_path / "b.bmp"))
    assert (tmp_path / "a.bmp").read_bytes() == (tmp_path / "b.bmp").read_bytes()
    assert np.array_equal(read_bitmap(tmp_path / "a.bmp"), simulation.picture())


def test_picture_is_a_live_view_of_the_field():
    simulation = orlith.Simulation(particle="positron", free="3000", seed=6)
    picture = simulation.picture()
    first = np.array(picture)
    simulation.run(30)  # redraws at cycles 11 and 21
    assert not np.array_equal(picture, first)
    assert np.array_equal(simulation.picture(), picture)


def test_a_picture_that_cannot_be_written_is_reported(tmp_path):
    simulation = orlith.Simulation(free="1000", seed=5)
    target = tmp_path / "missing-folder" / "field.png"
    with pytest.raises(OSError, match="missing-folder"):
        simulation.save_picture(target)
    assert not target.exists()
