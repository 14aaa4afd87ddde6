# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""orlith.read_trajectory reads what orlith-sim --trajectory writes, and h5py
finds in the file the H5MD layout that analysis tools expect."""

import h5py
import numpy as np
import pytest

import orlith
from conftest import scene_arguments

SCENE = scene_arguments("positron", 21, free=2500, flux=200)


@pytest.fixture
def trajectory_file(tool):
    path = tool.folder / "run.h5"
    tool.run(SCENE, "--cycles", 200, "--trajectory-every", 100, "--trajectory", path,
             "--threads", 1, "--quiet")
    return path


def test_a_sample_is_the_dump_after_its_cycle(tool, trajectory_file):
    trajectory = orlith.read_trajectory(trajectory_file)
    dump = tool.dump(SCENE, 100)
    for pool in ("free", "flux"):
        read = trajectory[pool]
        np.testing.assert_array_equal(read["step"], [0, 100, 200])
        assert read["position"].shape == (3, len(dump[pool]["x"]), 2)
        np.testing.assert_array_equal(read["position"][1, :, 0], dump[pool]["x"])
        np.testing.assert_array_equal(read["position"][1, :, 1], dump[pool]["y"])
        np.testing.assert_array_equal(read["heading"][1], dump[pool]["heading"])
        np.testing.assert_array_equal(read["contact"][1], dump[pool]["contact"])
        assert read["contact"].dtype == np.int32


def test_the_parameters_are_read_back(trajectory_file):
    parameters = orlith.read_trajectory(str(trajectory_file))["parameters"]
    assert parameters["particle"] == "positron"
    assert (parameters["free"], parameters["flux"], parameters["seed"]) == (2500, 200, 21)
    assert parameters["every"] == 100
    assert parameters["arithmetic"] == orlith.Simulation(free=1000, flux=0).arithmetic


def test_h5py_finds_the_h5md_layout(trajectory_file):
    read = orlith.read_trajectory(trajectory_file)
    with h5py.File(trajectory_file, "r") as file:
        assert list(file["h5md"].attrs["version"]) == [1, 1]
        assert file["h5md/creator"].attrs["name"] == "orlith-sim"
        free = file["particles/free"]
        assert free["box"].attrs["dimension"] == 2
        assert list(free["box"].attrs["boundary"]) == ["none", "none"]
        np.testing.assert_array_equal(free["box/edges"][()], [10.0, 10.0])
        np.testing.assert_array_equal(free["position/value"][()], read["free"]["position"])
        np.testing.assert_array_equal(file["particles/flux/heading/value"][()],
                                      read["flux"]["heading"])
        # heading and contact share position's step and time.
        assert free["heading/step"].id == free["position/step"].id
        assert free["contact/time"].id == free["position/time"].id
        np.testing.assert_array_equal(free["position/time"][()], [0.0, 100.0, 200.0])
        assert free["position/value"].compression == "gzip"
        assert file["parameters"].attrs["seed"] == 21


def test_another_file_is_an_os_error(tmp_path):
    path = tmp_path / "dump.csv"
    path.write_text("pool,index,x,y,heading,contact\n")
    with pytest.raises(OSError, match="not an HDF5 file"):
        orlith.read_trajectory(path)
