# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""The package orlith: the compiled engine (orlith._orlith) with the Python
signatures that help(), inspect.signature and editors show. The
documentation stays with the compiled functions; __init__.pyi holds the
types."""

from __future__ import annotations

import os
from typing import Any, Callable

import numpy as np
from . import _orlith
from ._orlith import CorrectionWarning, Pool, Simulation, __version__

__all__ = ["CorrectionWarning", "Pool", "Simulation", "__version__"]
__doc__ = _orlith.__doc__

# orlith-sim's defaults, as the engine states them.
_DEFAULTS = _orlith._DEFAULT_ARGUMENTS

_compiled_init = Simulation.__init__
_compiled_run = Simulation.run
_compiled_save_state = Simulation.save_state
_compiled_save_picture = Simulation.save_picture
_compiled_load_state = Simulation.load_state
_compiled_stop = Simulation.stop
_compiled_close = Simulation.close
_compiled_picture = Simulation.picture


def __init__(
    self: Simulation,
    particle: str | int = _DEFAULTS["particle"],
    free: str | int | float = _DEFAULTS["free"],
    flux: str | int | float = _DEFAULTS["flux"],
    diameter: str | int | float = _DEFAULTS["diameter"],
    step: str | int | float = _DEFAULTS["step"],
    seed: int | None = _DEFAULTS["seed"],
    picture: bool = _DEFAULTS["picture"],
) -> None:
    _compiled_init(self, particle, free, flux, diameter, step, seed, picture)


def run(
    self: Simulation,
    cycles: int,
    threads: int | None = None,
    progress: Callable[[int, int], Any] | None = None,
) -> int:
    return _compiled_run(self, cycles, threads, progress)


def stop(self: Simulation) -> None:
    _compiled_stop(self)


def close(self: Simulation) -> None:
    _compiled_close(self)


def picture(self: Simulation) -> np.ndarray:
    return _compiled_picture(self)


def save_state(self: Simulation, path: str | bytes | os.PathLike) -> None:
    _compiled_save_state(self, path)


def save_picture(self: Simulation, path: str | bytes | os.PathLike) -> None:
    _compiled_save_picture(self, path)


def load_state(path: str | bytes | os.PathLike) -> Simulation:
    return _compiled_load_state(path)


def _put_in_place(function: Callable[..., Any], compiled: Any, owner: str = "Simulation.") -> None:
    """Gives `function`, which stands in for `compiled`, its documentation and
    the names it is found under."""
    function.__doc__ = compiled.__doc__
    function.__module__ = __name__
    function.__qualname__ = owner + function.__name__


_put_in_place(__init__, _compiled_init)
__init__.__doc__ = None  # the class's documentation says it all
_put_in_place(run, _compiled_run)
_put_in_place(stop, _compiled_stop)
_put_in_place(close, _compiled_close)
_put_in_place(picture, _compiled_picture)
_put_in_place(save_state, _compiled_save_state)
_put_in_place(save_picture, _compiled_save_picture)
_put_in_place(load_state, _compiled_load_state)
Simulation.__init__ = __init__
Simulation.run = run
Simulation.stop = stop
Simulation.close = close
Simulation.picture = picture
Simulation.save_state = save_state
Simulation.save_picture = save_picture
Simulation.load_state = staticmethod(load_state)
Simulation.__module__ = Pool.__module__ = __name__
del __init__, run, stop, close, picture, save_state, save_picture, load_state

# Where HDF5 was found when the engine was built.
if hasattr(_orlith, "read_trajectory"):

    def read_trajectory(path: str | bytes | os.PathLike) -> dict[str, Any]:
        return _orlith.read_trajectory(path)

    _put_in_place(read_trajectory, _orlith.read_trajectory, owner="")
    __all__.append("read_trajectory")
