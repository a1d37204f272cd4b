#!/usr/bin/env python3
"""How fast `tabul --history 30` reads a big history, beside mawk on the same file.

  python3 bench/history_speed.py [--tabul build-rel/tabul] [--areas 10000] [--nights 365]
                                 [--pairs 5] [--max-ratio 0.5] [--max-rss-growth 1.5]
                                 [--work DIR]

Generates a year of nights (gen_history.py beside this script: 10,000 areas, 3.65 million
lines) and times, in turns, `tabul --history 30` and the one-line sum

    LC_ALL=C mawk -F, '{n[$2]+=$6} END {for (k in n) print k, n[k]}'

on the same file, each started by runner.c in a session of its own, output to a file. Prints
the median of each, the median of the pair-by-pair ratios tabul / mawk, and tabul's peak RSS
on the whole year and on its last month alone (same areas, a twelfth of the lines): the memory
grows with the areas, not with the lines. Exit code 1 when the ratio is above --max-ratio or
the year's RSS over the month's above --max-rss-growth; 2 when a run fails.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # nothing written into this folder
import gen_history  # noqa: E402

MAWK = "LC_ALL=C mawk -F, '{n[$2]+=$6} END {for (k in n) print k, n[k]}' \"$0\""


def run(runner, argv, env, out):
    """Wall seconds and peak RSS in KiB of one run; exits 2 when it fails."""
    done = subprocess.run([runner, "600", out] + argv, env=env, capture_output=True, text=True)
    wall_ns, rss, code, timed_out = done.stdout.split()
    if timed_out != "0" or code not in ("0", "2"):
        sys.exit(f"{argv[0]} failed (exit {code}); its output: {open(out).read()[:2000]}")
    return int(wall_ns) / 1e9, int(rss)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--tabul", default="build/tabul")
    p.add_argument("--areas", type=int, default=10000)
    p.add_argument("--nights", type=int, default=365)
    p.add_argument("--pairs", type=int, default=5)
    p.add_argument("--max-ratio", type=float, default=None)
    p.add_argument("--max-rss-growth", type=float, default=None)
    p.add_argument("--work", default=None)
    a = p.parse_args()
    tabul = os.path.abspath(a.tabul)
    for need, there in ((tabul, os.access(tabul, os.X_OK)), ("mawk", shutil.which("mawk"))):
        if not there:
            print(f"needs {need}", file=sys.stderr)
            return 2
    work = a.work or tempfile.mkdtemp(prefix="tabul-history-bench.")
    try:
        runner = os.path.join(work, "runner")
        subprocess.run([os.environ.get("CC", "cc"), "-O2", "-o", runner,
                        os.path.join(HERE, "runner.c")], check=True)
        year = os.path.join(work, "year.csv")
        month = os.path.join(work, "month.csv")
        print(f"generating {a.nights} nights of {a.areas} areas ...", file=sys.stderr, flush=True)
        lines = gen_history.write_history(year, a.areas, a.nights)
        gen_history.write_history(month, a.areas, 30)
        size = os.path.getsize(year)
        out = os.path.join(work, "out")
        env = dict(os.environ, TABUL_HISTORY=year)
        mawk = ["/bin/sh", "-c", MAWK, year]
        history = [tabul, "--history", "30"]
        run(runner, history, env, out)  # warm-up: the file in the page cache
        run(runner, mawk, env, out)
        tabul_times, mawk_times, ratios, rss = [], [], [], 0
        for _ in range(a.pairs):
            t, r = run(runner, history, env, out)
            m, _ = run(runner, mawk, env, out)
            tabul_times.append(t)
            mawk_times.append(m)
            ratios.append(t / m)
            rss = max(rss, r)
        _, month_rss = run(runner, history, dict(env, TABUL_HISTORY=month), out)
        ratio = statistics.median(ratios)
        growth = rss / month_rss
        print(f"history: {lines} lines, {size / 1e6:.0f} MB, {a.areas} areas")
        print(f"tabul --history 30  median {statistics.median(tabul_times):.3f} s")
        print(f"mawk sum by area    median {statistics.median(mawk_times):.3f} s")
        print(f"peak rss: year {rss / 1024:.1f} MiB, its last month alone "
              f"{month_rss / 1024:.1f} MiB ({growth:.2f}x for 12x the lines)")
        print(f"ratio tabul / mawk {ratio:.2f} (median of {a.pairs} pairs)")
        over = (a.max_ratio is not None and ratio > a.max_ratio) or (
            a.max_rss_growth is not None and growth > a.max_rss_growth)
        return 1 if over else 0
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
