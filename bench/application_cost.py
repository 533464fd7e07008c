#!/usr/bin/python3
"""What the running application costs, side by side with conky.

Runs inside the desktop session (scripts/desktop-session.sh) and measures, per
second of wall time, the processor time (the run time of its threads, from
/proc/PID/task/*/schedstat, to the nanosecond) and the peak resident memory of:
  default     Rezavodi with default settings, the panel closed
  panel       the same with the panel open
  widget      the same with the desktop widget shown
  conky       conky drawing its own X window (Xft text, double buffer) with
              per-core CPU, memory, network rates, disk, load, uptime and the
              five busiest processes, at Rezavodi's update interval: the peer
              every ratio is given against
  conky-text  conky printing the same text to a terminal (a second line)
each --rounds times, interleaved, and when --cases names it:
  quit        Rezavodi started on a valid settings file of 13.7 MB (280,000
              colours), then sent SIGTERM once its status items show readings:
              the seconds from the signal to its exit and the processor seconds
              it spent meanwhile (the settings are written at its end). No
              conky runs for it; with --against it gives the ratio of the
              medians of both figures to the other build's
Without a screen reader, the accessibility bus's status says so and Qt's bridge
stays off. With --accessibility each round also runs Rezavodi's cases (marked
"+a11y") the way a desktop with a screen reader has them: the status says a
screen reader runs, and a client registered for the events a screen reader
follows reads the name of each event's source.
--cpus pins the measured processes to those processors (taskset).
--against runs each chosen case a second time in every round with another
build of the program (an older commit's, say), as CASE@against, so the two are
compared within the same minutes of the machine, and each case's processor
time is also given as a ratio to the other build's. --processes holds the machine
at that many processes for the run with idle ones of its own: the open panel
lists every process at each sample, so its cost grows with their number.
--busy keeps that many processes spinning for the run (on the --cpus when
given), for a loaded machine of a known kind.

The spread of a figure is the lowest and highest of its rounds; a ratio is that
of the medians, its spread that of the rounds' ratios (a round's case against
the same round's peer). Also: the time from start to the strip on screen and
to its first readings, the time from a click on the status item to the panel
shown (--clicks clicks), and the time of `Rezavodi --render` for all its files.
Times of window events come from the program's window log, each line stamped
as it arrives.

And with --baseline, the headless commands: the start of `Rezavodi --help`
against a plain program linked only with the core library, and the peak memory
of `Rezavodi --probe --repeat 1`.

Usage: application_cost.py --program PATH [--baseline PATH] [--seconds 60]
       [--settle 4] [--rounds 3] [--clicks 10] [--cases default,panel,widget,quit]
       [--accessibility] [--against PATH] [--processes N] [--busy N] [--cpus 2,3]
       [--conky PATH] [--headless-only] [--json FILE]
       application_cost.py --self-check
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TICKS = os.sysconf("SC_CLK_TCK")
UPDATE_INTERVAL = 2  # seconds: Rezavodi's default sampling interval

# What both conkys show; the drawing one puts it in a window of its own, the way
# a desktop monitor sits on the desktop.
CONKY_TEXT = """
CPU ${cpu cpu0}%%  load ${loadavg}  up ${uptime_short}
%(cores)s
RAM ${mem}/${memmax} ${memperc}%%  swap ${swapperc}%%
NET down ${downspeed %(net)s} up ${upspeed %(net)s}
DISK read ${diskio_read} write ${diskio_write}  / ${fs_used /}/${fs_size /}
${top name 1} ${top cpu 1} ${top mem 1}
${top name 2} ${top cpu 2} ${top mem 2}
${top name 3} ${top cpu 3} ${top mem 3}
${top name 4} ${top cpu 4} ${top mem 4}
${top name 5} ${top cpu 5} ${top mem 5}
"""

CONKY_COMMON = """
    update_interval = %(interval)d, total_run_times = 0, background = false,
    top_cpu_separate = false, cpu_avg_samples = 1, net_avg_samples = 1, no_buffers = true,
