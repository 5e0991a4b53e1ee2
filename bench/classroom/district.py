#!/usr/bin/env python3
"""10,000 students post a record each at once, as a district's pages do: to one `tovek --serve`
on SQLite (direct, then through Debian's nginx), to one on PostgreSQL through nginx, and to two
on one PostgreSQL through nginx. Each student sends its record again with the same ID until it
is answered 201 or 200, as the page does. Printed for each: records a second, the answer times
(from a student's first connect to the last byte of its 201 or 200) p50 and p99, the records
found in `--export-sheets` afterwards (goal: every one, each once), and the processor time that
each part (the servers, nginx, PostgreSQL, the students) spent, to show where the limit is.

    district.py TOVEK [STUDENTS]
"""
import asyncio
import base64
import json
import multiprocessing
import os
import resource
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "classroom"))
import server_test  # noqa: E402
from nginx_proxy import Proxy  # noqa: E402
from postgres_cluster import Cluster  # noqa: E402

# Processes of students: Python's own work for 10,000 students would otherwise be the limit.
STUDENT_PROCESSES = 4
# A district's students are in classes of about 30, and the posts of one class wait in line.
CLASSES = 300
TICKS = os.sysconf("SC_CLK_TCK")


def processor_seconds(pid):
    """The processor time of a process and of its live children, in seconds."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        seconds = (int(fields[11]) + int(fields[12])) / TICKS
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            return seconds + sum(processor_seconds(int(child)) for child in children.read().split())
    except (FileNotFoundError, ProcessLookupError):
        return 0.0


async def student(port, code, record_id, record, answers):
    body = json.dumps({"id": record_id, "pack": "unit", "sheet": "SHEET.TXT",
                       "record": base64.b64encode(record).decode()}).encode()
    request = (f"POST /api/v1/classes/{code}/records HTTP/1.1\r\nHost: lessons\r\n"
               "Content-Type: application/json\r\n"
               f"Content-Length: {len(body)}\r\nConnection: close\r\n\r\n").encode() + body
    began = time.monotonic()
    while True:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(request)
            answer = await asyncio.wait_for(reader.read(), 120)
            writer.close()
            status = int(answer.split(b" ", 2)[1])
        except (OSError, IndexError, ValueError, asyncio.TimeoutError) as problem:
            status = type(problem).__name__
        answers[status] = answers.get(status, 0) + 1
        if status in (200, 201):
            return time.monotonic() - began
        await asyncio.sleep(0.1)


def students(port, codes, numbers, record, gate):
    """One process's students, each of one of the classes, let go together with every other
    process's."""
    limit = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
    resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
    records = {f"district-student-{n:06}": record.replace(b"NAME.....Ann", b"NAME.....S%05d" % n)
               for n in numbers}
    answers = {}

    async def all_of_them():
        return await asyncio.gather(*(student(port, codes[n % len(codes)], record_id, one,
                                              answers)
                                      for n, (record_id, one) in zip(numbers, records.items())))
    gate.wait()
    began = time.monotonic()
    times = asyncio.run(all_of_them())
    return began, time.monotonic(), times, answers, processor_seconds(os.getpid())


class District:
    """A teacher and CLASSES classes in a store; `serve` starts a server on it."""

    def __init__(self, folder, lessons, database=None):
        self.lessons = lessons
        self.data = None if database else os.path.join(folder, "data")
        self.database = database
        self.store = f"--database={database}" if database else f"--data={self.data}"
        server_test.run("--serve", self.store, "--add-teacher=bench", stdin=b"bench password\n")
        self.codes = [server_test.run("--serve", self.store, f"--add-class=Class {n}",
                                      "--teacher=bench").stdout.decode().strip()
                      for n in range(CLASSES)]

    def serve(self, *options):
        return server_test.Server(self.data, self.lessons, *options, database=self.database)

    def stored(self, folder):
        out = os.path.join(folder, "export")
        server_test.run("--serve", self.store, f"--export-sheets={out}")
        names = []
        for code in self.codes:
            with open(os.path.join(out, code, "unit", "SHEET.TXT"), "rb") as sheet:
                names += [line for line in sheet.read().split(b"\r\n") if line.startswith(b"NAME")]
        return len(names), len(set(names))


