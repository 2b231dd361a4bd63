#!/usr/bin/python3
# System calls of the built door in a game, counted by strace: the door runs
# on a unix socket handed over as DOOR32.SYS describes (comm type 2), the
# caller reaches a game, then sits idle, then types digits and takes each back
# with a backspace. Prints wake-ups a second while idle and system calls per
# key (the door's main thread, strace -f -tt, split by the moments of the run).
#
#   bench/door_syscalls.py [build-dir]
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

IDLE_SECONDS = 6
KEYS = 40  # digits and backspaces, half each
KEY_GAP = 0.3

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
program = os.path.join(build, "bin", "morvante")
if not shutil.which("strace"):
    sys.exit("strace is not installed")

work = tempfile.mkdtemp(prefix="morvante-syscalls-")
for name in os.listdir(os.path.join(root, "screens")):
    path = os.path.join(root, "screens", name)
    if os.path.isfile(path):
        shutil.copy(path, work)
with open(os.path.join(work, "MORVANTE.CFG"), "w") as f:
    f.write("SystemName Bench BBS\r\nInactivityTimeout 0\r\n")
with open(os.path.join(work, "door32.sys"), "w") as f:
    f.write("2\r\n5\r\n38400\r\nBench BBS\r\n7\r\nBench Caller\r\nBench\r\n50\r\n45\r\n1\r\n1\r\n")

caller, door_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
os.dup2(door_end.fileno(), 5, inheritable=True)
trace = os.path.join(work, "trace.txt")
child = subprocess.Popen(
    ["strace", "-f", "-tt", "-o", trace, program, "-d", os.path.join(work, "door32.sys")],
    cwd=work, pass_fds=(5,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
    stderr=subprocess.DEVNULL)
os.close(5)
door_end.close()
seen = b""


def wait_for(text, seconds=15):
    global seen
    caller.settimeout(0.2)
    until = time.time() + seconds
    while text not in seen and time.time() < until:
        try:
            data = caller.recv(65536)
        except socket.timeout:
            continue
        if not data:
            break
        seen += data
    return text in seen


def drain(seconds):
    caller.settimeout(0.05)
    until = time.time() + seconds
    while time.time() < until:
        try:
            caller.recv(65536)
        except socket.timeout:
            pass


marks = {}


def mark(name):
    marks[name] = time.strftime("%H:%M:%S", time.localtime()) + ".%06d" % int(
        (time.time() % 1) * 1e6)


if not wait_for(b"Press any key"):
    sys.exit("the door did not start")
caller.send(b" ")
wait_for(b"Main Menu")
caller.send(b"A")
wait_for(b"Enter Card Number")
drain(1.5)
mark("idle_from")
drain(IDLE_SECONDS)
mark("idle_until")
mark("keys_from")
for i in range(KEYS):
    caller.send(b"0" if i % 2 == 0 else b"\b")
    drain(KEY_GAP)
mark("keys_until")
caller.send(b"Q")
drain(0.5)
caller.send(b"N")
drain(0.5)
caller.send(b"Q")
child.wait(timeout=20)
caller.close()


def seconds_of(stamp):
    h, m, s = stamp.split(":")
    return int(h) * 3600 + int(m) * 60 + float(s)


calls = []  # (time, name, result)
line_re = re.compile(r"^(\d+)\s+(\d+:\d+:\d+\.\d+)\s+(\w+)\(.*\)\s+=\s+(-?\d+|\?)")
with open(trace) as f:
    for text in f:
        m = line_re.match(text)
        if m:
            calls.append((seconds_of(m.group(2)), m.group(3), m.group(4), int(m.group(1))))
door_pid = next(pid for (_, name, _, pid) in calls if name == "execve")


def window(start, end):
    a, b = seconds_of(marks[start]), seconds_of(marks[end])
    return [c for c in calls if a <= c[0] < b and c[3] == door_pid], b - a


idle, idle_s = window("idle_from", "idle_until")
wakes = sum(1 for c in idle if c[1] in ("poll", "ppoll", "epoll_wait", "select", "pselect6"))
print("idle in a game, %.1f s: %d system calls, %.2f wake-ups a second (%s)" % (
    idle_s, len(idle), wakes / idle_s,
    ", ".join("%s %d" % (n, sum(1 for c in idle if c[1] == n))
              for n in sorted(set(c[1] for c in idle)))))
typing, typing_s = window("keys_from", "keys_until")
# The timer's own calls go on while the caller types: take them out at the idle rate.
timer_calls = len(idle) / idle_s * typing_s
print("typing %d keys in %.1f s: %d system calls, %.2f per key after %.0f for the timer (%s)" % (
    KEYS, typing_s, len(typing), (len(typing) - timer_calls) / KEYS, timer_calls,
    ", ".join("%s %d" % (n, sum(1 for c in typing if c[1] == n))
              for n in sorted(set(c[1] for c in typing)))))
shutil.rmtree(work)
