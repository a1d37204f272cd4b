#!/usr/bin/env python3
"""System calls per area: tabul's BEFOREMAIL and AFTERMAIL under `strace -f -c`.

    python3 bench/syscalls.py [--tabul build-rel/tabul] [--areas 10000] [--cases exact,lower]
                              [--max-before 11] [--max-after 8]

For each case it generates an installation (as bench.py does, same seed), runs BEFOREMAIL
from the generated markers and AFTERMAIL after a simulated BEFOREMAIL and mail import, each
once under strace, and prints every system call's count per area (the run's start and end
spread over the areas too) and the total. A count is the same on every run of the same input,
whatever the load. Exit code 1 when a total is over its --max-* limit, 2 when it cannot run.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import bench  # noqa: E402
import gen_install as gi  # noqa: E402


def counts(summary):
    """strace -c's table as {call: calls}."""
    calls = {}
    for line in summary.splitlines():
        parts = line.split()
        if len(parts) >= 5 and parts[0][0].isdigit() and parts[-1] != "total":
            calls[parts[-1]] = int(parts[3])
    return calls


def traced(args, mode, tree, man, scratch):
    out = os.path.join(scratch, "strace.out")
    argv = ["strace", "-f", "-c", "-o", out] + bench.argv_for(args.tabul, mode, man, "tabul")
    r = subprocess.run(argv, cwd=tree, env=bench.run_env(tree, man), stdin=subprocess.DEVNULL,
                       capture_output=True, start_new_session=True, timeout=600)
    if r.returncode:
        raise bench.Failure("tabul %s exited %d: %s" % (mode, r.returncode, r.stderr[-400:]))
    with open(out) as f:
        return counts(f.read())


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tabul", default=os.path.join("build", "tabul"))
    ap.add_argument("--areas", type=int, default=10000)
    ap.add_argument("--clutter", type=int, default=20)
    ap.add_argument("--cases", default="exact,lower")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-before", type=float, help="limit for BEFOREMAIL's calls per area")
    ap.add_argument("--max-after", type=float, help="limit for AFTERMAIL's calls per area")
    args = ap.parse_args(argv)
    args.tabul = os.path.abspath(args.tabul)
    if not shutil.which("strace") or not os.access(args.tabul, os.X_OK):
        print("needs strace and %s" % args.tabul, file=sys.stderr)
        return 2
    over = []
    with tempfile.TemporaryDirectory(prefix="tabul-syscalls-") as work:
        for case in args.cases.split(","):
            tree = os.path.join(work, case)
            gi.generate(tree, areas=args.areas, clutter=args.clutter, case=case, seed=args.seed)
            man = gi.load(tree)
            snap = gi.snapshot(tree, man)
            per = {}
            try:
                per["beforemail"] = traced(args, "beforemail", tree, man, work)
                gi.restore(tree, man, snap)
                gi.mark(tree, man)
                gi.do_import(tree, man)
                per["aftermail"] = traced(args, "aftermail", tree, man, work)
            except bench.Failure as e:
                print(e, file=sys.stderr)
                return 2
            for mode, calls in per.items():
                total = sum(calls.values()) / args.areas
                limit = args.max_before if mode == "beforemail" else args.max_after
                shown = ", ".join("%s %.2f" % (c, n / args.areas)
                                  for c, n in sorted(calls.items(), key=lambda kv: -kv[1])
                                  if n / args.areas >= 0.01)
                print("%-10s %6d areas %-5s %5.2f calls per area: %s" % (
                    mode, args.areas, case, total, shown))
                if limit is not None and total > limit:
                    over.append("OVER: %s %s %.2f > %g" % (mode, case, total, limit))
            shutil.rmtree(tree)
    for line in over:
        print(line)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
