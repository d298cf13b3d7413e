"""A private CUPS scheduler for the print tests, so that they give the same answer on a bare
machine and on a desktop full of printers.

The scheduler (cupsd) runs in the foreground with its own configuration, spool, cache, state
and logs in a temporary folder and listens on its own loopback port; it holds only the
cups-pdf queues asked for. The machine's own CUPS, its queues and its files are never
touched. env() is what a program needs to see this scheduler and nothing else: CUPS_SERVER,
CUPS_SERVERROOT (so that the machine's client.conf and lpoptions are not read), no system
bus (so that no network printer found through Avahi is added), a HOME without
~/.cups/lpoptions, and no LPDEST or PRINTER; client_env() is all but the last two, for a
program that has a private HOME already.

    with PrivateCups(["Office", "Lab"], default="Office") as cups:
        subprocess.run([...], env=cups.env())
        cups.jobs()            # every job the scheduler saw, finished or not (lpstat -W all)
        cups.pdf_written()     # files that appeared in cups-pdf's output folder

As a command it runs another under such a scheduler and ends the scheduler afterwards, also
when the command fails or this process is sent SIGTERM or SIGINT:

    private_cups.py [--printer NAME]... [--default NAME] -- command [args...]
"""

import argparse
import atexit
import ctypes
import getpass
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

WAIT = 60.0 * float(os.environ.get("OUTSIDE_TIME_SCALE", "1"))  # seconds, for each condition
POLL = 0.05
CUPS_PDF_CONFIG = "/etc/cups/cups-pdf.conf"  # where cups-pdf reads it; built into the backend

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def cups_pdf_output_folder():
    """The folder cups-pdf writes a job of this user to: its "Out" setting (default
    /var/spool/cups-pdf/${USER}) with ${HOME} and ${USER} filled in."""
    out = "/var/spool/cups-pdf/${USER}"
    try:
        with open(CUPS_PDF_CONFIG) as config:
            for line in config:
                match = re.match(r"\s*Out\s+(\S.*?)\s*$", line)
                if match:
                    out = match.group(1)
    except OSError:
        pass
    user = pwd.getpwuid(os.getuid())
    return out.replace("${HOME}", user.pw_dir).replace("${USER}", user.pw_name)


def _files_under(folder):
    found = set()
    for root, _, files in os.walk(folder):
        found.update(os.path.join(root, f) for f in files)
    return found


