"""The accessibility bus of a desktop session, for reading a program the way
a screen reader does: a private D-Bus session bus (dbus-launch) with the
AT-SPI bus launcher on it (Debian: dbus-x11, at-spi2-core), and the tree of
one program read through atspi_tree.py (python3-pyatspi).

A program started with environment() shows up on that bus; tree(pid) gives
its top-level objects as nodes {"role", "name", "states", "text",
"labelled_by", "children"}.
"""

import json
import os
import re
import signal
import subprocess

import xdriver as x
from xdriver import Failure

TREE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           "atspi_tree.py")


class Bus:
    def __init__(self):
        self.address = None
        self.daemon_pid = None
        self.launcher = None

    def start(self):
        out = x.run("dbus-launch", "--sh-syntax")
        address = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']*)'", out)
        pid = re.search(r"DBUS_SESSION_BUS_PID=(\d+)", out)
        if address is None or pid is None:
            raise Failure(f"dbus-launch gave no bus: {out!r}")
        self.address = address.group(1)
        self.daemon_pid = int(pid.group(1))
        self.launcher = subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            env=self.environment(), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)

    def stop(self):
        if self.launcher is not None and self.launcher.poll() is None:
            self.launcher.terminate()
            self.launcher.wait(timeout=10)
        if self.daemon_pid is not None:
            try:
                os.kill(self.daemon_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass

    def environment(self, base=None):
        """The environment of a program on this bus that always offers its
        accessibility tree (Qt does so only for a screen reader otherwise)."""
        env = dict(os.environ if base is None else base)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        return env

    def tree(self, pid):
        """The program's top-level objects, or None while it is not on the
        bus yet."""
        code, out, _ = x.finish(["/usr/bin/python3", TREE_SCRIPT, str(pid)],
                                "the accessibility tree to be read", env=self.environment())
        return json.loads(out) if code == 0 else None


def walk(nodes, depth=0):
    """Every node with its depth, parents before children."""
    for node in nodes:
        yield node, depth
        yield from walk(node["children"], depth + 1)


def focused(nodes):
    """The nodes in state focused that are on the screen, as a screen reader
    tells the focus: each showing, under objects that all show. Qt 6.8 also
    marks the current item of a combo box's closed list focused (and
    showing); the list itself is not showing."""
    found = []
    for node in nodes:
        if "showing" in node["states"]:
            if "focused" in node["states"]:
                found.append(node)
            found += focused(node["children"])
    return found


def find(nodes, role, name=None):
    """The nodes of a role (and a name), in tree order."""
    return [n for n, _ in walk(nodes)
            if n["role"] == role and (name is None or n["name"] == name)]


def outline(nodes):
    """The tree as indented lines "role 'name' [states] text=...", for a
    failure message."""
    lines = []
    for node, depth in walk(nodes):
        line = "  " * depth + f"{node['role']} {node['name']!r}"
        marks = [s for s in node["states"] if s in ("modal", "focused")]
        if marks:
            line += " [" + ",".join(marks) + "]"
        if node["text"]:
            line += f" text={node['text']!r}"
        lines.append(line)
    return "\n".join(lines)
