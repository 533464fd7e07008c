#!/usr/bin/python3
"""What the running application costs, side by side with conky.

Runs inside the desktop session (scripts/desktop-session.sh) and measures, per
second of wall time, the processor time (the run time of its threads, from
/proc/PID/task/*/schedstat, to the nanosecond) and the peak resident memory of:
  default   Rezavodi with default settings, the panel closed
  panel     the same with the panel open
  widget    the same with the desktop widget shown
  conky     conky (text output) with CPU, memory, network, disk and the five
            busiest processes, at Rezavodi's update interval
each --rounds times, interleaved. Also: the time from start to the strip on
screen and to its first readings, the time from a click on the status item to
the panel shown (--clicks clicks), and the time of `Rezavodi --render` for all
its files. Times of window events come from the program's window log, each
line stamped as it arrives.

And the headless commands: the start of `Rezavodi --help` against a plain
program linked only with the core library (--baseline), and the peak memory
of `Rezavodi --probe --repeat 1`.

Usage: application_cost.py --program PATH --baseline PATH [--seconds 60]
       [--rounds 3] [--clicks 10] [--cases default,panel,widget] [--headless-only]
       [--json FILE]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TICKS = os.sysconf("SC_CLK_TCK")
UPDATE_INTERVAL = 2  # seconds: Rezavodi's default sampling interval

CONKY_CONFIG = """
conky.config = {
    out_to_console = true, out_to_x = false, background = false,
    update_interval = %d, total_run_times = 0, top_cpu_separate = false,
    cpu_avg_samples = 1, net_avg_samples = 1, no_buffers = true,
};
conky.text = [[
CPU ${cpu cpu0}%% RAM ${mem}/${memmax} ${memperc}%%
NET ${downspeed %s} ${upspeed %s}
DISK ${diskio_read} ${diskio_write} ${fs_used /}/${fs_size /}
${top name 1} ${top cpu 1} ${top mem 1}
${top name 2} ${top cpu 2} ${top mem 2}
${top name 3} ${top cpu 3} ${top mem 3}
${top name 4} ${top cpu 4} ${top mem 4}
${top name 5} ${top cpu 5} ${top mem 5}
]];
"""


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
        # A user without a screen reader: no accessibility bridge.
        self.env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.env["CORVANE_WINDOW_LOG"] = "1"
        if settings is not None:
            folder = os.path.join(self.path, "config", "Rezavodi")
            os.makedirs(folder)
            with open(os.path.join(folder, "settings.json"), "w") as f:
                json.dump(settings, f)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def measure(pid, seconds):
    """Processor seconds per wall second over the window, and the peak memory at its end."""
    (run0, ticks0), wall0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    (run1, ticks1), wall1 = cpu_seconds(pid), time.monotonic()
    # The clock-tick figures count in hundredths of a second, too coarse for a
    # process that sleeps nearly all the time; the run time is exact but loses a
    # thread that ended inside the window, which the tick figures still hold.
    cpu = run1 - run0
    if ticks1 - ticks0 > cpu + 2 / TICKS:
        cpu = ticks1 - ticks0
    return cpu / (wall1 - wall0), peak_rss_mb(pid)


def run_rezavodi(program, case, seconds, startup):
    settings = {"overlay": {"isEnabled": True}} if case == "widget" else None
    home = Home(settings)
    app = LoggedProcess([program], home.env)
    try:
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
        time.sleep(2 * UPDATE_INTERVAL)
        return measure(app.process.pid, seconds)
    finally:
        app.stop()
        home.remove()


def run_conky(seconds):
    home = Home()
    config = os.path.join(home.path, "conky.conf")
    interface = default_interface()
    with open(config, "w") as f:
        f.write(CONKY_CONFIG % (UPDATE_INTERVAL, interface, interface))
    process = subprocess.Popen(["conky", "-c", config], env=home.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2 * UPDATE_INTERVAL)
        if process.poll() is not None:
            raise RuntimeError("conky ended with status %d" % process.returncode)
        return measure(process.pid, seconds)
    finally:
        process.terminate()
        process.wait()
        home.remove()


def click_times(program, clicks):
    """Milliseconds from a click on the status item to the panel's window shown."""
    home = Home()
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--headless-only", action="store_true")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--clicks", type=int, default=10)
    parser.add_argument("--cases", default="default,panel,widget",
                        help="the Rezavodi cases to run, comma-separated (conky always runs)")
    parser.add_argument("--json")
    args = parser.parse_args()
    if not shutil.which("conky"):
        sys.exit("conky is missing (scripts/bootstrap.sh installs conky-cli)")

    report = {}
    headless(args.program, args.baseline, report)
    if args.headless_only:
        if args.json:
            with open(args.json, "w") as f:
                json.dump(report, f, indent=2)
        return

    cases = [case for case in args.cases.split(",") if case in ("default", "panel", "widget")] + ["conky"]
    if len(cases) == 1:
        sys.exit("--cases names none of default, panel, widget")
    results = {case: [] for case in cases}
    startup = []
    for round_number in range(args.rounds):
        for case in cases:  # interleaved, so a slow minute of the machine touches every case
            if case == "conky":
                figures = run_conky(args.seconds)
            else:
                figures = run_rezavodi(args.program, case, args.seconds, startup)
            results[case].append(figures)
            print("round %d %-8s cpu %.5f s/s  peak %.1f MB" % (round_number + 1, case, *figures), flush=True)

    clicks = click_times(args.program, args.clicks)
    rendered, files = render_time(args.program)

    conky_cpu = statistics.median(c for c, _ in results["conky"])
    conky_rss = statistics.median(r for _, r in results["conky"])
    report["cases"] = {}
    print("\ncase      cpu s/s (median)  × conky   peak MB (max)  × conky")
    for case in cases:
        cpu = statistics.median(c for c, _ in results[case])
        rss = max(r for _, r in results[case])
        report["cases"][case] = {"cpu": cpu, "cpuRatio": cpu / conky_cpu if conky_cpu else None,
                                 "peakMB": rss, "rssRatio": rss / conky_rss if conky_rss else None,
                                 "runs": results[case]}
        print("%-8s  %.5f           %6.2f    %6.1f         %5.2f"
              % (case, cpu, cpu / conky_cpu if conky_cpu else float("nan"), rss, rss / conky_rss))
    report["stripShownSeconds"] = statistics.median(s for s, _ in startup)
    report["firstReadingsAfterShownSeconds"] = statistics.median(f for _, f in startup)
    report["clickToPanelMs"] = statistics.median(clicks)
    report["clickToPanelMsAll"] = clicks
    report["renderSeconds"] = rendered
    report["renderFiles"] = files
    print("\nstart to strip shown: median %.3f s; first readings %.3f s after that (%d starts)"
          % (report["stripShownSeconds"], report["firstReadingsAfterShownSeconds"], len(startup)))
    print("click to panel shown: median %.1f ms over %d clicks (%s)"
          % (report["clickToPanelMs"], len(clicks), ", ".join("%.1f" % c for c in clicks)))
    print("--render: %d files in %.2f s" % (files, rendered))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=2)


if __name__ == "__main__":
    main()