class PrivateCups:
    def __init__(self, printers=(), default=None):
        self.printers = list(printers)
        self.default = default
        self.process = None
        self.root = None

    # Starting and stopping -----------------------------------------------------------------

    def start(self):
        atexit.register(self.stop)
        self.root = tempfile.mkdtemp(prefix="private-cups-")
        os.chmod(self.root, 0o755)  # the scheduler's helpers run as its User
        self.pdf_folder = cups_pdf_output_folder()
        self._pdf_before = _files_under(self.pdf_folder)
        try:
            for attempt in range(5):  # another program may take the free port first
                if self._start_scheduler():
                    break
            else:
                raise RuntimeError("the private CUPS scheduler did not start:\n" + self.log())
            if self.printers:
                model = self._cups_pdf_model()
                for name in self.printers:
                    self.lp(["lpadmin", "-p", name, "-E", "-v", "cups-pdf:/", "-m", model])
            if self.default:
                self.lp(["lpadmin", "-d", self.default])
        except BaseException:
            self.stop()
            raise
        return self

    def _start_scheduler(self):
        self.server = f"127.0.0.1:{_free_port()}"
        folders = {name: os.path.join(self.root, name)
                   for name in ("spool", "cache", "state", "log", "home")}
        for folder in folders.values():
            os.makedirs(folder, exist_ok=True)
        os.makedirs(os.path.join(folders["spool"], "tmp"), exist_ok=True)
        with open(os.path.join(self.root, "cupsd.conf"), "w") as conf:
            conf.write(f"Listen {self.server}\nLogLevel info\nBrowsing No\nWebInterface No\n"
                       "DefaultAuthType None\n"
                       # Anyone on the loopback port may do anything: only the tests reach it.
                       "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
        log = folders["log"]
        files = [f"ServerRoot {self.root}", f"RequestRoot {folders['spool']}",
                 f"TempDir {folders['spool']}/tmp", f"CacheDir {folders['cache']}",
                 f"StateDir {folders['state']}", f"AccessLog {log}/access_log",
                 f"ErrorLog {log}/error_log", f"PageLog {log}/page_log",
                 "FatalErrors config listen log"]
        if os.getuid() != 0:
            # Not root: the scheduler cannot switch users, so it runs its helpers as itself.
            files += [f"User {getpass.getuser()}", f"Group {os.getgid()}",
                      f"ServerBin {self._server_bin()}"]
        with open(os.path.join(self.root, "cups-files.conf"), "w") as conf:
            conf.write("\n".join(files) + "\n")
        with open(os.path.join(log, "stderr"), "a") as stderr:
            self.process = subprocess.Popen(
                ["cupsd", "-f", "-c", os.path.join(self.root, "cupsd.conf"),
                 "-s", os.path.join(self.root, "cups-files.conf")],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr,
                preexec_fn=_die_with_parent)
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False
            if "scheduler is running" in self.lp(["lpstat", "-r"], check=False):
                return True
            time.sleep(POLL)
        raise RuntimeError("timed out waiting for the private CUPS scheduler:\n" + self.log())

    def _server_bin(self):
        """For a scheduler not run as root: CUPS's own helper folder, except that a backend
        only root may run (cups-pdf) is replaced by one that fails every job. The scheduler
        accepts a queue only for a backend it can run; such a queue prints nothing."""
        system = next(d for d in ("/usr/lib/cups", "/usr/libexec/cups")
                      if os.path.isdir(os.path.join(d, "backend")))
        own = os.path.join(self.root, "serverbin")
        if os.path.isdir(own):  # made for an earlier attempt at starting
            return own
        os.makedirs(os.path.join(own, "backend"), exist_ok=True)
        for entry in os.listdir(system):
            if entry != "backend":
                os.symlink(os.path.join(system, entry), os.path.join(own, entry))
        for entry in os.listdir(os.path.join(system, "backend")):
            backend = os.path.join(system, "backend", entry)
            if os.access(backend, os.X_OK):
                os.symlink(backend, os.path.join(own, "backend", entry))
            else:
                with open(os.path.join(own, "backend", entry), "w") as stand_in:
                    stand_in.write("#!/bin/sh\nexit 1\n")
                os.chmod(os.path.join(own, "backend", entry), 0o755)
        return own

    def _cups_pdf_model(self):
        # The scheduler's own list of drivers names cups-pdf's PPD wherever the package put it.
        for line in self.lp(["lpinfo", "-m"]).splitlines():
            name, _, description = line.partition(" ")
            if "CUPS-PDF" in description:
                return name
        raise RuntimeError("no cups-pdf driver: is printer-driver-cups-pdf installed?")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(WAIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # Using it ------------------------------------------------------------------------------

    def client_env(self):
        """The variables that point a CUPS client at this scheduler and its configuration."""
        return {"CUPS_SERVER": self.server, "CUPS_SERVERROOT": self.root,
                # Given a scheduler on this machine, libcups also lists the network's
                # printers that Avahi finds (cupsGetDests2 in CUPS 2.4; read in its source,
                # not seen here, where Avahi is not installed). It reaches Avahi on the
                # system bus, which this address keeps out of reach.
                "DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={self.root}/no-system-bus"}

    def env(self, base=None):
        """base (default: this process's environment) pointed at this scheduler only, with a
        HOME of its own."""
        env = dict(os.environ if base is None else base)
        for variable in ("LPDEST", "PRINTER"):
            env.pop(variable, None)
        env.update(self.client_env(), HOME=os.path.join(self.root, "home"))
        return env

    def lp(self, argv, check=True):
        """Runs a CUPS command (lpadmin, lpstat, ...) against this scheduler; its output."""
        result = subprocess.run(argv, env=self.env(), stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=WAIT)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed: {result.stderr}")
        return result.stdout

    def jobs(self):
        """Every job the scheduler has seen, finished or not, one line each."""
        return self.lp(["lpstat", "-W", "all", "-o"]).splitlines()

    def pdf_written(self):
        """Files that appeared in cups-pdf's output folder since the scheduler started."""
        return sorted(_files_under(self.pdf_folder) - self._pdf_before)

    def log(self):
        text = ""
        for name in ("stderr", "error_log"):
            try:
                with open(os.path.join(self.root, "log", name), errors="replace") as log:
                    text += log.read()[-4000:]
            except (OSError, TypeError):
                pass
        return text


def _stop_on_signal(signum, frame):
    raise SystemExit(128 + signum)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--printer", action="append", default=[], help="a cups-pdf queue")
    parser.add_argument("--default", help="the scheduler's default queue")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command to run")
    signal.signal(signal.SIGTERM, _stop_on_signal)
    signal.signal(signal.SIGINT, _stop_on_signal)
    with PrivateCups(args.printer, args.default) as cups:
        env = cups.env()
        env["PRIVATE_CUPS_PDF_FOLDER"] = cups.pdf_folder
        child = subprocess.Popen(command, env=env, preexec_fn=_die_with_parent)
        try:
            code = child.wait()
        except BaseException:
            child.terminate()
            child.wait()
            raise
        written = cups.pdf_written()
        if written:
            print(f"private_cups.py: cups-pdf wrote {written}", file=sys.stderr)
            code = code or 1
    return code


if __name__ == "__main__":
    sys.exit(main())
