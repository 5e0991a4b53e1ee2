#!/usr/bin/env python3
"""1,000 students post a record each at once to `tovek --serve` on SQLite: every record stored
(counted in the export), and the answers' times, p50 and p99, from each student's connect to
the last byte of the answer.

    records_at_once.py TOVEK [STUDENTS]
"""
import base64
import http.client
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

LESSON = b"Hello\r\n.resp     SHEET.TXT\r\n.mar\r\n"


def main():
    tovek = os.path.abspath(sys.argv[1])
    students = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "data")
        pack = os.path.join(folder, "lessons", "unit")
        os.makedirs(pack)
        with open(os.path.join(pack, "lesson.tvk"), "wb") as lesson:
            lesson.write(LESSON)
        subprocess.run([tovek, "--headless", "--clock=01-02-2026 10:00:00", "lesson.tvk"],
                       input=b"Ann\r", cwd=pack, check=True, capture_output=True)
        with open(os.path.join(pack, "SHEET.TXT"), "rb") as sheet:
            record = base64.b64encode(sheet.read()).decode()
        serve = [tovek, "--serve", f"--data={data}"]
        subprocess.run(serve + ["--add-teacher=bench"], input=b"bench password\n", check=True)
        code = subprocess.run(serve + ["--add-class=Everyone", "--teacher=bench"], check=True,
                              capture_output=True).stdout.decode().strip()
        server = subprocess.Popen(serve + ["--listen=127.0.0.1:0",
                                           f"--lessons={os.path.dirname(pack)}"],
                                  stderr=subprocess.PIPE)
        port = None
        while port is None:
            line = server.stderr.readline().decode()
            if not line:
                sys.exit("the server did not start")
            found = re.search(r"serving http://127\.0\.0\.1:(\d+)/", line)
            port = int(found.group(1)) if found else None
        # The server logs each request on standard error: read on, or a full pipe stops it.
        threading.Thread(target=lambda: all(server.stderr), daemon=True).start()

        start = threading.Barrier(students)
        answers = [None] * students

        def student(number):
            body = json.dumps({"id": f"bench-student-{number:06}", "pack": "unit",
                               "sheet": "SHEET.TXT", "record": record})
            start.wait()
            began = time.monotonic()
            try:
                connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
                connection.request("POST", f"/api/v1/classes/{code}/records", body,
                                   {"Content-Type": "application/json"})
                response = connection.getresponse()
                response.read()
                answers[number] = (response.status, time.monotonic() - began)
                connection.close()
            except OSError as problem:
                answers[number] = (str(problem), time.monotonic() - began)

        threads = [threading.Thread(target=student, args=(n,)) for n in range(students)]
        began = time.monotonic()
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        whole = time.monotonic() - began
        server.terminate()
        server.wait(60)

        out = os.path.join(folder, "export")
        subprocess.run(serve + [f"--export-sheets={out}"], check=True, capture_output=True)
        with open(os.path.join(out, code, "unit", "SHEET.TXT"), "rb") as sheet:
            stored = sheet.read().count(b"NAME.....")
        statuses = {}
        for status, _ in answers:
            statuses[status] = statuses.get(status, 0) + 1
        times = sorted(seconds for _, seconds in answers)
        p50 = statistics.median(times) * 1000
        p99 = times[min(len(times) - 1, int(len(times) * 0.99))] * 1000
        print(f"Classroom server: {students} students post a record each at once (SQLite)")
        print(f"  answers {dict(sorted(statuses.items(), key=str))}; {stored} records stored "
              f"of {students} (goal: all)")
        print(f"  answer times p50 {p50:.1f} ms, p99 {p99:.1f} ms, slowest {times[-1] * 1000:.1f}"
              f" ms; all answered in {whole:.2f} s")


if __name__ == "__main__":
    main()
