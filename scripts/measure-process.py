#!/usr/bin/env python3
"""Whole-process figures of the windowed game beside a bare SDL program: launch to the
first drawn frame, CPU while left alone, resident memory. Both sides run in turn, paired
and interleaved, on the same display. Prints JSON."""
import json, os, select, statistics, subprocess, sys, tempfile, time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def launch(cmd, env):
    """Starts a program and waits for its 'first frame drawn' line; returns (process, seconds)."""
    begin = time.monotonic()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    buf = b""
    deadline = begin + 30
    while b"first frame drawn" not in buf:
        left = deadline - time.monotonic()
        if left <= 0 or p.poll() is not None:
            p.kill()
            raise RuntimeError(f"{cmd[0]} showed no frame: {buf.decode(errors='replace')[-400:]}")
        ready, _, _ = select.select([p.stderr], [], [], left)
        if ready:
            chunk = os.read(p.stderr.fileno(), 4096)
            if not chunk:
                continue
            buf += chunk
    seconds = time.monotonic() - begin
    # Keep reading so the program never blocks on a full pipe.
    subprocess.Popen(["cat"], stdin=p.stderr, stdout=subprocess.DEVNULL)
    return p, seconds


def idle_cpu(p, settle, span):
    time.sleep(settle)
    c0, t0 = cpu_seconds(p.pid), time.monotonic()
    time.sleep(span)
    return (cpu_seconds(p.pid) - c0) / (time.monotonic() - t0)


def stop(p):
    p.terminate()
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def key(display, name):
    # windowfocus, not windowactivate: a bare X server has no window manager.
    subprocess.run(["xdotool", "search", "--sync", "--name", "Pocket Arena", "windowfocus", "--sync", "key", name], env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=10)


def whole_fight(game, arena, env):
    """A whole fight run by `pocket-arena run`, start-up included: game seconds per real second."""
    block = 10  # frames between looks at the scene
    lines = ["pref set trophy 0", "pref set coin 50", f"load {arena}"]
    for _ in range(int(180 / 0.02 / block)):
        lines += [f"frames {block}", "scene", f"stop-if scene != {arena}"]
    script = ("\n".join(lines) + "\n").encode()
    begin = time.monotonic()
    out = subprocess.run([game, "run", "-", "--seed", "7"], input=script, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout.decode()
    wall = time.monotonic() - begin
    played = out.count(f"scene = {arena}") * block * 0.02
    return played / wall, played


def fights(game, rounds):
    """Each arena's whole fight, rounds times, the arenas taken in turn in every round so
    that a slow minute of the machine falls on all of them alike: the median, the range
    and each run's figure per arena."""
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    runs = {n: [] for n in range(1, 9)}
    played = {}
    for _ in range(rounds):
        for n in runs:
            speed, played[n] = whole_fight(game, f"arena{n}", env)
            runs[n].append(speed)
    return {f"arena{n}": {"times_real_time": statistics.median(v), "least": min(v), "most": max(v), "runs": v,
                          "fight_seconds": played[n]} for n, v in runs.items()}


def main():
    if sys.argv[1] == "fights":
        print(json.dumps(fights(sys.argv[2], int(os.environ.get("FIGHT_ROUNDS", "9")))))
        return
    game, bare, display = sys.argv[1], sys.argv[2], sys.argv[3]
    rounds = int(os.environ.get("ROUNDS", "5"))
    span = float(os.environ.get("IDLE_SECONDS", "4"))
    profile_dir = tempfile.mkdtemp(prefix="pocket-bench-")
    profile = os.path.join(profile_dir, "profile.db")
    env = dict(os.environ, DISPLAY=display, POCKET_ARENA_REPORT_FRAMES="1")
    env.pop("SDL_VIDEODRIVER", None)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    # The first start plays the opening film; a finished fight opens on the menu.
    subprocess.run([game, "run", "-", "--profile", profile], input=b"pref set trophy 0\npref set coin 50\nquit\n",
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    r = {k: [] for k in ("game_launch", "bare_launch", "menu_cpu", "paused_cpu", "bare_once_cpu",
                         "bare_every_cpu", "arena_rss", "menu_rss", "bare_rss")}
    for i in range(rounds):
        p, s = launch([bare, "once"], env)
        r["bare_launch"].append(s)
        if i == 0:
            r["bare_once_cpu"].append(idle_cpu(p, 1, span))
            r["bare_rss"].append(rss_mb(p.pid))
        stop(p)
        p, s = launch([game, "--profile", profile, "--offline"], env)
        r["game_launch"].append(s)
        if i == 0:
            r["menu_cpu"].append(idle_cpu(p, 2, span))
            r["menu_rss"].append(rss_mb(p.pid))
        stop(p)
    p, _ = launch([bare, "every"], env)
    r["bare_every_cpu"].append(idle_cpu(p, 1, span))
    stop(p)
    for arena in (os.environ.get("BUSIEST", "arena3"),):
        p, _ = launch([game, "--profile", profile, "--offline", "--scene", arena], env)
        time.sleep(3)
        r["arena_rss"].append(rss_mb(p.pid))
        key(display, "Escape")
        r["paused_cpu"].append(idle_cpu(p, 1.5, span))
        stop(p)
    out = {k: (statistics.median(v) if v else None) for k, v in r.items()}
    out["all"] = r
    print(json.dumps(out))


if __name__ == "__main__":
    main()
