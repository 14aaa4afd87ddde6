# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""The points as NumPy arrays: views of the engine's own memory, read-only,
live, and valid for as long as they exist."""

import gc
import weakref

import numpy as np
import pytest

import orlith

FIELDS = [("x", np.float64), ("y", np.float64), ("heading", np.float64),
          ("contact", np.int32)]
POOLS = [("free", 1234), ("flux", 300)]


@pytest.fixture
def simulation():
    return orlith.Simulation(particle="electron", free="1234", flux="300", seed=8)


@pytest.mark.parametrize("pool,count", POOLS)
@pytest.mark.parametrize("field,dtype", FIELDS)
def test_view_shape_dtype_and_read_only(simulation, pool, count, field, dtype):
    view = getattr(getattr(simulation, pool), field)
    assert view.shape == (count,)
    assert view.dtype == dtype
    assert view.flags.c_contiguous
    assert not view.flags.writeable
    assert not view.flags.owndata
    with pytest.raises(ValueError, match="read-only"):
        view[0] = 1
    with pytest.raises(ValueError):
        view.setflags(write=True)


@pytest.mark.parametrize("pool,count", POOLS)
@pytest.mark.parametrize("field,dtype", FIELDS)
def test_views_are_live_and_share_the_engines_memory(simulation, pool, count, field, dtype):
    view = getattr(getattr(simulation, pool), field)
    again = getattr(getattr(simulation, pool), field)
    assert view.__array_interface__["data"][0] == again.__array_interface__["data"][0]
    before = np.array(view)
    simulation.run(50)
    after = getattr(getattr(simulation, pool), field)
    assert np.array_equal(view, after)
    if field == "x" or (pool, field) == ("free", "y"):
        # Flux points head right, so only their X changes.
        assert not np.array_equal(view, before), "the view shows the run's moves"


def test_flux_positions_are_the_laid_out_block(simulation):
    # Three columns of 100 points at X = 2, 2.04, 2.08 heading right.
    flux = simulation.flux
    assert np.array_equal(np.unique(np.round(flux.x, 9)), [2.0, 2.04, 2.08])
    assert np.all(flux.heading == np.pi / 2)
    assert np.all(flux.contact == 0)


def test_empty_flux_gives_empty_views():
    simulation = orlith.Simulation(flux="0", free="1000", seed=1)
    assert len(simulation.flux) == 0
    assert simulation.flux.x.shape == (0,)
    assert simulation.flux.contact.dtype == np.int32


def test_a_view_keeps_its_simulation_alive():
    simulation = orlith.Simulation(free="1000", flux="100", seed=4)
    simulation.run(20)
    alive = weakref.ref(simulation)
    x = simulation.free.x
    contact = simulation.flux.contact
    pool = simulation.free
    picture = simulation.picture()
    expected = [np.array(x), np.array(contact), np.array(picture)]

    del simulation
    gc.collect()
    assert alive() is not None
    # Freshly allocated memory would overwrite a freed pool.
    clutter = [np.full(2_000_000, 7.0) for _ in range(8)]
    assert np.array_equal(x, expected[0])
    assert np.array_equal(contact, expected[1])
    assert np.array_equal(picture, expected[2])
    assert np.array_equal(pool.x, expected[0])
    del clutter

    del x, contact, picture
    gc.collect()
    assert alive() is not None, "the pool still holds its simulation"
    del pool
    gc.collect()
    assert alive() is None, "nothing holds the simulation any more"


def test_pool_repr_and_name(simulation):
    assert simulation.free.name == "free" and simulation.flux.name == "flux"
    assert repr(simulation.flux) == "<orlith.Pool flux of 300 points>"
