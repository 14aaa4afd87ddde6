# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""The field picture from Python: the raster orlith-sim writes with --shot,
as a read-only view and as files."""

import os
import resource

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


def test_a_full_disk_keeps_the_earlier_picture_whole(tmp_path):
    simulation = orlith.Simulation(free="1000", seed=5)
    target = tmp_path / "field.bmp"
    simulation.save_picture(target)
    earlier = target.read_bytes()
    simulation.run(40)
    # A file size limit holds for root as well; Python ignores SIGXFSZ, so a
    # write beyond it fails with EFBIG.
    soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.setrlimit(resource.RLIMIT_FSIZE, (100000, hard))
    try:
        with pytest.raises(OSError, match="File too large"):
            simulation.save_picture(target)
    finally:
        resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
    assert target.read_bytes() == earlier
    assert [path.name for path in tmp_path.iterdir()] == ["field.bmp"]


def test_a_write_protected_picture_is_not_replaced(tmp_path):
    simulation = orlith.Simulation(free="1000", seed=5)
    target = tmp_path / "field.png"
    simulation.save_picture(target)
    earlier = target.read_bytes()
    target.chmod(0o444)
    simulation.run(40)
    with pytest.raises(OSError, match="Permission denied"):
        simulation.save_picture(target)
    assert target.read_bytes() == earlier


def test_a_fifo_without_a_reader_is_refused_at_once(tmp_path):
    fifo = tmp_path / "pictures.png"
    os.mkfifo(fifo)
    simulation = orlith.Simulation(free="1000", seed=5)
    with pytest.raises(OSError, match="No such device or address"):
        simulation.save_picture(fifo)


# A simulation made with picture=False has no picture to give or keep.
@pytest.mark.parametrize("method,call", [
    ("picture", lambda simulation, folder: simulation.picture()),
    ("save_picture", lambda simulation, folder: simulation.save_picture(folder / "field.png")),
    ("save_state", lambda simulation, folder: simulation.save_state(folder / "run.state")),
])
def test_without_a_picture_the_methods_that_give_or_keep_it_refuse(tmp_path, method, call):
    simulation = orlith.Simulation(free="2000", seed=5, picture=False)
    simulation.run(30)
    message = f"^{method}: this simulation draws no picture \\(made with picture=False\\)$"
    with pytest.raises(RuntimeError, match=message):
        call(simulation, tmp_path)
    assert list(tmp_path.iterdir()) == []
    assert simulation.run(10) == 10


@pytest.mark.parametrize("particle", ["positron", "meson"])
def test_a_notebook_shows_the_png_the_tool_writes(tool, particle):
    simulation = orlith.Simulation(particle=particle, seed=13, free="2000")
    simulation.run(61)
    shot = tool.shot(scene_arguments(particle, 13, free="2000"), 61, "field.png")
    assert simulation._repr_png_() == shot.read_bytes()


def test_a_simulation_without_picture_shows_none_in_a_notebook():
    assert orlith.Simulation(free="1000", seed=1, picture=False)._repr_png_() is None