"""

CONKY_OUTPUT = {
    "conky-text": "out_to_console = true, out_to_x = false,",
    "conky": """out_to_console = false, out_to_x = true,
    own_window = true, own_window_type = 'normal', own_window_title = '%(title)s',
    own_window_hints = 'undecorated,below,sticky,skip_taskbar,skip_pager',
    own_window_transparent = false, own_window_colour = '1e1e1e',
    double_buffer = true, use_xft = true, font = 'DejaVu Sans:size=9',
    default_color = 'e0e0e0', draw_shades = false, draw_borders = false,
    alignment = 'top_right', gap_x = 16, gap_y = 48, minimum_width = 280,""",
}
CONKY_TITLE = "conky-cost-peer"

PEER = "conky"  # every ratio is given against the drawing conky
PEERS = ("conky", "conky-text")
REZAVODI_CASES = ("default", "panel", "widget")
QUIT = "quit"
# The valid document of the quit case: 280,000 colours under keys that name no
# source, written with spaces as a person would, 13.7 MB.
QUIT_COLOURS = 280000
A11Y = "+a11y"
AGAINST = "@against"

# A screen reader's share of the accessibility traffic: it registers for the
# events that tell it what changed and reads the name of what sent each one,
# which the application answers over the accessibility bus.
LISTENER = r"""
import collections, json, signal, sys
import pyatspi
from gi.repository import GLib
counts = collections.Counter()
def heard(event):
    counts[event.type] += 1
    try:
        event.source.name
    except Exception:
        counts["unreadable"] += 1
def stop():
    pyatspi.Registry.stop()
    return False
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
pyatspi.Registry.registerEventListener(heard, *sys.argv[1:])
print("listening", file=sys.stderr, flush=True)
pyatspi.Registry.start()
print(json.dumps(counts), flush=True)
"""
SCREEN_READER_EVENTS = (
    "object:state-changed", "object:property-change", "object:text-changed",
    "object:value-changed", "object:children-changed", "object:text-caret-moved",
    "object:selection-changed", "object:active-descendant-changed",
    "focus:", "window:activate", "window:deactivate", "window:create",
)


def conky_config(case, interface, interval=2, cores=None):
    """The configuration of the drawing ("conky") or the printing ("conky-text") peer."""
    cores = cores if cores is not None else os.cpu_count()
    names = ["cpu%d ${cpu cpu%d}%%" % (n, n) for n in range(1, cores + 1)]
    rows = "\n".join("  ".join(names[i:i + 4]) for i in range(0, len(names), 4))
    text = CONKY_TEXT % {"cores": rows, "net": interface}
    output = CONKY_OUTPUT[case] % {"title": CONKY_TITLE}
    return ("conky.config = {\n    %s%s};\nconky.text = [[%s]];\n"
            % (output, CONKY_COMMON % {"interval": interval}, text))


def default_interface():
    for line in open("/proc/net/route"):
        fields = line.split()
        if len(fields) > 1 and fields[1] == "00000000":
            return fields[0]
    names = [n for n in os.listdir("/sys/class/net") if n != "lo"]
    return names[0] if names else "lo"


def tick_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def run_seconds(pid):
    """The run time of the process's live threads, to the nanosecond (schedstat)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended
    return total / 1e9


def cpu_seconds(pid):
    """(nanosecond run time of the live threads, clock-tick time of the whole process)."""
    return run_seconds(pid), tick_seconds(pid)


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class LoggedProcess:
    """A program whose standard error is read line by line, each line stamped
    with the monotonic time it arrived."""

    def __init__(self, argv, env):
        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True, bufsize=1)
        self.lines = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stderr:
            with self.changed:
                self.lines.append((time.monotonic(), line.rstrip("\n")))
                self.changed.notify_all()

    def wait_line(self, text, after=0.0, timeout=30.0):
        """The arrival time of the first line containing text that came after `after`."""
        end = time.monotonic() + timeout
        with self.changed:
            while True:
                for stamp, line in self.lines:
                    if stamp >= after and text in line:
                        return stamp
                left = end - time.monotonic()
                if left <= 0:
                    raise RuntimeError("no line %r within %.0f s; last lines: %s"
                                       % (text, timeout, [l for _, l in self.lines[-5:]]))
                self.changed.wait(left)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def x(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def strip_centre(pid):
    """The middle of the program's status strip, from the X server."""
    for wid in x("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "^Rezavodi$").split():
        kind = subprocess.run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True).stdout
        if "DOCK" in kind:
            info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
            values = {}
            for line in info.splitlines():
                if ":" in line:
                    key, _, value = line.strip().partition(":")
                    values[key] = value.strip()
            left = int(values["Absolute upper-left X"])
            top = int(values["Absolute upper-left Y"])
            return left + int(values["Width"]) // 2, top + int(values["Height"]) // 2
    raise RuntimeError("no status strip on the screen")


class Home:
    """Folders of a run's own, so each start has the default settings."""

    def __init__(self, settings=None):
        self.path = tempfile.mkdtemp(prefix="rezavodi-cost.")
        self.env = dict(os.environ)
        for key, sub in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                         ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
            os.makedirs(os.path.join(self.path, sub), mode=0o700)
            self.env[key] = os.path.join(self.path, sub)
        # Qt's bridge follows the accessibility bus's status (set_accessibility),
        # as on a desktop, not a switch of its own.
        self.env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.env["CORVANE_WINDOW_LOG"] = "1"
        if settings is not None:
            folder = os.path.join(self.path, "config", "Rezavodi")
            os.makedirs(folder)
            with open(os.path.join(folder, "settings.json"), "w") as f:
                json.dump(settings, f)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def set_accessibility(on):
    """What the accessibility bus's status tells a starting application: a desktop
    with a screen reader has both true, one without has both false. Without the
    bus (no at-spi-bus-launcher in the session) nothing is to be told."""
    for name in ("IsEnabled", "ScreenReaderEnabled"):
        done = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:" + name,
             "variant:boolean:" + ("true" if on else "false")], capture_output=True, text=True)
        if done.returncode != 0:
            if on:
                raise RuntimeError("the accessibility bus's status cannot be set: " + done.stderr.strip())
            return


