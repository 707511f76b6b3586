"""Shared fixtures: the command line built beside the module, and a run of
it on the same input as JSON, to compare the Python results with."""

import json
import os
import subprocess

import pytest

SOURCE = os.environ.get("PAIRWISE_SOURCE",
                        os.path.dirname(os.path.dirname(os.path.dirname(__file__))))
EXE = os.environ.get("PAIRWISE_EXE", os.path.join(SOURCE, "build", "pairwise"))
# Published data sets the golden cases already hold in the repository.
DATA = os.path.join(SOURCE, "tests", "golden", "panel")


def example(*parts):
    return os.path.join(SOURCE, "examples", *parts)


def cli(*args, check=True):
    """The command line's (exit status, stdout, stderr) on these arguments."""
    p = subprocess.run([EXE, *args], capture_output=True)
    out, err = p.stdout.decode(), p.stderr.decode()
    if check and p.returncode != 0:
        raise AssertionError(f"pairwise {' '.join(args)} ended {p.returncode}: {err}")
    return p.returncode, out, err


def cli_json(*args):
    return json.loads(cli(*args, "--format", "json")[1])


def without_file(document):
    """A JSON document without the members naming the input's path."""
    if isinstance(document, dict):
        return {k: without_file(v) for k, v in document.items() if k != "file"}
    if isinstance(document, list):
        return [without_file(v) for v in document]
    return document


@pytest.fixture
def tmp_file(tmp_path):
    def write(name, text):
        path = tmp_path / name
        path.write_text(text)
        return str(path)
    return write
