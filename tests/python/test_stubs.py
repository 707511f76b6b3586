"""The type stubs name every public call and class of the package and of
the module, so that an editor completes them."""

import ast
import inspect
import os

import pairwise
from pairwise import _core


def stub_names(module):
    path = os.path.join(os.path.dirname(module.__file__), module.__name__.split(".")[-1] + ".pyi")
    if module.__name__ == "pairwise":
        path = os.path.join(os.path.dirname(module.__file__), "__init__.pyi")
    tree = ast.parse(open(path).read())
    names = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
        elif isinstance(node, ast.ImportFrom):
            names.update(a.asname or a.name for a in node.names)
    return names


def test_package_stub_names_every_public_call():
    public = {n for n in pairwise.__all__}
    assert public - stub_names(pairwise) == set()


def test_module_stub_names_every_class_and_function():
    public = {n for n, v in vars(_core).items() if not n.startswith("_")
              and (inspect.isclass(v) or callable(v) or isinstance(v, (int, str)))}
    assert public - stub_names(_core) == set()
