#!/usr/bin/env python3
"""Whole-program start-up of the real planifex, without a terminal program.

The program runs on a pseudo-terminal of 80 x 25 that this script holds
itself, on databases of 1, 30 and 300 years of notes (written by
`calendar_bench --write-database`), with the clock at 2010-06-15 09:05:00
(libfaketime). A run's time goes from the fork that starts the program to the
arrival of the last byte of its first complete screen: the month title and
the clock have both been written and the program then writes nothing for
200 ms (the clock's next tick comes a second later). No terminal draws the
bytes, so the figure is the program's own. Beside it the same is timed for
printf writing the two texts under the same preload: what the fork, the exec,
the preload and the pseudo-terminal cost by themselves.

calcurse, when it is installed, is timed the same way on the same notes of
each size: started on its own pseudo-terminal of 80 x 25 under the same
preload, clock and environment, from the fork to the last byte of its first
complete screen (its calendar's "June 2010" and its status line's clock
"09:05:0" both written, then 200 ms without a byte). Its data directory holds
the same notes in calcurse's own form: each day's note is an event of that
day, named by the note's first row that holds anything, with the whole text
as the event's calcurse note (notes/SHA1), read from `planifex agenda
--json`. (An event for every row, as bench/agenda/agenda_vs_calcurse.py
writes them, makes calcurse's start grow with the square of the rows: 2 min
at thirty years.) It runs --read-only, so every round reads the same files,
and is ended with SIGKILL.

The rounds are interleaved: each round runs printf and every size once (and
calcurse on every size), so that a slower moment of the shared machine falls
on all of them. Medians and ranges over the rounds are printed, the ratio of
the largest size to the smallest, and at each size the median and range of
the rounds' ratios of planifex to calcurse. The same is printed for the CPU
time each program took by its first complete screen (every thread's, read
from /proc/PID/task/*/schedstat once the screen is complete, counted from
the fork), which a busy machine disturbs less than the wall clock.

With --idle the program is then left on its main screen of the thirty-year
database for ten seconds, the clock running, and the voluntary context
switches (wake-ups) and CPU time of every one of its threads are summed
(/proc/PID/task/*/status and schedstat).

Usage: bench/calendar/first_screen.py [BUILD_DIR] [--runs=N] [--years=1,30,300]
                                      [--idle] [--no-calcurse]
Needs libfaketime.
"""
import datetime
import fcntl
import hashlib
import json
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

FAKETIME_PATHS = [
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/faketime/libfaketime.so.1",
]
TITLE = b"June 2010"
CLOCK = b"09:05:0"
QUIET_S = 0.2
DEADLINE_S = 10.0


def environment(faketime):
    env = dict(os.environ)
    env.update(LD_PRELOAD=faketime, FAKETIME="@2010-06-15 09:05:00",
               FAKETIME_DONT_FAKE_MONOTONIC="1", NO_FAKE_STAT="1", TERM="xterm-256color",
               LANG="C.UTF-8")
    return env


def start(argv, directory, env):
    """Forks argv on a new pseudo-terminal; returns (pid, fd, fork time)."""
    started = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(directory)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    return pid, fd, started


def first_screen(pid, fd, started):
    """Seconds from the fork to the last byte of the first complete screen."""
    shown = b""
    last = None
    deadline = started + DEADLINE_S
    while True:
        now = time.monotonic()
        if now > deadline:
            raise SystemExit("no complete first screen within %.0f s (seen %r)"
                             % (DEADLINE_S, shown[-200:]))
        complete = TITLE in shown and CLOCK in shown
        wait = QUIET_S if complete else 0.05
        ready, _, _ = select.select([fd], [], [], wait)
        if not ready:
            if complete:
                return last - started
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            data = b""
        if not data:
            if complete:
                return last - started
            raise SystemExit("the program ended before its first screen (seen %r)"
                             % shown[-200:])
        last = time.monotonic()
        shown += data


def stop(pid, fd, directory, sig=signal.SIGHUP):
    os.kill(pid, sig)
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(fd)
    # The next start must not find the database still locked.
    lock = os.path.join(directory, "PLANIFEX.LCK")
    if os.path.exists(lock):
        with open(lock, "rb") as f:
            fcntl.flock(f, fcntl.LOCK_EX)
            fcntl.flock(f, fcntl.LOCK_UN)


CALCURSE_DAYS_PER_CALL = 3653


