#!/usr/bin/env python3
"""planifex agenda against calcurse on the same thirty years of notes.

Both sides are whole programs started from the shell's point of view
(fork, exec, load, read, print, exit), timed by the wall clock from the
start to the exit, in interleaved rounds; the figures are the medians.

  planifex  `planifex agenda 2010-06-15 --days 7` on the thirty-year
            database (calendar_bench --write-database), PLANIFEX_DIR naming it;
  calcurse  `calcurse -Q --from 06/15/2010 --days 7` (what `calcurse -d 7`
            prints, from that day) on a data directory holding the same
            notes: each row of a day's note that holds anything is an event
            of that day in its apts file, written from `planifex agenda
            --json`.

Usage: bench/agenda/agenda_vs_calcurse.py [BUILD_DIR] [--runs=N]
The goal is planifex at most 0.2 times calcurse's time.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

FIRST_DAY = "1995-01-01"
DAYS_PER_CALL = 3653
CALLS = 4  # 14,612 days: every note day of the set


def run(argv, env):
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (argv[0], done.returncode, done.stderr.decode()))
    return elapsed, done.stdout


def main():
    build = "build"
    runs = 5
    for arg in sys.argv[1:]:
        if arg.startswith("--runs="):
            runs = int(arg[len("--runs="):])
        else:
            build = arg
    bin_dir = os.path.abspath(os.path.join(build, "bin"))
    planifex = os.path.join(bin_dir, "planifex")
    with tempfile.TemporaryDirectory(prefix="agenda-bench-") as work:
        database = os.path.join(work, "planifex")
        os.makedirs(database)
        subprocess.run([os.path.join(bin_dir, "calendar_bench"), "--write-database=" + database],
                       check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, PLANIFEX_DIR=database, XDG_DATA_HOME=os.path.join(work, "xdg"),
                   HOME=work)

        # The same notes for calcurse: an event per row that holds anything.
        calcurse_data = os.path.join(work, "calcurse")
        calcurse_conf = os.path.join(work, "calcurse-conf")
        os.makedirs(calcurse_data)
        os.makedirs(calcurse_conf)
        open(os.path.join(calcurse_data, "todo"), "w").close()
        events = 0
        with open(os.path.join(calcurse_data, "apts"), "w", encoding="utf-8") as apts:
            day = FIRST_DAY
            for _ in range(CALLS):
                _, out = run([planifex, "agenda", day, "--days", str(DAYS_PER_CALL), "--json"], env)
                lines = out.decode().splitlines()
                for line in lines:
                    entry = json.loads(line)
                    y, m, d = entry["date"].split("-")
                    for row in entry["rows"]:
                        text = row["text"].strip()
                        if text:
                            apts.write("%s/%s/%s [1] %s\n" % (m, d, y, text))
                            events += 1
                last = json.loads(lines[-1])["date"]
                y, m, d = (int(x) for x in last.split("-"))
                day = "%04d-%02d-%02d" % (y, m, d)
                _, nxt = run([planifex, "agenda", day, "--days", "2", "--json"], env)
                day = json.loads(nxt.decode().splitlines()[1])["date"]
        print("calcurse data: %d events" % events)

        planifex_argv = [planifex, "agenda", "2010-06-15", "--days", "7"]
        calcurse_argv = ["calcurse", "-D", calcurse_data, "-C", calcurse_conf, "--read-only",
                         "-Q", "--from", "06/15/2010", "--days", "7"]
        _, p_out = run(planifex_argv, env)
        _, c_out = run(calcurse_argv, env)
        print("planifex prints %d lines, calcurse %d" %
              (len(p_out.splitlines()), len(c_out.splitlines())))
        p_times, c_times = [], []
        for _ in range(runs):
            p_times.append(run(planifex_argv, env)[0])
            c_times.append(run(calcurse_argv, env)[0])
        p = statistics.median(p_times)
        c = statistics.median(c_times)
        print("planifex agenda --days 7: %.2f ms (median of %d)" % (p * 1000, runs))
        print("calcurse -d 7:            %.2f ms (median of %d)" % (c * 1000, runs))
        print("ratio: %.3f (goal: at most 0.2)" % (p / c))


if __name__ == "__main__":
    main()