def measure(district, port, count, record, parts):
    """The students' run against the port: its length, the answer times, every answer by
    status, and the processor time that each of `parts` (and the students) spent in it."""
    before = {name: sum(processor_seconds(pid) for pid in pids) for name, pids in parts.items()}
    slices = [range(n, count, STUDENT_PROCESSES) for n in range(STUDENT_PROCESSES)]
    with multiprocessing.Manager() as manager, multiprocessing.Pool(STUDENT_PROCESSES) as pool:
        gate = manager.Barrier(STUDENT_PROCESSES)
        runs = pool.starmap(students, [(port, district.codes, numbers, record, gate)
                                       for numbers in slices])
    whole = max(run[1] for run in runs) - min(run[0] for run in runs)
    spent = {name: sum(processor_seconds(pid) for pid in pids) - before[name]
             for name, pids in parts.items()}
    spent["students"] = sum(run[4] for run in runs)
    times = sorted(seconds for run in runs for seconds in run[2])
    answers = {}
    for run in runs:
        for status, number in run[3].items():
            answers[status] = answers.get(status, 0) + number
    return whole, times, answers, spent


def report(what, count, whole, times, answers, spent, stored):
    p50 = statistics.median(times) * 1000
    p99 = times[min(len(times) - 1, int(len(times) * 0.99))] * 1000
    print(f"  {what}: {count / whole:,.0f} records/s ({count} in {whole:.2f} s); "
          f"p50 {p50:.0f} ms, p99 {p99:.0f} ms")
    print(f"    {stored[0]} records stored, {stored[1]} different, of {count} (goal: all, "
          f"each once); answers {dict(sorted(answers.items(), key=str))}")
    cores = ", ".join(f"{name} {seconds / whole:.1f}" for name, seconds in spent.items())
    print(f"    processor, in cores busy over the run: {cores}")


def postmaster(cluster):
    with open(os.path.join(cluster.data, "postmaster.pid")) as pid:
        return int(pid.readline())


# what | its PostgreSQL database (or SQLite) | servers | through nginx
SETUPS = [("one server, SQLite, direct", None, 1, False),
          ("one server, SQLite, through nginx", None, 1, True),
          ("one server, PostgreSQL, through nginx", "one", 1, True),
          ("two servers, one PostgreSQL, through nginx", "two", 2, True)]


def one_setup(place, lessons, cluster, count, record, what, database, servers, proxied):
    os.makedirs(place)
    district = District(place, lessons, cluster.new_database(database) if database else None)
    options = ["--behind-proxy=127.0.0.1"] if proxied else []
    running = [district.serve(*options) for _ in range(servers)]
    # Each student's connection, and one to a server for each.
    proxy = Proxy([server.port for server in running], 2 * count + 1024) if proxied else None
    parts = {"servers": [server.process.pid for server in running]}
    if proxy:
        parts["nginx"] = [proxy.process.pid]
    if database:
        parts["PostgreSQL"] = [postmaster(cluster)]
    try:
        measured = measure(district, proxy.port if proxy else running[0].port, count, record,
                           parts)
    finally:
        if proxy:
            proxy.stop()
        for server in running:
            server.stop()
    report(what, count, *measured, district.stored(place))


def main():
    server_test.TOVEK = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    with tempfile.TemporaryDirectory() as folder:
        lessons = os.path.join(folder, "lessons")
        pack = os.path.join(lessons, "unit")
        os.makedirs(pack)
        with open(os.path.join(pack, "lesson.tvk"), "wb") as lesson:
            lesson.write(b"Hello\r\n.resp     SHEET.TXT\r\n.mar\r\n")
        server_test.run("--headless", f"--clock={server_test.CLOCK}", "lesson.tvk",
                        stdin=b"Ann\r", cwd=pack)
        with open(os.path.join(pack, "SHEET.TXT"), "rb") as sheet:
            record = sheet.read()
        cluster = Cluster(durable=True).create()
        print(f"Classroom district: {count} students in {CLASSES} classes post a record each "
              f"at once, sent again until stored ({os.cpu_count()} cores; PostgreSQL and SQLite "
              "sync each commit)")
        try:
            for number, setup in enumerate(SETUPS):
                one_setup(os.path.join(folder, f"setup-{number}"), lessons, cluster, count,
                          record, *setup)
        finally:
            cluster.remove()


if __name__ == "__main__":
    main()