class ScreenReader:
    """A client registered for a screen reader's events over the accessibility bus."""

    def __init__(self):
        self.process = subprocess.Popen([sys.executable, "-c", LISTENER, *SCREEN_READER_EVENTS],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stderr.readline()  # bounded: the listener prints or ends
        if "listening" not in line:
            self.process.kill()
            raise RuntimeError("the screen reader's stand-in did not start: " + line + self.process.stderr.read())

    def stop(self):
        """The events heard, by type."""
        self.process.terminate()
        try:
            out, _ = self.process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, _ = self.process.communicate()
        try:
            return json.loads(out.strip().splitlines()[-1])
        except (ValueError, IndexError):
            return {}


def process_count():
    return sum(1 for name in os.listdir("/proc") if name.isdigit())


def measure(pid, seconds):
    """Processor seconds per wall second over the window, and the peak memory at
    its end, with the two ways of counting and what the machine was doing."""
    (run0, ticks0), wall0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    (run1, ticks1), wall1 = cpu_seconds(pid), time.monotonic()
    wall = wall1 - wall0
    # The clock-tick figures count in hundredths of a second, too coarse for a
    # process that sleeps nearly all the time; the run time is exact but loses a
    # thread that ended inside the window, which the tick figures still hold.
    cpu = run1 - run0
    if ticks1 - ticks0 > cpu + 2 / TICKS:
        cpu = ticks1 - ticks0
    return {"cpu": cpu / wall, "peakMB": peak_rss_mb(pid), "runTime": (run1 - run0) / wall,
            "ticks": (ticks1 - ticks0) / wall, "load": os.getloadavg()[0], "processes": process_count()}


def pinned(argv, cpus):
    return (["taskset", "-c", cpus] if cpus else []) + argv


def run_rezavodi(program, case, seconds, settle, startup, cpus=None, accessible=False):
    settings = {"overlay": {"isEnabled": True}} if case == "widget" else None
    home = Home(settings)
    set_accessibility(accessible)
    reader = ScreenReader() if accessible else None
    app = None
    try:
        app = LoggedProcess(pinned([program], cpus), home.env)
        shown = app.wait_line("status strip shown")
        first = app.wait_line("status items show first readings")
        startup.append((shown - app.started, first - shown))
        if case == "widget":
            app.wait_line("desktop widget shown")
        if case == "panel":
            cx, cy = strip_centre(app.process.pid)
            clicked = time.monotonic()
            x("mousemove", str(cx), str(cy), "click", "1")
            app.wait_line("panel shown", after=clicked)
        # Settle: the first seconds build caches and fill the history.
        time.sleep(settle)
        figures = measure(app.process.pid, seconds)
    finally:
        if app:
            app.stop()
        if reader:
            heard = reader.stop()
        home.remove()
    if reader:
        figures["eventsPerSecond"] = sum(n for k, n in heard.items() if k != "unreadable") / seconds
    return figures


def colours_document(count=QUIT_COLOURS):
    entries = ",\n".join('  "c%07d": {"red": 1, "green": 0, "blue": 0}' % i for i in range(count))
    return '{"theme": {"metrics": {\n' + entries + "\n}}}\n"


def run_quit(program, document, cpus=None):
    """Seconds from SIGTERM to the exit of the program started on the settings
    file `document`, and the processor seconds it spent in them."""
    home = Home()
    folder = os.path.join(home.path, "config", "Rezavodi")
    os.makedirs(folder)
    settings = os.path.join(folder, "settings.json")
    with open(settings, "w") as f:
        f.write(document)
    set_accessibility(False)
    app = None
    try:
        app = LoggedProcess(pinned([program], cpus), home.env)
        # A start on so large a file takes a while on a loaded machine.
        app.wait_line("status items show first readings", timeout=600)
        pid = app.process.pid
        # All its threads so far, the ended ones too, to the clock tick; the
        # figures at its end come from the kernel's account of the whole process.
        before = tick_seconds(pid)
        load = os.getloadavg()[0]
        begun = time.monotonic()
        os.kill(pid, signal.SIGTERM)
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.monotonic() - begun
        app.process.returncode = os.waitstatus_to_exitcode(status)
        if app.process.returncode != 0:
            raise RuntimeError("%s ended with status %d after SIGTERM" % (program, app.process.returncode))
        with open(settings) as f:
            if len(json.load(f)["theme"]["metrics"]) != QUIT_COLOURS:
                raise RuntimeError("%s did not leave the colours whole" % program)
        return {"exit": elapsed, "cpu": usage.ru_utime + usage.ru_stime - before, "load": load,
                "processes": process_count()}
    finally:
        if app:
            app.stop()
        home.remove()


def summarise_quit(results):
    """The quit cases' medians and spreads, and this build's against the
    --against build's: the ratio of the medians and the range of the rounds'
    ratios (each round against itself)."""
    summary = {}
    for case, rounds in results.items():
        entry = {}
        for figure in ("exit", "cpu", "load"):
            entry[figure], entry[figure + "Min"], entry[figure + "Max"] = spread([r[figure] for r in rounds])
        other = results.get(case + AGAINST)
        if other:
            for figure in ("exit", "cpu"):
                theirs = statistics.median(r[figure] for r in other)
                entry[figure + "Against"] = entry[figure] / theirs if theirs else None
                own = [r[figure] / b[figure] for r, b in zip(rounds, other) if b[figure]]
                entry[figure + "AgainstMin"] = min(own) if own else None
                entry[figure + "AgainstMax"] = max(own) if own else None
        summary[case] = entry
    return summary


def print_quit_summary(summary, rounds):
    print("\n%d rounds; from SIGTERM to exit with %d colours (13.7 MB) of settings, median (lowest-highest)"
          % (rounds, QUIT_COLOURS))
    print("%-14s %-24s %-24s %s" % ("case", "exit s", "processor s", "load"))
    for case, e in summary.items():
        print("%-14s %-24s %-24s %s" % (
            case, "%.2f (%.2f-%.2f)" % (e["exit"], e["exitMin"], e["exitMax"]),
            "%.2f (%.2f-%.2f)" % (e["cpu"], e["cpuMin"], e["cpuMax"]),
            "%.1f (%.1f-%.1f)" % (e["load"], e["loadMin"], e["loadMax"])))
    for case, e in summary.items():
        if e.get("exitAgainst") is not None:
            print("%-14s exit %.2f x the --against build's (rounds %.2f-%.2f), processor %.2f x (rounds %.2f-%.2f)"
                  % (case, e["exitAgainst"], e["exitAgainstMin"], e["exitAgainstMax"],
                     e["cpuAgainst"], e["cpuAgainstMin"], e["cpuAgainstMax"]))


def wait_window(title, timeout=10.0):
    """Polls the X server until a window of that name is mapped."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.05)
    raise RuntimeError("no window %r within %.0f s" % (title, timeout))


def run_conky(case, seconds, settle, cpus=None, conky="conky"):
    home = Home()
    config = os.path.join(home.path, "conky.conf")
    with open(config, "w") as f:
        f.write(conky_config(case, default_interface(), UPDATE_INTERVAL))
    set_accessibility(False)
    errors = open(os.path.join(home.path, "conky.err"), "w+")
    process = subprocess.Popen(pinned([conky, "-c", config], cpus), env=home.env,
                               stdout=subprocess.DEVNULL, stderr=errors)
    try:
        if case == "conky":
            wait_window(CONKY_TITLE)
        time.sleep(settle)
        if process.poll() is not None:
            errors.seek(0)
            raise RuntimeError("conky ended with status %d: %s" % (process.returncode, errors.read()))
        return measure(process.pid, seconds)
    finally:
        process.terminate()
        process.wait()
        errors.close()
        home.remove()


def click_times(program, clicks):
    """Milliseconds from a click on the status item to the panel's window shown."""
    home = Home()
    set_accessibility(False)
    app = LoggedProcess([program], home.env)
    times = []
    try:
        app.wait_line("status items show first readings")
        cx, cy = strip_centre(app.process.pid)
        for _ in range(clicks):
            clicked = time.monotonic()
            x("mousemove", str(cx), str(cy), "click", "1")
            shown = app.wait_line("panel shown", after=clicked)
            times.append((shown - clicked) * 1000)
            closing = time.monotonic()
            x("click", "1")
            app.wait_line("panel hidden", after=closing)
            time.sleep(0.3)  # a user's next click comes a moment later
    finally:
        app.stop()
        home.remove()
    return times


def render_time(program):
    out = tempfile.mkdtemp(prefix="rezavodi-render.")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    begun = time.monotonic()
    done = subprocess.run([program, "--render", "--out", out], env=env, capture_output=True, text=True)
    elapsed = time.monotonic() - begun
    files = len([n for n in os.listdir(out) if n.endswith(".png")])
    shutil.rmtree(out, ignore_errors=True)
    if done.returncode != 0:
        raise RuntimeError("--render failed: " + done.stderr)
    return elapsed, files


def child_cost(argv, runs):
    """Median wall seconds, median processor seconds and the largest peak memory (MB) of runs.

    The peak memory comes from GNU time: a child of this Python process would
    report Python's own peak, which it keeps across the exec."""
    walls, cpus, peaks = [], [], []
    for _ in range(runs):
        begun = time.monotonic()
        process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        walls.append(time.monotonic() - begun)
        cpus.append(usage.ru_utime + usage.ru_stime)
        if process.returncode != 0:
            raise RuntimeError("%s ended with status %d" % (argv, process.returncode))
        with tempfile.NamedTemporaryFile("r") as report:
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *argv],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            peaks.append(int(report.read().split()[-1]) / 1024)
    return statistics.median(walls), statistics.median(cpus), max(peaks)


