#!/usr/bin/python3
"""Every field of the two windows has a name a screen reader can say, read through AT-SPI.

Starts the real print window or the real main window on a private X server (Xvfb) inside a
private D-Bus session, where the accessibility bus is started as a desktop would start it, then
walks each window's tree as Orca would and checks every editable text, spin box, combo box,
check box and radio button for a non-empty accessible name, and the names of a few key fields.

Usage: accessible_names.py print|main PROGRAM
Exits 77 (skipped) with one line only when the machine lacks Xvfb, D-Bus or AT-SPI.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
INSIDE_SESSION = "TESSORIN_ACCESSIBLE_NAMES_SESSION"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# What a teacher hears for the key fields: of each window's fields of one role, in the order of
# the tree, these must be named so, side by side and in this order.
KEY_NAMES = {
    "print": ("spin button", ["练习从第几页", "练习到第几页"]),
    "main": ("text", ["班级", "姓名", "题目", "答案"]),
}


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def missing_tools():
    for tool in ("Xvfb", "dbus-run-session", "dbus-daemon"):
        if shutil.which(tool) is None:
            return f"{tool} is not installed (apt-get install xvfb dbus-daemon)"
    if not os.access(BUS_LAUNCHER, os.X_OK):
        return f"{BUS_LAUNCHER} is not installed (apt-get install at-spi2-core)"
    try:
        import gi

        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        return "the AT-SPI bindings are not installed (apt-get install python3-pyatspi)"
    return None


def start_xvfb(folder):
    """A private X server on the first free display; returns the process and its DISPLAY."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
         "-auth", os.path.join(folder, "no-auth")],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as answer:
        number = answer.readline().strip()
    if not number:
        server.kill()
        server.wait()
        skip("Xvfb could not start a display")
    return server, f":{number}"


def app_environment(folder, display):
    """A desktop session of its own: nothing read from or written to the real home."""
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_ACCESSIBILITY", "QT_SCALE_FACTOR"):
        env.pop(name, None)
    home = os.path.join(folder, "home")
    runtime = os.path.join(folder, "runtime")
    for path in (home, runtime):
        os.makedirs(path, mode=0o700, exist_ok=True)
    env.update({
        "DISPLAY": display,
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_RUNTIME_DIR": runtime,
        "CUPS_SERVER": os.path.join(folder, "no-cups.sock"),  # no scheduler: no printers
        "LANG": "zh_CN.UTF-8",
    })
    return env


def walk(node):
    yield node
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from walk(child)


def find_application(atspi, pid, deadline):
    """The application `pid` registered on the accessibility bus, once its window is shown."""
    while time.monotonic() < deadline:
        desktop = atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            try:
                if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                    return app
            except Exception:  # an application leaving the bus meanwhile
                continue
        time.sleep(0.1)
    return None


class Field:
    """A field as a screen reader meets it: its role, its name and what else it says."""

    def __init__(self, atspi, node):
        self.role = node.get_role_name()
        self.name = node.get_name() or ""
        self.description = node.get_description() or ""
        # Qt names a combo box on Linux by the item chosen; a screen reader then says what it
        # is from the caption it is labelled by.
        self.items = [item.get_name() or "" for item in walk(node)
                      if item.get_role() == atspi.Role.LIST_ITEM]
        self.labels = []
        for relation in node.get_relation_set():
            if relation.get_relation_type() == atspi.RelationType.LABELLED_BY:
                self.labels += [relation.get_target(index).get_name() or ""
                                for index in range(relation.get_n_targets())]

    def said(self):
        """What tells the field apart, or nothing."""
        own = "" if self.name in self.items else self.name.strip()
        return own or next((label.strip() for label in self.labels if label.strip()), "")

    def __str__(self):
        hint = f", labelled by {self.labels}" if self.labels else ""
        hint += f", described as {self.description!r}" if self.description else ""
        return f"the {self.role} named {self.name!r}{hint}"


