# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel

"""The package orlith: its version is the tools', its functions have Python
signatures, and its type stubs describe exactly what it has."""

import ast
import inspect
import pathlib
import re

import pytest

import orlith
from conftest import Tool

PACKAGE = pathlib.Path(orlith.__file__).parent
STUB = ast.parse((PACKAGE / "__init__.pyi").read_text())


def stub_class(name):
    return next(node for node in STUB.body if isinstance(node, ast.ClassDef) and node.name == name)


def stub_functions(body):
    """{name: (parameters, is_property)} of the functions in a stub body."""
    functions = {}
    for node in body:
        if isinstance(node, ast.FunctionDef):
            arguments = node.args
            names = [a.arg for a in arguments.posonlyargs + arguments.args + arguments.kwonlyargs]
            decorators = {d.id for d in node.decorator_list if isinstance(d, ast.Name)}
            functions[node.name] = (names, "property" in decorators, "staticmethod" in decorators)
    return functions


def test_the_version_is_the_tools(tmp_path):
    assert re.fullmatch(r"[0-9]+(\.[0-9]+)*", orlith.__version__)
    assert Tool(tmp_path).run([], "--version").stdout.strip() == orlith.__version__


def test_the_package_says_it_has_types():
    assert (PACKAGE / "py.typed").is_file()
    assert orlith.Simulation.__module__ == orlith.Pool.__module__ == "orlith"


@pytest.mark.parametrize("function,parameters", [
    (orlith.Simulation, ["particle", "free", "flux", "diameter", "step", "seed", "picture"]),
    (orlith.Simulation.run, ["self", "cycles", "threads", "progress"]),
    (orlith.Simulation.stop, ["self"]),
    (orlith.Simulation.close, ["self"]),
    (orlith.Simulation.picture, ["self"]),
    (orlith.Simulation.save_state, ["self", "path"]),
    (orlith.Simulation.save_picture, ["self", "path"]),
    (orlith.Simulation.load_state, ["path"]),
])
def test_signatures_name_the_arguments(function, parameters):
    signature = inspect.signature(function)
    assert list(signature.parameters) == parameters
    assert all(p.annotation is not inspect.Parameter.empty for p in signature.parameters.values()
               if p.name != "self")
    assert signature.return_annotation is not inspect.Signature.empty
    assert function.__doc__


def test_the_defaults_shown_are_those_used():
    defaults = {name: p.default for name, p in inspect.signature(orlith.Simulation).parameters.items()}
    assert defaults["particle"] == "positron" and defaults["seed"] is None
    simulation = orlith.Simulation(seed=1)
    assert (simulation.particle, simulation.free_count, simulation.flux_count,
            simulation.diameter_text, simulation.step_text) == (
                defaults["particle"], int(defaults["free"]), int(defaults["flux"]),
                defaults["diameter"], defaults["step"])


@pytest.mark.parametrize("stub,runtime", [("Simulation", orlith.Simulation), ("Pool", orlith.Pool)])
def test_the_stubs_describe_each_class_as_it_is(stub, runtime):
    described = stub_functions(stub_class(stub).body)
    public = {name for name in dir(runtime) if not name.startswith("_")}
    assert public == {name for name in described if not name.startswith("_")}
    for name, (parameters, is_property, is_static) in described.items():
        member = inspect.getattr_static(runtime, name)
        assert isinstance(member, property) == is_property, name
        assert isinstance(member, staticmethod) == is_static, name
        if is_property:
            continue
        try:
            signature = inspect.signature(getattr(runtime, name))
        except ValueError:  # compiled special methods, which Python calls itself
            assert name.startswith("_"), name
            continue
        assert list(signature.parameters) == parameters, name


def test_the_stubs_describe_the_module_as_it_is():
    described = stub_functions(STUB.body)
    classes = {node.name for node in STUB.body if isinstance(node, ast.ClassDef)}
    public = {name for name in orlith.__all__}
    assert public - {"__version__"} <= set(described) | classes
    for name, (parameters, _, _) in described.items():
        if hasattr(orlith, name):
            assert list(inspect.signature(getattr(orlith, name)).parameters) == parameters
