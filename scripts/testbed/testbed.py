"""Shared plumbing of the test bed's scripts: free loopback ports, tying a server's life to its
caller's, and stopping it cleanly."""

import ctypes
import os
import signal
import socket
import subprocess
import sys
import time

PR_SET_PDEATHSIG = 1
STOP_GRACE_SECONDS = 4.0
COLLISION_GRACE_SECONDS = 1.0

_libc = ctypes.CDLL(None, use_errno=True)
_stop_requested = False


def fail(message):
    print(f"{os.path.basename(sys.argv[0])}: {message}", file=sys.stderr, flush=True)
    sys.exit(1)


def die_with_parent(sig=signal.SIGTERM):
    """Asks the kernel to signal this process when the process that started it goes away."""
    _libc.prctl(PR_SET_PDEATHSIG, int(sig), 0, 0, 0)


def watch_caller():
    """Stops this script on SIGTERM/SIGINT/SIGHUP or when its caller dies. Returns a function that
    tells whether a stop is due."""
    caller = os.getppid()

    def request_stop(_signum, _frame):
        global _stop_requested
        _stop_requested = True

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, request_stop)
    die_with_parent()
    # The caller may have gone before the death signal was armed.
    return lambda: _stop_requested or os.getppid() != caller


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _listening_inodes(port):
    wanted = f"0100007F:{port:04X}"
    inodes = set()
    with open("/proc/net/tcp") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            if fields[1] == wanted and fields[3] == "0A":
                inodes.add(fields[9])
    return inodes


def owns_listener(pid, port):
    """True when process pid listens on 127.0.0.1:port, so that an answer there is really its own
    and not another test's server that took the port first."""
    inodes = _listening_inodes(port)
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if target.startswith("socket:[") and target[8:-1] in inodes:
                return True
    except OSError:
        pass
    return False


def spawn(command, log_path, env=None, cwd=None):
    """Starts a server that receives SIGTERM if this script is killed outright."""
    log = open(log_path, "ab")
    return subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env,
                            cwd=cwd, preexec_fn=die_with_parent)


def stop(process):
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(STOP_GRACE_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def wait_for_listener(process, port, answers, timeout=10.0):
    """Waits until process listens on 127.0.0.1:port and answers() holds. False when it exits,
    the time runs out, or another process holds the port (a collision: pick another)."""
    started = time.monotonic()
    while time.monotonic() - started < timeout:
        if process.poll() is not None:
            return False
        if owns_listener(process.pid, port):
            if answers():
                return True
        elif _listening_inodes(port) and time.monotonic() - started > COLLISION_GRACE_SECONDS:
            return False
        time.sleep(0.02)
    return False


def log_tail(log_path, lines=20):
    try:
        with open(log_path, errors="replace") as log:
            return "".join(log.readlines()[-lines:])
    except OSError:
        return ""


def announce(values, port, port_file=None):
    """Tells the caller the server is ready: key=value lines, then "ready"."""
    if port_file:
        with open(port_file, "w") as written:
            written.write(f"{port}\n")
    for key, value in values.items():
        print(f"{key}={value}")
    print("ready", flush=True)


def serve_until_stopped(process, stop_due, name):
    """Keeps the server running until a stop is due, then stops it. Exits non-zero when the
    server ended by itself."""
    while not stop_due():
        if process.poll() is not None:
            fail(f"{name} exited by itself with status {process.returncode}")
        time.sleep(0.1)
    stop(process)
    sys.exit(0)