def headless(program, baseline, report):
    help_cost = child_cost([program, "--help"], 50)
    base_cost = child_cost([baseline], 50)
    probe_cost = child_cost([program, "--probe", "--repeat", "1"], 10)
    report["help"] = dict(zip(("wall", "cpu", "peakMB"), help_cost))
    report["baseline"] = dict(zip(("wall", "cpu", "peakMB"), base_cost))
    report["probe"] = dict(zip(("wall", "cpu", "peakMB"), probe_cost))
    print("--help: %.1f ms wall, %.1f ms processor, %.1f MB (baseline %.1f ms, %.1f ms, %.1f MB: %.2f x)"
          % (help_cost[0] * 1000, help_cost[1] * 1000, help_cost[2],
             base_cost[0] * 1000, base_cost[1] * 1000, base_cost[2], help_cost[0] / base_cost[0]))
    print("--probe --repeat 1: %.1f ms wall, %.1f ms processor, peak %.1f MB"
          % (probe_cost[0] * 1000, probe_cost[1] * 1000, probe_cost[2]))


def spread(values):
    """(median, lowest, highest)."""
    return statistics.median(values), min(values), max(values)


def summarise(results, peer=PEER):
    """Each case's medians, spreads and ratios to the peer. results maps a case
    to its rounds' figures (dicts with "cpu" and "peakMB"), in round order; a
    round's ratio is against the peer's figure of the same round."""
    base = results[peer]
    summary = {}
    for case, rounds in results.items():
        cpu = spread([r["cpu"] for r in rounds])
        peak = spread([r["peakMB"] for r in rounds])
        entry = {"cpu": cpu[0], "cpuMin": cpu[1], "cpuMax": cpu[2],
                 "peakMB": peak[2], "peakMBMin": peak[1], "peakMBMedian": peak[0]}
        base_cpu = statistics.median(r["cpu"] for r in base)
        base_peak = statistics.median(r["peakMB"] for r in base)
        entry["cpuRatio"] = cpu[0] / base_cpu if base_cpu else None
        entry["peakRatio"] = peak[2] / base_peak if base_peak else None
        ratios = [r["cpu"] / b["cpu"] for r, b in zip(rounds, base) if b["cpu"]]
        entry["cpuRatioMin"] = min(ratios) if ratios else None
        entry["cpuRatioMax"] = max(ratios) if ratios else None
        # This build against the --against build, case by case: the ratio of the
        # medians and the range of the rounds' ratios (each round against itself).
        other = results.get(case + AGAINST)
        if other:
            other_cpu = statistics.median(r["cpu"] for r in other)
            entry["againstRatio"] = cpu[0] / other_cpu if other_cpu else None
            own = [r["cpu"] / b["cpu"] for r, b in zip(rounds, other) if b["cpu"]]
            entry["againstRatioMin"] = min(own) if own else None
            entry["againstRatioMax"] = max(own) if own else None
        summary[case] = entry
    return summary


