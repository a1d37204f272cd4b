#!/usr/bin/env python3
"""A traffic history as AFTERMAIL keeps it in TABUL_HISTORY: one night a day for AREAS areas.

    python3 bench/gen_history.py OUT [--areas 10000] [--nights 365] [--end YYYY-MM-DD]
                                     [--dead 0] [--dead-after 365] [--seed 1]
                                     [--tail DAYS TAIL_OUT ...]

Writes OUT (CSV, the header line, then per night one line per area in the same order, the
netmail area not set apart): the night's start at 03:15, the area's folder and description,
the marker's number, the high message number and the count. Most nights follow a BEFOREMAIL
(the marker is the last night's high number); about one in twenty is a rerun of the night
before (the same marker, a higher count). With --dead, that share of the areas has no traffic
after the first year (dead for years in a longer history), or after --dead-after nights. A year of 10,000 areas is 3.65
million lines. The nights end on --end, by default today, so `tabul --history 30` finds the
last 30 in its period. --tail (again for more) writes the last DAYS nights of the same history
to TAIL_OUT too.
"""
import argparse
import datetime
import random


def write_history(out, areas=10000, nights=365, end=None, seed=1, dead=0.0, tails=(),
                  dead_after=365):
    """Writes the history, and for each (days, path) of tails its last days; returns its
    lines."""
    rng = random.Random(seed)
    end = end or datetime.date.today()
    first = end - datetime.timedelta(days=nights - 1)
    high = [rng.randrange(1, 5000) for _ in range(areas)]
    # Each area's usual traffic: many quiet ones, a few busy ones.
    rate = [int(rng.paretovariate(1.5)) - 1 for _ in range(areas)]
    dies = [rng.random() < dead for _ in range(areas)] if dead else [False] * areas
    names = [(f"C:\\GT\\MSG\\A{i:05d}", f"Area number {i}") for i in range(areas)]
    lines = 0
    header = "time,path,area,from,to,messages\n"
    parts = [(end - datetime.timedelta(days=days - 1),
              open(path, "w", encoding="utf-8", newline="\n")) for days, path in tails]
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(header)
        for _, part in parts:
            part.write(header)
        marker = list(high)
        for n in range(nights):
            day = first + datetime.timedelta(days=n)
            time = f"{day.isoformat()}T03:15"
            rerun = n > 0 and rng.random() < 0.05
            chunk = []
            for i in range(areas):
                if not rerun:
                    marker[i] = high[i]
                if not (dies[i] and n >= dead_after):
                    high[i] += rng.randrange(0, rate[i] + 2) if rate[i] >= 0 else 0
                path, name = names[i]
                chunk.append(f"{time},{path},{name},{marker[i]},{high[i]},{high[i] - marker[i]}\n")
            night = "".join(chunk)
            f.write(night)
            for since, part in parts:
                if day >= since:
                    part.write(night)
            lines += areas
    for _, part in parts:
        part.close()
    return lines


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("out")
    p.add_argument("--areas", type=int, default=10000)
    p.add_argument("--nights", type=int, default=365)
    p.add_argument("--end", type=datetime.date.fromisoformat, default=None)
    p.add_argument("--dead", type=float, default=0.0)
    p.add_argument("--dead-after", type=int, default=365)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--tail", nargs=2, action="append", metavar=("DAYS", "TAIL_OUT"), default=[])
    a = p.parse_args()
    tails = [(int(days), path) for days, path in a.tail]
    print(write_history(a.out, a.areas, a.nights, a.end, a.seed, a.dead, tails, a.dead_after))


if __name__ == "__main__":
    main()