def calcurse_data(bin_dir, database, work, years):
    """A calcurse data and configuration directory holding the notes of the
    database of `years` years (11,000 / 30 note days a year from 1995), an
    event with its note for each day's note; returns the argv that starts
    calcurse on them."""
    base = os.path.join(work, "calcurse-%d-years" % years)
    data = os.path.join(base, "data")
    conf = os.path.join(base, "conf")
    os.makedirs(os.path.join(data, "notes"))
    os.makedirs(conf)
    open(os.path.join(data, "todo"), "w").close()
    env = dict(os.environ, PLANIFEX_DIR=database, XDG_DATA_HOME=os.path.join(base, "xdg"),
               HOME=base)
    day = datetime.date(1995, 1, 1)
    end = day + datetime.timedelta(days=years * 11000 // 30)
    with open(os.path.join(data, "apts"), "w", encoding="utf-8") as apts:
        while day < end:
            out = subprocess.run([os.path.join(bin_dir, "planifex"), "agenda", day.isoformat(),
                                  "--days", str(CALCURSE_DAYS_PER_CALL), "--json"],
                                 env=env, stdout=subprocess.PIPE, check=True).stdout
            for line in out.decode().splitlines():
                entry = json.loads(line)
                y, m, d = entry["date"].split("-")
                rows = [row["text"].rstrip() for row in entry["rows"]]
                named = [row.strip() for row in rows if row.strip()]
                if not named:
                    continue
                text = ("\n".join(rows) + "\n").encode("utf-8")
                note = hashlib.sha1(text).hexdigest()
                with open(os.path.join(data, "notes", note), "wb") as f:
                    f.write(text)
                apts.write("%s/%s/%s [1] >%s %s\n" % (m, d, y, note, named[0]))
            day += datetime.timedelta(days=CALCURSE_DAYS_PER_CALL)
    return [shutil.which("calcurse"), "-D", data, "-C", conf]


def thread_totals(pid):
    """(voluntary context switches, CPU ns) summed over every thread."""
    switches = 0
    cpu = 0
    for task in os.listdir("/proc/%d/task" % pid):
        base = "/proc/%d/task/%s/" % (pid, task)
        try:
            with open(base + "status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        switches += int(line.split()[1])
            with open(base + "schedstat") as f:
                cpu += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return switches, cpu


def summary(label, values):
    ms = [v * 1000 for v in values]
    print("%-34s median %7.1f ms  (range %.1f-%.1f, %d rounds)"
          % (label, statistics.median(ms), min(ms), max(ms), len(ms)))


def main():
    build = "build"
    runs = 15
    years = [1, 30, 300]
    idle = False
    with_calcurse = shutil.which("calcurse") is not None
    for arg in sys.argv[1:]:
        if arg.startswith("--runs="):
            runs = int(arg[len("--runs="):])
        elif arg.startswith("--years="):
            years = [int(y) for y in arg[len("--years="):].split(",")]
        elif arg == "--idle":
            idle = True
        elif arg == "--no-calcurse":
            with_calcurse = False
        elif not arg.startswith("--"):
            build = arg
        else:
            raise SystemExit(__doc__)
    bin_dir = os.path.join(os.path.abspath(build), "bin")
    faketime = next((f for f in FAKETIME_PATHS if os.access(f, os.R_OK)), None)
    if faketime is None:
        raise SystemExit("libfaketime is not installed")
    env = environment(faketime)
    program = [os.path.join(bin_dir, "planifex")]
    printf = [shutil.which("printf") or "/usr/bin/printf", "June 2010 09:05:00 AM"]

    work = tempfile.mkdtemp(prefix="planifex-first-screen-")
    try:
        directories = {}
        for y in years:
            d = os.path.join(work, "%d-years" % y)
            os.mkdir(d)
            subprocess.run([os.path.join(bin_dir, "calendar_bench"),
                            "--write-database=" + d, "--years=%d" % y], check=True)
            directories[y] = d
        # A first start, not timed: a database just written gets the whole
        # check that a start after a clean end does not need.
        for y in years:
            pid, fd, started = start(program, directories[y], env)
            first_screen(pid, fd, started)
            stop(pid, fd, directories[y])
        calcurse = {}
        if with_calcurse:
            for y in years:
                argv = calcurse_data(bin_dir, directories[y], work, y)
                # The first start, not read-only, writes calcurse's
                # configuration (keys and all).
                pid, fd, started = start(argv, work, env)
                first_screen(pid, fd, started)
                stop(pid, fd, work, signal.SIGKILL)
                calcurse[y] = argv + ["--read-only"]
        times = {"printf": []}
        for y in years:
            times[y] = []
            times["calcurse", y] = []
        cpu = {key: [] for key in times}
        for _ in range(runs):
            pid, fd, started = start(printf, work, env)
            shown = b""
            while True:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    data = b""
                if not data:
                    break
                shown += data
                last = time.monotonic()
            os.waitpid(pid, 0)
            os.close(fd)
            times["printf"].append(last - started)
            for y in years:
                pid, fd, started = start(program, directories[y], env)
                times[y].append(first_screen(pid, fd, started))
                cpu[y].append(thread_totals(pid)[1] / 1e9)
                stop(pid, fd, directories[y])
                if y in calcurse:
                    pid, fd, started = start(calcurse[y], work, env)
                    times["calcurse", y].append(first_screen(pid, fd, started))
                    cpu["calcurse", y].append(thread_totals(pid)[1] / 1e9)
                    stop(pid, fd, work, signal.SIGKILL)
        summary("printf of the two texts", times["printf"])
        for measure, values in (("first screen", times), ("CPU by then", cpu)):
            for y in years:
                summary("planifex, %d years: %s" % (y, measure), values[y])
                if y in calcurse:
                    summary("calcurse, %d years: %s" % (y, measure), values["calcurse", y])
            if len(years) > 1:
                ratios = [b / a for a, b in zip(values[years[0]], values[years[-1]])]
                print("%s, %d years / %d years: median %.2f (range %.2f-%.2f)"
                      % (measure, years[-1], years[0], statistics.median(ratios), min(ratios),
                         max(ratios)))
            for y in years:
                if y in calcurse:
                    ratios = [a / b for a, b in zip(values[y], values["calcurse", y])]
                    print("%s, planifex / calcurse, %d years: median %.3f (range %.3f-%.3f)"
                          % (measure, y, statistics.median(ratios), min(ratios), max(ratios)))
        if idle:
            y = 30 if 30 in directories else years[-1]
            pid, fd, started = start(program, directories[y], env)
            first_screen(pid, fd, started)
            time.sleep(1)
            s0, c0 = thread_totals(pid)
            end = time.monotonic() + 10
            while time.monotonic() < end:
                ready, _, _ = select.select([fd], [], [], 0.5)
                if ready:
                    os.read(fd, 65536)
            s1, c1 = thread_totals(pid)
            stop(pid, fd, directories[y])
            print("idle 10 s, every thread: %d wake-ups (voluntary context switches), "
                  "%d us of CPU" % (s1 - s0, (c1 - c0) // 1000))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