# The goals the running application is held to, as ratios to the drawing conky.
CPU_GOALS = {"default": 0.1, "panel": 0.5, "widget": 0.5}
PEAK_GOAL_MB = 30


def goal_line(case, entry):
    base = case.replace(A11Y, "").replace(AGAINST, "")
    if base not in CPU_GOALS or entry["cpuRatio"] is None:
        return None
    cpu_met = entry["cpuRatio"] <= CPU_GOALS[base]
    peak_met = entry["peakMB"] <= PEAK_GOAL_MB
    return "%-14s processor %.2f x (goal <= %.1f x: %s), peak %.1f MB (goal <= %d MB: %s)" % (
        case, entry["cpuRatio"], CPU_GOALS[base], "met" if cpu_met else "not met",
        entry["peakMB"], PEAK_GOAL_MB, "met" if peak_met else "not met")


def print_summary(summary, rounds):
    second = "conky-text"
    print("\n%d rounds; processor time per wall second, median (lowest-highest of the rounds);"
          " ratios to the drawing conky (median of medians, and the rounds' range)" % rounds)
    print("%-14s %-24s %-20s %-10s %-22s %s" % ("case", "ms/s", "x conky", "x text", "peak MB", "x conky"))
    text_cpu = summary[second]["cpu"] if second in summary else None
    for case, e in summary.items():
        ms = "%.2f (%.2f-%.2f)" % (e["cpu"] * 1000, e["cpuMin"] * 1000, e["cpuMax"] * 1000)
        ratio = ("%.2f (%.2f-%.2f)" % (e["cpuRatio"], e["cpuRatioMin"], e["cpuRatioMax"])
                 if e["cpuRatio"] is not None else "-")
        text = "%.2f" % (e["cpu"] / text_cpu) if text_cpu else "-"
        peak = "%.1f (%.1f-%.1f)" % (e["peakMB"], e["peakMBMin"], e["peakMB"])
        peak_ratio = "%.2f" % e["peakRatio"] if e["peakRatio"] is not None else "-"
        print("%-14s %-24s %-20s %-10s %-22s %s" % (case, ms, ratio, text, peak, peak_ratio))
    print()
    for case, e in summary.items():
        line = goal_line(case, e)
        if line:
            print(line)
    for case, e in summary.items():
        if e.get("againstRatio") is not None:
            print("%-14s processor %.2f x the --against build's (rounds %.2f-%.2f)"
                  % (case, e["againstRatio"], e["againstRatioMin"], e["againstRatioMax"]))


