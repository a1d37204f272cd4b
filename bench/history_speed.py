#!/usr/bin/env python3
"""How fast `tabul --history` reads a big history: beside mawk on a year, and on ten years
beside the same areas' last 13 months.

  python3 bench/history_speed.py [--tabul build-rel/tabul] [--areas 2000,10000] [--nights 365]
                                 [--years 10] [--years-areas 1000] [--dead 0.1] [--quiet 0.01]
                                 [--pairs 5]
                                 [--max-ratio 0.25] [--max-years-ratio 1.5]
                                 [--max-rss-growth 1.2] [--max-rss 8] [--only year|years]
                                 [--work DIR]

The year (gen_history.py beside this script, for each count of --areas): `tabul --history 30`
and the one-line sum

    LC_ALL=C mawk -F, '{n[$2]+=$6} END {for (k in n) print k, n[k]}'

timed in turns on the same file, each started by runner.c in a session of its own, output to
a file; the median of the pair-by-pair ratios tabul / mawk, and tabul's peak RSS. Then the
largest year again with a share --quiet of its areas never with traffic, which the reading
follows back to the file's start (told, not held to the limits).

The years: --years of nights of --years-areas areas, a share --dead of them without traffic
after the first year, beside the same history's last 13 months alone: `tabul --history 7` and
`--history 30` on each in turns, the median of the ratios ten years / 13 months; and tabul's
peak RSS on the ten years over that on the history's last month alone.

Exit code 1 when a ratio is above its limit (--max-ratio for mawk, --max-years-ratio for the
years, --max-rss-growth for the memory, --max-rss MiB for the largest year); 2 when a run fails.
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


def pairs(runner, first, second, out, count):
    """Times `first` and `second` (argv, env) in turns after a warm-up of each: the medians,
    the median of the ratios first / second and first's peak RSS in KiB."""
    run(runner, *first, out)
    run(runner, *second, out)
    a_times, b_times, ratios, rss = [], [], [], 0
    for _ in range(count):
        a, r = run(runner, *first, out)
        b, _ = run(runner, *second, out)
        a_times.append(a)
        b_times.append(b)
        ratios.append(a / b)
        rss = max(rss, r)
    return statistics.median(a_times), statistics.median(b_times), statistics.median(ratios), rss


def year(a, tabul, runner, work, out, areas, quiet=0.0):
    """The year of `areas` areas beside mawk, a share `quiet` of them without any traffic (read
    back whole for them, and not held to the limits); True when within the limits."""
    path = os.path.join(work, f"year-{areas}.csv")
    print(f"generating {a.nights} nights of {areas} areas ...", file=sys.stderr, flush=True)
    lines = gen_history.write_history(path, areas, a.nights, dead=quiet, dead_after=0)
    env = dict(os.environ, TABUL_HISTORY=path)
    t, m, ratio, rss = pairs(runner, ([tabul, "--history", "30"], env),
                             (["/bin/sh", "-c", MAWK, path], env), out, a.pairs)
    what = f", {quiet:.0%} of them never with traffic" if quiet else ""
    print(f"year of {areas} areas{what} ({lines} lines, {os.path.getsize(path) / 1e6:.0f} MB): "
          f"tabul --history 30 {t * 1000:.1f} ms, mawk {m * 1000:.1f} ms, "
          f"ratio {ratio:.3f}; peak rss {rss / 1024:.1f} MiB")
    os.remove(path)
    return quiet > 0 or (a.max_ratio is None or ratio <= a.max_ratio) and (
        a.max_rss is None or rss / 1024 <= a.max_rss)


def years(a, tabul, runner, work, out):
    """Ten years beside their last 13 months; True when within the limits."""
    path = os.path.join(work, "years.csv")
    recent = os.path.join(work, "recent.csv")
    month = os.path.join(work, "month.csv")
    print(f"generating {a.years * 365} nights of {a.years_areas} areas ...", file=sys.stderr,
          flush=True)
    lines = gen_history.write_history(path, a.years_areas, a.years * 365, dead=a.dead,
                                      tails=[(395, recent), (30, month)])
    env = dict(os.environ, TABUL_HISTORY=path)
    ok = True
    print(f"{a.years} years of {a.years_areas} areas ({lines} lines, "
          f"{os.path.getsize(path) / 1e6:.0f} MB, {a.dead:.0%} dead after the first year) beside "
          f"their last 13 months ({os.path.getsize(recent) / 1e6:.0f} MB)")
    rss = 0
    for days in ("7", "30"):
        t, r, ratio, peak = pairs(runner, ([tabul, "--history", days], env),
                                  ([tabul, "--history", days], dict(env, TABUL_HISTORY=recent)),
                                  out, a.pairs)
        rss = max(rss, peak)
        print(f"  --history {days}: {t * 1000:.1f} ms against {r * 1000:.1f} ms, "
              f"ratio {ratio:.2f}")
        ok = ok and (a.max_years_ratio is None or ratio <= a.max_years_ratio)
    _, month_rss = run(runner, [tabul, "--history", "30"], dict(env, TABUL_HISTORY=month), out)
    growth = rss / month_rss
    print(f"  peak rss: {a.years} years {rss / 1024:.1f} MiB, the last month alone "
          f"{month_rss / 1024:.1f} MiB ({growth:.2f}x)")
    for name in (path, recent, month):
        os.remove(name)
    return ok and (a.max_rss_growth is None or growth <= a.max_rss_growth)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--tabul", default="build/tabul")
    p.add_argument("--areas", default="2000,10000")
    p.add_argument("--nights", type=int, default=365)
    p.add_argument("--years", type=int, default=10)
    p.add_argument("--years-areas", type=int, default=1000)
    p.add_argument("--dead", type=float, default=0.1)
    p.add_argument("--quiet", type=float, default=0.01)
    p.add_argument("--pairs", type=int, default=5)
    p.add_argument("--max-ratio", type=float, default=None)
    p.add_argument("--max-years-ratio", type=float, default=None)
    p.add_argument("--max-rss-growth", type=float, default=None)
    p.add_argument("--max-rss", type=float, default=None)
    p.add_argument("--only", choices=("year", "years"), default=None)
    p.add_argument("--work", default=None)
    a = p.parse_args()
    tabul = os.path.abspath(a.tabul)
    for need, there in ((tabul, os.access(tabul, os.X_OK)), ("mawk", shutil.which("mawk"))):
        if not there:
            print(f"needs {need}", file=sys.stderr)
            return 2
    work = a.work or tempfile.mkdtemp(prefix="tabul-history-bench.")
    os.makedirs(work, exist_ok=True)
    try:
        runner = os.path.join(work, "runner")
        subprocess.run([os.environ.get("CC", "cc"), "-O2", "-o", runner,
                        os.path.join(HERE, "runner.c")], check=True)
        out = os.path.join(work, "out")
        ok = True
        if a.only != "years":
            counts = [int(n) for n in a.areas.split(",")]
            for areas in counts:
                ok = year(a, tabul, runner, work, out, areas) and ok
            if a.quiet > 0:
                year(a, tabul, runner, work, out, max(counts), a.quiet)
        if a.only != "year":
            ok = years(a, tabul, runner, work, out) and ok
        return 0 if ok else 1
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
