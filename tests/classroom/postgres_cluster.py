#!/usr/bin/env python3
"""A PostgreSQL cluster of the tests' own: Debian's initdb and pg_ctl in a temporary folder, run
as an unprivileged user (nobody, when the tests run as root, as initdb refuses root), on a free
port of 127.0.0.1 with a socket folder of its own. Used by the tests that import it, and as a
ctest fixture that hands the cluster to many tests through a file:

    postgres_cluster.py start STATE   starts one and writes {"url", "folder"} as JSON to STATE
    postgres_cluster.py stop STATE    stops it and removes its folder and STATE

Its one role "tovek" owns everything and needs no password; a test makes a database of its
own with `new_database`.
"""
import glob
import json
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROLE = "tovek"


def postgres_program(name):
    """The newest installed version's program."""
    found = sorted(glob.glob(f"/usr/lib/postgresql/*/bin/{name}"),
                   key=lambda path: int(path.split("/")[4]))
    if not found:
        raise RuntimeError(f"no {name} in /usr/lib/postgresql/*/bin (Debian's postgresql)")
    return found[-1]


def as_owner(command):
    """The command as the cluster's owner: nobody when run as root, else the user running."""
    return ["runuser", "-u", "nobody", "--", *command] if os.geteuid() == 0 else command


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Cluster:
    """Durable, its commits are synced to the disk as a district's are; else not, as tests need
    nothing to outlive the machine."""

    def __init__(self, folder=None, port=None, durable=False):
        self.folder = folder
        self.port = port
        self.durable = durable

    @property
    def url(self):
        return f"postgresql://{ROLE}@127.0.0.1:{self.port}"

    def database_url(self, name):
        return f"{self.url}/{name}"

    def create(self):
        """A new cluster, initialised and started."""
        self.folder = tempfile.mkdtemp(prefix="tovek-postgres-")
        os.chmod(self.folder, 0o755)
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.folder, nobody.pw_uid, nobody.pw_gid)
        self.owned(["mkdir", self.socket_folder])
        self.owned([postgres_program("initdb"), "-D", self.data, "-U", ROLE, "-A", "trust",
                    "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"])
        for attempt in range(5):
            self.port = free_port()
            try:
                self.start()
                return self
            except subprocess.CalledProcessError:
                if attempt == 4:
                    raise
        return self

    @property
    def data(self):
        return os.path.join(self.folder, "data")

    @property
    def socket_folder(self):
        return os.path.join(self.folder, "socket")

    def owned(self, command):
        subprocess.run(as_owner(command), check=True, capture_output=True, timeout=120)

    def start(self):
        """Starts the server on its port, waiting until it takes connections."""
        options = (f"-p {self.port} -k {self.socket_folder} -c listen_addresses=127.0.0.1 "
                   f"-c fsync={'on' if self.durable else 'off'} -c max_connections=300")
        self.owned([postgres_program("pg_ctl"), "-D", self.data, "-l",
                    os.path.join(self.folder, "log"), "-w", "-t", "60", "-o", options, "start"])

    def stop(self):
        """Stops the server at once, its data kept for a start again."""
        self.owned([postgres_program("pg_ctl"), "-D", self.data, "-m", "fast", "-w", "stop"])

    def remove(self):
        try:
            self.stop()
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)

    def psql(self, database, sql):
        """What psql prints for the statements, unaligned, without headers."""
        done = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                               "-d", self.database_url(database), "-c", sql],
                              capture_output=True, check=True, timeout=60)
        return done.stdout.decode()

    def new_database(self, name):
        """An empty database of that name (one left from a run before is dropped)."""
        self.psql("postgres", f'DROP DATABASE IF EXISTS "{name}" WITH (FORCE)')
        self.psql("postgres", f'CREATE DATABASE "{name}"')
        return self.database_url(name)

    def __enter__(self):
        return self.create() if self.folder is None else self

    def __exit__(self, *_):
        self.remove()


def from_state(path):
    with open(path) as state:
        saved = json.load(state)
    return Cluster(saved["folder"], saved["port"])


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.exit("usage: postgres_cluster.py start|stop STATE")
    command, state = sys.argv[1:]
    if command == "start":
        cluster = Cluster().create()
        with open(state, "w") as out:
            json.dump({"url": cluster.url, "folder": cluster.folder, "port": cluster.port}, out)
        print(f"PostgreSQL at {cluster.url}, in {cluster.folder}")
    else:
        if os.path.exists(state):
            from_state(state).remove()
            os.remove(state)


if __name__ == "__main__":
    main()