def self_check():
    """The arithmetic of the summary on figures whose answers are known."""
    def rounds(*cpus, peak=10.0):
        return [{"cpu": c, "peakMB": peak + i} for i, c in enumerate(cpus)]
    results = {"default": rounds(0.001, 0.004, 0.002, peak=20.0),
               "default" + AGAINST: rounds(0.002, 0.005, 0.004),
               "conky": rounds(0.010, 0.008, 0.004),
               "conky-text": rounds(0.002, 0.002, 0.002)}
    s = summarise(results)
    checks = [
        ("median of the rounds", s["default"]["cpu"], 0.002),
        ("lowest round", s["default"]["cpuMin"], 0.001),
        ("highest round", s["default"]["cpuMax"], 0.004),
        ("ratio of the medians", s["default"]["cpuRatio"], 0.002 / 0.008),
        ("lowest round ratio", s["default"]["cpuRatioMin"], 0.1),   # 0.001 / 0.010
        ("highest round ratio", s["default"]["cpuRatioMax"], 0.5),  # 0.004 / 0.008 and 0.002 / 0.004
        ("peak is the highest round", s["default"]["peakMB"], 22.0),
        ("peak ratio against the peer's median peak", s["default"]["peakRatio"], 22.0 / 11.0),
        ("the peer against itself", s["conky"]["cpuRatio"], 1.0),
        ("even number of rounds takes the middle two", spread([4, 1, 3, 2])[0], 2.5),
        ("this build against the other, ratio of the medians", s["default"]["againstRatio"], 0.002 / 0.004),
        ("lowest round against the other build", s["default"]["againstRatioMin"], 0.5),   # 0.001 / 0.002
        ("highest round against the other build", s["default"]["againstRatioMax"], 0.8),  # 0.004 / 0.005
        ("no other build, no such ratio", "againstRatio" in s["conky"], False),
        ("the other build's case is held to its case's goal",
         "goal <= 0.5 x: met" in (goal_line("panel" + AGAINST, {"cpuRatio": 0.4, "peakMB": 20.0}) or ""), True),
    ]
    config = conky_config("conky", "eth0", 2, cores=5)
    checks += [
        ("a window of its own", "own_window = true" in config, True),
        ("double buffered Xft text", "double_buffer = true" in config and "use_xft = true" in config, True),
        ("every core, the last included", "${cpu cpu5}%" in config and "${cpu cpu6}" not in config, True),
        ("the interface's rates", "${downspeed eth0}" in config, True),
        ("the printing one draws nothing", "out_to_x = false" in conky_config("conky-text", "eth0", 2, 5), True),
    ]
    quit = summarise_quit({QUIT: [{"exit": 2.0, "cpu": 1.0, "load": 1.0}, {"exit": 6.0, "cpu": 3.0, "load": 3.0},
                                  {"exit": 4.0, "cpu": 2.0, "load": 2.0}],
                           QUIT + AGAINST: [{"exit": 4.0, "cpu": 1.0, "load": 1.0}, {"exit": 6.0, "cpu": 6.0, "load": 3.0},
                                            {"exit": 16.0, "cpu": 4.0, "load": 2.0}]})
    checks += [
        ("quit: median time to exit", quit[QUIT]["exit"], 4.0),
        ("quit: lowest and highest", (quit[QUIT]["exitMin"], quit[QUIT]["exitMax"]), (2.0, 6.0)),
        ("quit: against the other build, ratio of the medians", quit[QUIT]["exitAgainst"], 4.0 / 6.0),
        ("quit: rounds' ratios, lowest", quit[QUIT]["exitAgainstMin"], 0.25),  # 4 / 16
        ("quit: rounds' ratios, highest", quit[QUIT]["exitAgainstMax"], 1.0),  # 6 / 6
        ("quit: processor against the other build", quit[QUIT]["cpuAgainst"], 2.0 / 4.0),
        ("quit: the other build has no such ratio", "exitAgainst" in quit[QUIT + AGAINST], False),
        ("quit: the document's colours", len(json.loads(colours_document(3))["theme"]["metrics"]), 3),
        ("quit: the document is 13.7 MB", round(len(colours_document()) / 1e6, 1), 13.7),
    ]
    failed = [(what, got, want) for what, got, want in checks
              if (abs(got - want) > 1e-12 if isinstance(want, float) else got != want)]
    for what, got, want in failed:
        print("self-check: %s: got %r, want %r" % (what, got, want))
    print("self-check: %d passed, %d failed" % (len(checks) - len(failed), len(failed)))
    return not failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program")
    parser.add_argument("--baseline", help="the core-only program; without it the headless commands are not measured")
    parser.add_argument("--headless-only", action="store_true")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--settle", type=float, default=2 * UPDATE_INTERVAL,
                        help="seconds from a case's start (its first readings) to its measurement")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--clicks", type=int, default=10)
    parser.add_argument("--cases", default="default,panel,widget",
                        help="the Rezavodi cases to run, comma-separated (both conkys run with any but quit)")
    parser.add_argument("--accessibility", action="store_true",
                        help="each round also runs the cases with a screen reader's accessibility bus")
    parser.add_argument("--against", help="another build of the program: each chosen case also runs with it,"
                        " in the same rounds, as CASE@against")
    parser.add_argument("--processes", type=int,
                        help="start idle processes until the machine has this many, for the whole run")
    parser.add_argument("--busy", type=int, help="keep this many processes spinning for the whole run"
                        " (on the --cpus when given)")
    parser.add_argument("--cpus", help="pin the measured processes to these processors (taskset -c)")
    parser.add_argument("--conky", default="conky", help="the conky program, one that can draw its own window")
    parser.add_argument("--json")
    parser.add_argument("--self-check", action="store_true", help="check the summary's arithmetic and end")
    args = parser.parse_args()
    # Stopped from outside, it still ends what it started (the finally clauses).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    if args.self_check:
        sys.exit(0 if self_check() else 1)
    if not args.program:
        parser.error("--program is required")
    chosen = [case for case in args.cases.split(",") if case in REZAVODI_CASES + (QUIT,)]
    steady = [case for case in chosen if case != QUIT]
    if steady and not shutil.which(args.conky):
        sys.exit("conky is missing (scripts/bootstrap.sh installs conky-std)")
    version = subprocess.run([args.conky, "--version"], capture_output=True, text=True).stdout if steady else ""
    if steady and "Own window" not in version:
        sys.exit("%s cannot draw a window of its own (conky-cli?); scripts/bootstrap.sh installs conky-std"
                 % args.conky)

    report = {"cpus": args.cpus, "seconds": args.seconds, "settle": args.settle}
    if args.baseline:
        headless(args.program, args.baseline, report)
    if args.headless_only:
        if args.json:
            with open(args.json, "w") as f:
                json.dump(report, f, indent=2)
        return

    if not chosen:
        sys.exit("--cases names none of " + ", ".join(REZAVODI_CASES + (QUIT,)))
    cases = (chosen + ([case + AGAINST for case in chosen] if args.against else []) +
             (list(PEERS) if steady else []) + ([case + A11Y for case in steady] if args.accessibility else []))
    idle = hold_processes(args.processes) if args.processes else []
    idle += keep_busy(args.busy, args.cpus) if args.busy else []
    try:
        measure_cases(args, cases, report)
    finally:
        for process in idle:
            process.kill()
            process.wait()


