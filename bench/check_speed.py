#!/usr/bin/env python3
"""How long `tabul --check` takes beside the run it checks.

  python3 bench/check_speed.py [--tabul build/tabul] [--areas 10000] [--case lower]
                               [--pairs 5] [--max-ratio 1.0] [--work DIR]

Makes a board with gen_install.py (beside this script), then times, in turns, `--check` and
the run itself with the same words, for BEFOREMAIL and for AFTERMAIL (after a BEFOREMAIL run
has left its markers). Prints the best time of each, the check's time over its own run's and
over the BEFOREMAIL run's, the yardstick: a check is to cost no more than a BEFOREMAIL run.
Exit code 1 when a check's time over the BEFOREMAIL run's is above --max-ratio, 2 when a run
fails. The runs start in a session of their own, so no terminal is drawn on, as under cron.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WORDS = {"beforemail": ["GT15", "BEFOREMAIL", "routing.bbs"],
         "aftermail": ["GT15", "AFTERMAIL", "routing.bbs", "C:\\GT\\BUL"]}


def timed(argv, env, cwd):
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          start_new_session=True)
    return time.perf_counter() - start, done.returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tabul", default=os.path.join("build", "tabul"))
    ap.add_argument("--areas", type=int, default=10000)
    ap.add_argument("--case", choices=("exact", "lower"), default="lower")
    ap.add_argument("--pairs", type=int, default=5)
    ap.add_argument("--max-ratio", type=float,
                    help="limit for a check's time over the BEFOREMAIL run's, in either mode")
    ap.add_argument("--work", help="folder for the board (default: a temporary one)")
    args = ap.parse_args()

    tabul = os.path.abspath(args.tabul)
    work = args.work or tempfile.mkdtemp(prefix="tabul-check-bench-")
    board = os.path.join(work, "board")
    try:
        shutil.rmtree(board, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(HERE, "gen_install.py"), board,
                        "--areas", str(args.areas), "--case", args.case],
                       check=True, stdout=subprocess.DEVNULL)
        env = {"PATH": "/usr/bin:/bin", "TZ": "UTC", "GTPATH": "C:\\GT",
               "TABUL_DRIVE_C": os.path.join(board, "c")}
        worst = 0.0
        beforeRun = None
        print(f"{args.areas} areas, {args.case} case, best of {args.pairs}")
        for mode in ("beforemail", "aftermail"):
            if mode == "aftermail":  # markers in place, as after the evening's first run
                timed([tabul] + WORDS["beforemail"], env, work)
            best = {"check": None, "run": None}
            for _ in range(args.pairs):
                for who, argv in (("check", [tabul, "--check"] + WORDS[mode]),
                                  ("run", [tabul] + WORDS[mode])):
                    seconds, code = timed(argv, env, work)
                    if (who == "run" and code != 0) or (who == "check" and code not in (0, 2)):
                        print(f"{mode} {who} failed with exit code {code}")
                        return 2
                    best[who] = seconds if best[who] is None else min(best[who], seconds)
            if mode == "beforemail":
                beforeRun = best["run"]
            yardstick = best["check"] / beforeRun
            worst = max(worst, yardstick)
            print(f"{mode:10}  check {best['check']:.3f} s  run {best['run']:.3f} s  "
                  f"check/run {best['check'] / best['run']:.2f}  "
                  f"check/BEFOREMAIL run {yardstick:.2f}")
        if args.max_ratio is not None and worst > args.max_ratio:
            print(f"OVER: check/BEFOREMAIL run {worst:.2f} > {args.max_ratio}")
            return 1
        return 0
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
