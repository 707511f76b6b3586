"""The README's Python examples run, and print what the README says."""

import contextlib
import io
import os
import re

from conftest import SOURCE


def examples():
    text = open(os.path.join(SOURCE, "README.md")).read()
    section = text.split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"```python\n(.*?)```", section, re.S)


def test_every_python_example_prints_what_the_readme_shows(monkeypatch):
    blocks = examples()
    assert len(blocks) == 4
    monkeypatch.chdir(SOURCE)
    scope = {}
    for block in blocks:
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            exec(compile(block, "README.md", "exec"), scope)
        printed = out.getvalue().splitlines()
        for shown in re.findall(r"^# (.*)$", block, re.M):
            assert shown in printed, (shown, printed)
