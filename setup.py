# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""Builds the package orlith for the interpreter that runs this file: its
Python files from python/orlith, its compiled engine orlith._orlith from the
project's own CMake build.

    python3 -m pip install --no-build-isolation .

The CMake build folder is build/pip, or ORLITH_PIP_BUILD_DIR: a second
install reuses it and compiles only what changed. CMAKE_BUILD_PARALLEL_LEVEL
sets the compile jobs (default: the processors)."""

import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent
BUILD = Path(os.environ.get("ORLITH_PIP_BUILD_DIR", SOURCE / "build" / "pip")).resolve()


def project_version():
    """The version of project() in CMakeLists.txt, which the programs print too."""
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(Orlith\s+VERSION\s+([0-9.]+)", text)[1]


def cmake_package_folder():
    """Configures and builds the module for this interpreter; returns the
    folder of the package in the build."""
    configure = [
        "cmake", "-S", str(SOURCE), "-B", str(BUILD),
        "-DCMAKE_BUILD_TYPE=Release",
        f"-DPython_EXECUTABLE={sys.executable}",
        "-DORLITH_BUILD_GUI=OFF", "-DORLITH_BUILD_TESTS=OFF", "-DORLITH_BUILD_BENCHMARKS=OFF",
    ]
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
    subprocess.run(configure, check=True)
    subprocess.run(["cmake", "--build", str(BUILD), "--target", "orlith_python", "-j", jobs],
                   check=True)
    return BUILD / "python" / "orlith"


class BuildWithCMake(build_ext):
    """The extension orlith._orlith, as the CMake build makes it."""

    def build_extension(self, extension):
        package = cmake_package_folder()
        built = package / ("_orlith" + sysconfig.get_config_var("EXT_SUFFIX"))
        if not built.is_file():
            raise RuntimeError(f"{built}: the CMake build made no module for {sys.executable}")
        target = Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


# setuptools writes its own files (egg-info, build/lib...) beside the CMake
# build, not into the source tree.
BUILD.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    packages=["orlith"],
    package_dir={"orlith": "python/orlith"},
    package_data={"orlith": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("orlith._orlith", sources=[])],
    cmdclass={"build_ext": BuildWithCMake},
    options={"build": {"build_base": str(BUILD / "setuptools")},
             "egg_info": {"egg_base": str(BUILD)}},
    zip_safe=False,
)
