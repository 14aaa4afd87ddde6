# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""python -m pip install --no-build-isolation <source> into a virtual
environment, offline: the package installed there is the build tree's, with
its version, stubs and signatures, and runs the same cycles.

ORLITH_SOURCE_DIR names the source; ORLITH_PIP_BUILD_DIR the CMake build
folder the install reuses, so that a second run compiles only what changed."""

import hashlib
import inspect
import json
import os
import subprocess
import sys

import orlith

REPORT = """
import hashlib, inspect, json, pathlib, orlith
simulation = orlith.Simulation(particle="meson", free="2000", seed=17)
simulation.run(120)
package = pathlib.Path(orlith.__file__).parent
print(json.dumps({
    "file": orlith.__file__,
    "version": orlith.__version__,
    "typed": (package / "py.typed").is_file() and (package / "__init__.pyi").is_file(),
    "signature": str(inspect.signature(orlith.Simulation.run)),
    "collisions": simulation.collisions,
    "heading": hashlib.sha256(simulation.free.heading.tobytes()).hexdigest(),
    "picture": hashlib.sha256(simulation.picture().tobytes()).hexdigest(),
}))
"""


def run(command, **options):
    done = subprocess.run(command, capture_output=True, text=True, check=False, **options)
    assert done.returncode == 0, f"{command}:\n{done.stdout}\n{done.stderr}"
    return done.stdout


def test_pip_installs_the_package_into_a_virtual_environment(tmp_path):
    venv = tmp_path / "venv"
    # NumPy, setuptools and wheel come from Debian, as they would offline.
    run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)])
    python = str(venv / "bin" / "python")
    environment = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    environment.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "2")
    run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", "--quiet",
         os.environ["ORLITH_SOURCE_DIR"]], env=environment, cwd=tmp_path)

    installed = json.loads(run([python, "-c", REPORT], env=environment, cwd=tmp_path))
    assert installed["file"].startswith(str(venv / "lib")), installed["file"]
    assert installed["version"] == orlith.__version__
    assert installed["typed"]
    assert installed["signature"] == str(inspect.signature(orlith.Simulation.run))

    here = orlith.Simulation(particle="meson", free="2000", seed=17)
    here.run(120)
    assert installed["collisions"] == here.collisions
    assert installed["heading"] == hashlib.sha256(here.free.heading.tobytes()).hexdigest()
    assert installed["picture"] == hashlib.sha256(here.picture().tobytes()).hexdigest()
