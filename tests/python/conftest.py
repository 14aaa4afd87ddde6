# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""Shared helpers of the Python module's tests: the real orlith-sim run for
comparison, and readers of its dump and its pictures."""

import csv
import json
import os
import struct
import subprocess

import numpy as np
import pytest

PARTICLES = ["positron", "electron", "meson", "proton"]


def tool_path():
    path = os.environ.get("ORLITH_SIM_BINARY")
    if not path:
        pytest.fail("ORLITH_SIM_BINARY must name the orlith-sim under test")
    return path


class Tool:
    """Runs orlith-sim in a folder of its own, with a home folder there, so
    that no user's settings are ever read."""

    def __init__(self, folder):
        self.folder = folder

    def run(self, scene, *arguments):
        """Runs the scene (see scene_arguments) with further options."""
        environment = dict(os.environ, HOME=str(self.folder))
        command = [tool_path(), *map(str, arguments), *scene]
        done = subprocess.run(command, cwd=self.folder, env=environment, capture_output=True,
                              text=True, check=False)
        assert done.returncode == 0, done.stderr
        return done

    def json(self, scene, cycles):
        return json.loads(self.run(scene, "--cycles", cycles, "--json").stdout)

    def dump(self, scene, cycles):
        """The dump after `cycles` cycles, read back as arrays per pool."""
        path = self.folder / "dump.csv"
        self.run(scene, "--cycles", cycles, "--dump", path, "--quiet")
        return read_dump(path)

    def shot(self, scene, cycles, name):
        """The path of the picture written after `cycles` cycles."""
        path = self.folder / name
        self.run(scene, "--cycles", cycles, "--shot", path, "--quiet")
        return path


@pytest.fixture
def tool(tmp_path):
    return Tool(tmp_path)


def read_dump(path):
    """{"free": {"x": ..., "y": ..., "heading": ..., "contact": ...}, "flux": ...}.
    The dump's 17 significant digits read back to the exact doubles."""
    rows = {"free": [], "flux": []}
    with open(path, newline="") as file:
        reader = csv.reader(file)
        assert next(reader) == ["pool", "index", "x", "y", "heading", "contact"]
        for pool, index, x, y, heading, contact in reader:
            assert int(index) == len(rows[pool])
            rows[pool].append((float(x), float(y), float(heading), int(contact)))
    return {
        pool: {
            "x": np.array([r[0] for r in points], dtype=np.float64),
            "y": np.array([r[1] for r in points], dtype=np.float64),
            "heading": np.array([r[2] for r in points], dtype=np.float64),
            "contact": np.array([r[3] for r in points], dtype=np.int32),
        }
        for pool, points in rows.items()
    }


def pool_arrays(pool):
    return {"x": pool.x, "y": pool.y, "heading": pool.heading, "contact": pool.contact}


def assert_same_points(simulation, dump):
    for name in ("free", "flux"):
        arrays = pool_arrays(getattr(simulation, name))
        for field, expected in dump[name].items():
            assert np.array_equal(arrays[field], expected), f"{name}.{field} differs"


def read_bitmap(path):
    """A 24-bit BMP as a (height, width, 3) RGB array, row 0 at the top."""
    data = path.read_bytes()
    assert data[:2] == b"BM"
    offset, = struct.unpack_from("<I", data, 10)
    width, height, planes, bits = struct.unpack_from("<iiHH", data, 18)
    assert (planes, bits) == (1, 24) and height > 0
    stride = (width * 3 + 3) // 4 * 4
    rows = np.frombuffer(data, dtype=np.uint8, count=stride * height, offset=offset)
    bgr = rows.reshape(height, stride)[:, : width * 3].reshape(height, width, 3)
    return bgr[::-1, :, ::-1]


def scene_arguments(particle, seed, **texts):
    """orlith-sim's options for the scene that Simulation(particle, seed=seed,
    **texts) builds; texts given as numbers are written as Python writes them.
    They go last on the command line, an empty text as the very last argument
    and in two parts (--step ""): the tool reads it only so."""
    arguments = [f"--particle={particle}", f"--seed={seed}"]
    for name, value in sorted(texts.items(), key=lambda item: str(item[1]) == ""):
        text = str(value)
        arguments += [f"--{name}", ""] if text == "" else [f"--{name}={text}"]
    return arguments


def assert_same_simulation(simulation, expected, picture=True):
    """The same points and counts and, with `picture`, the same field picture."""
    for name in ("free", "flux"):
        ours, theirs = pool_arrays(getattr(simulation, name)), pool_arrays(getattr(expected, name))
        for field in ours:
            assert np.array_equal(ours[field], theirs[field]), f"{name}.{field} differs"
    for count in ("cycle_count", "collisions", "seed", "particle", "free_count", "flux_count",
                  "diameter_text", "step_text"):
        assert getattr(simulation, count) == getattr(expected, count), count
    if picture:
        assert np.array_equal(simulation.picture(), expected.picture()), "picture differs"
