"""Builds the Python package pairwise: the module pairwise._core by CMake
(the library and its binding, python/src), the Python files from python/.

    /usr/bin/python3 -m pip install --no-build-isolation .
"""

import os
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(HERE, "pairwise", "version.h")) as f:
        return re.search(r'#define PAIRWISE_VERSION "([^"]+)"', f.read()).group(1)


class CMakeBuild(build_ext):
    """Configures the tree in build/pip and builds the module's target."""

    def build_extension(self, ext):
        build = os.path.join(HERE, "build", "pip")
        jobs = os.environ.get("JOBS", "2")
        subprocess.check_call(["cmake", "-S", HERE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                               "-DPAIRWISE_TESTS=OFF", f"-DPython_EXECUTABLE={sys.executable}"])
        subprocess.check_call(["cmake", "--build", build, "-j" + jobs, "--target",
                               "pairwise_python"])
        built = os.path.join(build, "python", "pairwise")
        module = next(f for f in os.listdir(built) if f.startswith("_core") and f.endswith(".so"))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        self.copy_file(os.path.join(built, module), target)


setup(
    name="pairwise",
    version=version(),
    description="Pairwise comparison matrices, hierarchies, panels and comparison lists "
                "weighed by the pairwise library, with pandas in and out",
    packages=["pairwise"],
    package_dir={"pairwise": "python/pairwise"},
    package_data={"pairwise": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("pairwise._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["numpy", "pandas"],
    zip_safe=False,
)
