#!/usr/bin/python3
"""The Python package beside NumPy and the command line (build/python must
hold the module: make python).

- A 5x5 matrix from a DataFrame to a weights Series, median of 1,000 calls:
  pairwise.weights (GMM, EVM), pairwise.weigh (a full run), and the same
  weights by NumPy alone.
- A comparison list of N alternatives and M comparisons (default 1,000,000
  and 10,000,000; bench/gen_pairs.py's list): the command line on the file,
  pairwise.rank on NumPy code arrays and on a DataFrame of strings, each in a
  process of its own: wall time of the solve and peak memory beyond the
  inputs held before the call.

Usage: python_bench.py [N M]
"""
import os
import resource
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "build", "python"))


def lists(n, m, seed=1):
    """bench/gen_pairs.py's list as arrays: codes of first and second, ratios."""
    import numpy as np
    sys.path.insert(0, HERE)
    from gen_pairs import league
    rng = np.random.default_rng(seed)
    score, a, b = league(rng, n, m, 2.0)
    ratio = np.exp(score[a] - score[b] + rng.normal(0.0, 0.5, len(a)))
    return a, b, ratio


def peak_mib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def rss_mib():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / 2**20


def small():
    import numpy as np
    import pandas as pd
    import pairwise
    rng = np.random.default_rng(3)
    names = list("ABCDE")
    w = rng.random(5) + 0.1
    noise = np.triu(rng.normal(0, 0.1, (5, 5)), 1)
    a = np.outer(w, 1 / w) * np.exp(noise - noise.T)  # reciprocal, diagonal 1
    df = pd.DataFrame(a, index=names, columns=names)

    def numpy_gmm(df):
        g = np.exp(np.log(df.to_numpy()).mean(axis=1))
        return pd.Series(g / g.sum(), index=df.columns, name="weight")

    def numpy_evm(df):
        values, vectors = np.linalg.eig(df.to_numpy())
        v = np.abs(vectors[:, np.argmax(values.real)].real)
        return pd.Series(v / v.sum(), index=df.columns, name="weight")

    def median_us(f):
        for _ in range(50):
            f()
        times = []
        for _ in range(1000):
            t = time.perf_counter()
            f()
            times.append(time.perf_counter() - t)
        return statistics.median(times) * 1e6

    np.testing.assert_allclose(pairwise.weights(df, "GMM"), numpy_gmm(df), rtol=1e-12)
    np.testing.assert_allclose(pairwise.weights(df, "EVM"), numpy_evm(df), rtol=1e-9)
    print("| 5x5 DataFrame to a weights Series | median of 1,000 calls, us |")
    print("|---|---|")
    for label, f in [("pairwise.weights(df, 'GMM')", lambda: pairwise.weights(df, "GMM")),
                     ("pairwise.weights(df, 'EVM')", lambda: pairwise.weights(df, "EVM")),
                     ("pairwise.weigh(df, 'GMM').weights", lambda: pairwise.weigh(df, "GMM")
                      .weights),
                     ("pairwise.weigh(df, 'EVM').weights", lambda: pairwise.weigh(df, "EVM")
                      .weights),
                     ("NumPy GMM", lambda: numpy_gmm(df)),
                     ("NumPy EVM (np.linalg.eig)", lambda: numpy_evm(df))]:
        print(f"| {label} | {median_us(f):.1f} |")


def child(mode, n, m, path):
    """One measured run in this process: prints seconds, peak MiB beyond
    the inputs, MiB of the inputs, and the first weight."""
    import numpy as np
    import pandas as pd
    import pairwise
    if mode == "codes":
        a, b, ratio = lists(n, m)
        inputs = (a.nbytes + b.nbytes + ratio.nbytes) / 2**20
        before = rss_mib()
        t = time.perf_counter()
        r = pairwise.rank(first=a, second=b, ratio=ratio,
                          names=[f"t{i:0{len(str(n - 1))}d}" for i in range(n)])
        w = r.summary.weights
    else:
        df = pd.read_csv(path, sep=";", dtype={"first": str, "second": str})
        inputs = df.memory_usage(deep=True).sum() / 2**20
        before = rss_mib()
        t = time.perf_counter()
        r = pairwise.rank(df)
        w = r.summary.weights
    seconds = time.perf_counter() - t
    print(f"{seconds:.3f} {peak_mib() - before:.1f} {inputs:.1f} {np.nansum(w):.6f}")


def measured(args):
    p = subprocess.run(["/usr/bin/time", "-v", *args], capture_output=True, text=True)
    if p.returncode != 0:
        raise SystemExit(p.stderr)
    kb = next(int(line.split(": ")[1]) for line in p.stderr.splitlines()
              if "Maximum resident set size" in line)
    return p.stdout, kb / 1024


def big(n, m):
    path = os.path.join(HERE, "data", f"pairs{n}_{m}.csv")
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.check_call(["/usr/bin/python3", os.path.join(HERE, "gen_pairs.py"), path,
                               str(n), str(m)])
    exe = os.path.join(ROOT, "build", "pairwise")
    t = time.perf_counter()
    _, cli_mib = measured([exe, "-f", path, "-m", "PM", "--pairs", "--format", "csv"])
    cli_s = time.perf_counter() - t
    print()
    print(f"| {n:,} alternatives, {m:,} comparisons, -m PM | s | peak MiB | "
          "MiB of the inputs | against the command line |")
    print("|---|---|---|---|---|")
    print(f"| command line on the file (--format csv) | {cli_s:.2f} | {cli_mib:.0f} | | 1.00 |")
    for mode, label in [("codes", "pairwise.rank on NumPy code arrays"),
                        ("strings", "pairwise.rank on a DataFrame of strings")]:
        out, _ = measured(["/usr/bin/python3", __file__, "--child", mode, str(n), str(m), path])
        seconds, extra, inputs, _ = out.split()
        print(f"| {label} | {float(seconds):.2f} | +{float(extra):.0f} beyond the inputs | "
              f"{float(inputs):.0f} | {float(seconds) / cli_s:.2f} |")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--child":
        child(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
        return
    n, m = (int(sys.argv[1]), int(sys.argv[2])) if len(sys.argv) > 2 else (1000000, 10000000)
    small()
    big(n, m)


if __name__ == "__main__":
    main()
