#!/usr/bin/env python3
"""Writes kelp_bot's difficulty table from the run lines of several
`kelp_bot --trials` runs (their standard output), so that trials run in
parts (a few seeds at a time) make one table.

    tools/bot/difficulty_table.py [--levels-root DIR] LOG...

The runs of all logs are counted, one for each level, profile and seed (a
later log's run of the same seed replaces the earlier one). Give only logs
of the levels as they are now: runs of a level before a change of its data
measure another level. The table goes to standard output in the form
kelp_bot writes.
"""
import argparse
import os
import re
import sys

LINE = re.compile(r"^level\s+(\d+) seed (\d+) ([a-z]+): (\S+)\s+(-?\d+) s of\s+(-?\d+), score (-?\d+)")
TYPES = {1: "1 clear", 2: "2 fill+clear", 4: "4 clear, fed", 10: "10 clear (6)", 20: "20 fill+clear (6)",
         100: "100 clear (7)", 200: "200 fill+clear (7)"}


def median(values):
    if not values:
        return "-"
    v = sorted(values)
    n = len(v)
    m = v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2
    return f"{m:g}"


def level_params(root, level):
    path = os.path.join(root, f"level{level:03d}", f"level{level:03d}.xml")
    with open(path) as f:
        text = f.read()
    stage = re.search(r'\bstage="(\d+)"', text)
    gametype = re.search(r'\bgametype="(\d+)"', text)
    return (int(stage.group(1)) if stage else 0, int(gametype.group(1)) if gametype else 0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(
        prog="difficulty_table.py",
        description="Writes kelp_bot's difficulty table (to the standard output) from the run lines of "
                    "several kelp_bot --trials runs; a later log's run of the same seed replaces the earlier one.")
    parser.add_argument("--levels-root", default=os.path.join(here, "..", "..", "levels"), metavar="DIR",
                        help="the authored levels, for each level's stage and type (levels/ of the repository)")
    parser.add_argument("logs", nargs="+", metavar="LOG", help="a kelp_bot --trials run's standard output")
    args = parser.parse_args()

    runs = {}    # (level, profile) -> {seed: (outcome, seconds)}
    limits = {}
    for log in args.logs:
        with open(log) as f:
            for line in f:
                m = LINE.match(line)
                if not m:
                    continue
                level, seed, profile = int(m.group(1)), int(m.group(2)), m.group(3)
                runs.setdefault((level, profile), {})[seed] = (m.group(4), int(m.group(5)))
                if int(m.group(6)) > 0:
                    limits[level] = int(m.group(6))
    if not runs:
        sys.exit("difficulty_table: no run lines in " + ", ".join(args.logs))

    profiles = sorted({p for _, p in runs}, key=lambda p: (p != "novice", p))
    levels = sorted({l for l, _ in runs})
    out = ["| level | stage | type | limit (s) |" +
           "".join(f" {p} won | {p} median (s) | {p} lost to |" for p in profiles),
           "|---|---|---|---|" + "---|---|---|" * len(profiles)]
    totals = {p: [0, 0] for p in profiles}
    for level in levels:
        stage, gametype = level_params(args.levels_root, level)
        row = f"| {level} | {stage} | {TYPES.get(gametype, '?')} | {limits.get(level, 0)} |"
        for p in profiles:
            seeds = runs.get((level, p), {})
            wins = [s for o, s in seeds.values() if o == "won"]
            lost = {}
            for o, _ in seeds.values():
                if o != "won":
                    lost[o] = lost.get(o, 0) + 1
            lost_text = ", ".join(f"{n} {why}" for why, n in sorted(lost.items())) or "-"
            row += f" {len(wins)}/{len(seeds)} | {median(wins)} | {lost_text} |"
            totals[p][0] += len(wins)
            totals[p][1] += len(seeds)
        out.append(row)
    out.append("")
    for p in profiles:
        out.append(f"{p}: {totals[p][0]} of {totals[p][1]} trials won (NORMAL mode).")
    print("\n".join(out))


if __name__ == "__main__":
    main()
