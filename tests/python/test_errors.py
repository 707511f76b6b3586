"""Refusals as exceptions: the kind, the exit status and the tool's message,
as the command line prints them for the same input."""

import threading

import pandas as pd
import pytest

import pairwise
from conftest import cli, example


def test_refused_input_is_an_input_error_with_the_tools_message(tmp_file):
    path = tmp_file("bad.csv", "M;A;B\nA;1;2\nB;x;1\n")
    status, _, err = cli("-f", path, "-m", "GMM", "--format", "json", check=False)
    with pytest.raises(pairwise.InputError) as info:
        pairwise.run_file(path, "GMM")
    e = info.value
    assert (e.kind, e.status, status) == ("bad input", 1, 1)
    assert str(e) == e.message == err
    assert isinstance(e, pairwise.Error) and isinstance(e, RuntimeError)


def test_missing_file_is_a_read_error():
    with pytest.raises(pairwise.ReadError) as info:
        pairwise.run_file("/nonexistent/matrix.csv", "EVM")
    assert info.value.kind == "cannot read" and info.value.status == 1
    assert isinstance(info.value, pairwise.InputError)


def test_bad_method_is_an_option_error_not_an_input_error():
    with pytest.raises(pairwise.OptionError) as info:
        pairwise.weigh({("A", "B"): 2}, method="XYZ")
    assert info.value.status == 2 and not isinstance(info.value, pairwise.InputError)
    _, _, err = cli("-f", example("windows.csv"), "-m", "XYZ", "--format", "json",
                    check=False)
    assert str(info.value) == err


def test_an_alternative_compared_with_none_is_refused_by_gmm_but_not_pm():
    nan = float("nan")
    frame = pd.DataFrame([[1, 2, nan], [0.5, 1, nan], [nan, nan, 1]],
                         index=list("ABC"), columns=list("ABC"))
    with pytest.raises(pairwise.InputError):
        pairwise.weights(frame, "GMM")
    r = pairwise.weigh(frame, method="PM")
    assert r.weights[["A", "B"]].notna().all()


def test_unknown_keyword_is_a_type_error():
    with pytest.raises(TypeError):
        pairwise.weigh({("A", "B"): 2}, bootstrp=10)


def test_version_is_the_librarys_and_the_command_lines():
    assert pairwise.__version__ == pairwise._core.version() == pairwise._core.HEADER_VERSION
    assert pairwise._core.release_name() in cli("-v", check=False)[1] + cli("-v", check=False)[2]


def test_progress_callback_is_called_and_its_exception_raised():
    calls = []
    pairwise.run_file(example("season.csv"), "PM", pairs=True, bootstrap=30, seed=1,
                      progress=lambda what, done, total: calls.append((what, done, total)))
    assert calls and calls[-1] == (None, 0, 0)

    def fail(what, done, total):
        raise KeyError("stop")
    with pytest.raises(KeyError):
        pairwise.run_file(example("season.csv"), "PM", pairs=True, bootstrap=30, progress=fail)


def test_solves_release_the_gil():
    # Two runs in two threads both finish and agree with one run alone.
    alone = pairwise.run_file(example("season.csv"), "PM", pairs=True, bootstrap=200).document
    out = []
    threads = [threading.Thread(target=lambda: out.append(pairwise.run_file(
        example("season.csv"), "PM", pairs=True, bootstrap=200).document)) for _ in range(2)]
    [t.start() for t in threads]
    [t.join() for t in threads]
    assert out == [alone, alone]


def test_run_returns_the_command_lines_status_and_streams(tmp_file):
    path = tmp_file("bad.csv", "M;A;B\nA;1;2\nB;x;1\n")
    for fmt, words in [(pairwise._core.OutputFormat.Json, ["--format", "json"]),
                       (pairwise._core.OutputFormat.Text, [])]:
        req = pairwise._core.Request()
        req.method_name, req.method_given, req.file, req.format = "GMM", True, path, fmt
        status, out, err = pairwise._core.run(req)
        expected = cli("-f", path, "-m", "GMM", *words, check=False)
        assert (status, out.decode(), err.decode()) == expected