def hold_processes(count):
    """Idle processes of our own, until the machine has count of them."""
    idle = []
    while process_count() < count:
        idle.append(subprocess.Popen(["sleep", "infinity"]))
    print("holding %d processes (%d of them idle ones of this bench)" % (process_count(), len(idle)), flush=True)
    return idle


def keep_busy(count, cpus):
    """Processes of our own that spin, on the given processors when there are any."""
    busy = [subprocess.Popen(pinned(["yes"], cpus), stdout=subprocess.DEVNULL) for _ in range(count)]
    print("keeping %d processes busy%s" % (count, " on processors " + cpus if cpus else ""), flush=True)
    return busy


def measure_cases(args, cases, report):
    results = {case: [] for case in cases}
    startup = []
    document = colours_document() if QUIT in cases else None
    for round_number in range(args.rounds):
        for case in cases:  # interleaved, so a slow minute of the machine touches every case
            if case.replace(AGAINST, "") == QUIT:
                figures = run_quit(args.against if case.endswith(AGAINST) else args.program, document, args.cpus)
                results[case].append(figures)
                print("round %d %-14s exit %.2f s, processor %.2f s  load %.2f, %d processes"
                      % (round_number + 1, case, figures["exit"], figures["cpu"], figures["load"],
                         figures["processes"]), flush=True)
                continue
            if case in PEERS:
                figures = run_conky(case, args.seconds, args.settle, args.cpus, args.conky)
            else:
                against = case.endswith(AGAINST)
                figures = run_rezavodi(args.against if against else args.program,
                                       case.replace(A11Y, "").replace(AGAINST, ""), args.seconds, args.settle,
                                       [] if against else startup, args.cpus, accessible=case.endswith(A11Y))
            results[case].append(figures)
            events = (", %.1f events/s heard" % figures["eventsPerSecond"]) if "eventsPerSecond" in figures else ""
            print("round %d %-14s %.3f ms/s (ticks %.3f)  peak %.1f MB  load %.2f, %d processes%s"
                  % (round_number + 1, case, figures["cpu"] * 1000, figures["ticks"] * 1000,
                     figures["peakMB"], figures["load"], figures["processes"], events), flush=True)

    quits = {case: results.pop(case) for case in list(results) if case.replace(AGAINST, "") == QUIT}
    if quits:
        report["quit"] = summarise_quit(quits)
        for case, rounds in quits.items():
            report["quit"][case]["runs"] = rounds
        print_quit_summary(report["quit"], args.rounds)
    if not results:
        if args.json:
            with open(args.json, "w") as f:
                json.dump(report, f, indent=2)
        return

    clicks = click_times(args.program, args.clicks) if args.clicks else []
    rendered, files = render_time(args.program)

    summary = summarise(results)
    for case in results:
        summary[case]["runs"] = results[case]
    report["cases"] = summary
    print_summary(summary, args.rounds)
    report["stripShownSeconds"] = statistics.median(s for s, _ in startup)
    report["firstReadingsAfterShownSeconds"] = statistics.median(f for _, f in startup)
    report["clickToPanelMs"] = statistics.median(clicks) if clicks else None
    report["clickToPanelMsAll"] = clicks
    report["renderSeconds"] = rendered
    report["renderFiles"] = files
    print("\nstart to strip shown: median %.3f s; first readings %.3f s after that (%d starts)"
          % (report["stripShownSeconds"], report["firstReadingsAfterShownSeconds"], len(startup)))
    if clicks:
        print("click to panel shown: median %.1f ms over %d clicks (%s)"
              % (report["clickToPanelMs"], len(clicks), ", ".join("%.1f" % c for c in clicks)))
    print("--render: %d files in %.2f s" % (files, rendered))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=2)


if __name__ == "__main__":
    main()