def fields_of(atspi, app):
    """Every field a teacher types in, chooses from or ticks, in the order of the tree."""
    roles = {
        atspi.Role.TEXT, atspi.Role.ENTRY, atspi.Role.PASSWORD_TEXT, atspi.Role.SPIN_BUTTON,
        atspi.Role.COMBO_BOX, atspi.Role.CHECK_BOX, atspi.Role.RADIO_BUTTON,
    }
    fields = []
    for node in walk(app):
        role = node.get_role()
        if role not in roles:
            continue
        if role in (atspi.Role.TEXT, atspi.Role.ENTRY) and \
                not node.get_state_set().contains(atspi.StateType.EDITABLE):
            continue  # text shown, not typed: a label or a read-only view
        fields.append(Field(atspi, node))
    return fields


def problems_of(which, fields):
    problems = []
    if not fields:
        problems.append("no fields in the accessibility tree")
    for field in fields:
        if not field.said():
            problems.append(f"{field} has no accessible name"
                            + (", only the item chosen" if field.name in field.items else ""))
    role, names = KEY_NAMES[which]
    heard = [field.name for field in fields if field.role == role]
    if not any(heard[at:at + len(names)] == names for at in range(len(heard))):
        problems.append(f"the {role} fields are named {heard}, without {names} side by side")
    return problems


def check_window(atspi, which, program, env):
    window = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        app = find_application(atspi, window.pid, time.monotonic() + 20)
        if app is None:
            window.kill()
            _, said = window.communicate()
            return [f"{program} never showed on the accessibility bus; it said: "
                    f"{said.decode(errors='replace').strip()[-400:]}"]
        fields = fields_of(atspi, app)
        for field in fields:
            print(f"{which}: {field}")
        return problems_of(which, fields)
    finally:
        if window.poll() is None:
            window.terminate()
            try:
                window.wait(timeout=10)
            except subprocess.TimeoutExpired:
                window.kill()
                window.wait()


def inside_session(which, program):
    with tempfile.TemporaryDirectory(prefix="tessorin-a11y-") as folder:
        server, display = start_xvfb(folder)
        try:
            env = app_environment(folder, display)
            # Read by the AT-SPI library as it starts: the same display and bus as the window.
            os.environ.update({"DISPLAY": display, "XDG_RUNTIME_DIR": env["XDG_RUNTIME_DIR"]})
            import gi

            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi

            Atspi.init()
            problems = check_window(Atspi, which, program, env)
        finally:
            server.terminate()
            server.wait()
    for problem in problems:
        print(f"FAIL: {which}: {problem}")
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


def become_subreaper():
    """The buses' helpers outlive the session that started them by a moment; as their reaper
    this test waits for them, so none is left behind as a zombie."""
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def children():
    mine = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if entry.isdigit() and fields[1] == mine:
            found.append(int(entry))
    return found


def reap_descendants():
    deadline = time.monotonic() + 10
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid:
            continue
        if time.monotonic() > deadline:
            for child in children():
                os.kill(child, signal.SIGKILL)
        time.sleep(0.05)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in KEY_NAMES:
        print("usage: accessible_names.py print|main PROGRAM", file=sys.stderr)
        return 2
    if os.environ.get(INSIDE_SESSION) == "1":
        return inside_session(sys.argv[1], sys.argv[2])
    reason = missing_tools()
    if reason:
        skip(reason)
    # A session bus of its own, ended with this test; the accessibility bus is started on it
    # when first asked for, as on a desktop. That bus puts its socket in XDG_RUNTIME_DIR, or
    # without one in the home's cache: both private here, so two of these tests never share a
    # socket and the real home is left alone.
    with tempfile.TemporaryDirectory(prefix="tessorin-a11y-session-") as session:
        runtime = os.path.join(session, "runtime")
        os.mkdir(runtime, mode=0o700)
        env = dict(os.environ, **{INSIDE_SESSION: "1", "HOME": session,
                                  "XDG_CACHE_HOME": os.path.join(session, "cache"),
                                  "XDG_RUNTIME_DIR": runtime})
        become_subreaper()
        status = subprocess.run(["dbus-run-session", "--", sys.executable,
                                 os.path.abspath(__file__), *sys.argv[1:]],
                                env=env, stdin=subprocess.DEVNULL).returncode
        reap_descendants()
    return status


if __name__ == "__main__":
    sys.exit(main())
