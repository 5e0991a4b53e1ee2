#!/usr/bin/env python3
"""The classroom server over real HTTP: `tovek --serve` on a free port of 127.0.0.1, with its
database in a temporary folder, driven as the page and a teacher's browser drive it.

    server_test.py TOVEK [GROUP]...
"""
import base64
import gzip
import http.client
import io
import json
import os
import re
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import zipfile

TOVEK = None
CLOCK = "01-02-2026 10:00:00"
PASSWORD = "correct horse"
LESSON = b"Hello\r\n.resp     records\\SHEET.TXT\r\n.mar\r\n"


def run(*arguments, stdin=b"", cwd=None, check=True):
    done = subprocess.run([TOVEK, *arguments], input=stdin, capture_output=True, cwd=cwd,
                          timeout=60)
    if check and done.returncode != 0:
        raise AssertionError(f"tovek {' '.join(arguments)}: {done.returncode} {done.stderr!r}")
    return done


def native_records(folder, names, lesson_text=LESSON):
    """The sheet a native headless run writes when each student in turn runs the lesson."""
    with open(os.path.join(folder, "lesson.tvk"), "wb") as lesson:
        lesson.write(lesson_text)
    os.makedirs(os.path.join(folder, "records"), exist_ok=True)
    for name in names:
        run("--headless", f"--clock={CLOCK}", "lesson.tvk", stdin=name + b"\r", cwd=folder)
    with open(os.path.join(folder, "records", "SHEET.TXT"), "rb") as sheet:
        whole = sheet.read()
    lines = whole.split(b"\r\n")[:-1]
    records = [b"\r\n".join(lines[i:i + 8]) + b"\r\n" for i in range(0, len(lines), 8)]
    assert b"".join(records) == whole and len(records) == len(names)
    return whole, records


class Server:
    """One `tovek --serve`; its standard error is kept in `said`."""

    def __init__(self, data, lessons, *options, web=None, database=None):
        environment = dict(os.environ)
        if web:
            environment["TOVEK_WEB_DIR"] = web
        store = f"--database={database}" if database else f"--data={data}"
        self.process = subprocess.Popen(
            [TOVEK, "--serve", "--listen=127.0.0.1:0", store, f"--lessons={lessons}",
             *options], stderr=subprocess.PIPE, env=environment)
        self.said = []
        started = threading.Event()
        self.port = None

        def read_errors():
            for line in self.process.stderr:
                line = line.decode()
                self.said.append(line)
                found = re.search(r"serving http://127\.0\.0\.1:(\d+)/", line)
                if found:
                    self.port = int(found.group(1))
                    started.set()
            started.set()

        self.reader = threading.Thread(target=read_errors, daemon=True)
        self.reader.start()
        if not started.wait(30) or self.port is None:
            self.process.kill()
            raise AssertionError(f"the server did not start: {''.join(self.said)}")

    def request(self, method, path, body=None, headers=None, timeout=30):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.headers, response.read()
        finally:
            connection.close()

    def resident_kib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            return int(re.search(r"VmRSS:\s+(\d+) kB", status.read()).group(1))

    def raw(self, data, timeout=10):
        """What the server answers to those bytes, read until it closes the connection."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as client:
            answer = b""
            try:
                client.sendall(data)
                while chunk := client.recv(65536):
                    answer += chunk
            except (ConnectionResetError, BrokenPipeError):
                pass
            return answer

    def stop(self, signal_number=signal.SIGTERM):
        self.process.send_signal(signal_number)
        status = self.process.wait(30)
        self.reader.join(5)
        return status


class ServerCase(unittest.TestCase):
    """A teacher 'ann' with the class 'Room 6B', a second teacher 'bob' with 'Room 7A', and
    the packs 'algebra' (a folder) and 'geometry.zip'."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.data = os.path.join(self.folder.name, "data")
        self.lessons = os.path.join(self.folder.name, "lessons")
        os.makedirs(os.path.join(self.lessons, "algebra", "more"))
        for path, text in [("algebra/intro.tvk", LESSON), ("algebra/more/next.TVK", LESSON),
                           ("algebra/notes.txt", b"notes\r\n")]:
            with open(os.path.join(self.lessons, path), "wb") as file:
                file.write(text)
        with zipfile.ZipFile(os.path.join(self.lessons, "geometry.zip"), "w") as pack:
            pack.writestr("geometry/shapes.tvk", LESSON)
        for teacher, group in [("ann", "6B"), ("bob", "7A")]:
            self.admin(f"--add-teacher={teacher}", stdin=PASSWORD.encode() + b"\n")
            code = self.admin(f"--add-class=Room {group}", f"--teacher={teacher}").stdout
            setattr(self, "code_" + group.lower(), code.decode().strip())
        self.server = None

    def admin(self, *arguments, stdin=b"", check=True):
        return run("--serve", f"--data={self.data}", *arguments, stdin=stdin, check=check)

    def start(self, *options, web=None):
        self.server = Server(self.data, self.lessons, *options, web=web)
        self.addCleanup(self.end_server, self.server)
        return self.server

    def end_server(self, server):
        if server.process.poll() is None:
            server.process.kill()
            server.process.wait()

    def post(self, record, record_id, code=None, sheet="records\\SHEET.TXT", pack="algebra",
             server=None, lesson="intro.tvk"):
        body = json.dumps({"id": record_id, "pack": pack, "sheet": sheet,
                           "record": base64.b64encode(record).decode(), "lesson": lesson})
        status, _, _ = (server or self.server).request(
            "POST", f"/api/v1/classes/{code or self.code_6b}/records", body,
            {"Content-Type": "application/json"})
        return status

    def sign_in_form(self, server):
        status, headers, body = server.request("GET", "/teacher/")
        self.assertEqual(status, 200)
        cookie = headers["Set-Cookie"].split(";")[0]
        token = re.search(rb'name="form_token" value="([^"]+)"', body).group(1).decode()
        return cookie, token

    def export(self):
        out = os.path.join(self.folder.name, "export")
        self.admin(f"--export-sheets={out}")
        return out

    def one_record(self):
        _, records = native_records(self.folder.name, [b"Ann"])
        return records[0]


class RecordAnswers(ServerCase):
    def test_each_answer_of_the_records_api(self):
        self.start()
        record = self.one_record()
        good = {"id": "first-record-0001", "pack": "algebra", "sheet": "SHEET.TXT",
                "record": base64.b64encode(record).decode()}

        def changed(**fields):
            body = dict(good, **fields)
            return json.dumps({key: value for key, value in body.items() if value is not None})

        path = f"/api/v1/classes/{self.code_6b}/records"
        # what | path | body | status
        cases = [
            ("stored", path, json.dumps(good), 201),
            ("sent again", path, json.dumps(good), 200),
            ("sent again, changed", path, changed(sheet="OTHER.TXT"), 200),
            ("with its lesson", path, changed(id="second-record-002", lesson="intro.tvk"), 201),
            ("not JSON", path, "{", 400),
            ("no id", path, changed(id=None), 400),
            ("an id too short", path, changed(id="short"), 400),
            ("an id with a slash", path, changed(id="abcdefgh/abcdefgh"), 400),
            ("not base64", path, changed(id="third-record-0003", record="***"), 400),
            ("not a record", path, changed(id="third-record-0003",
                                            record=base64.b64encode(b"hello\r\n").decode()), 400),
            ("a sheet leaving its folder", path,
             changed(id="third-record-0003", sheet="..\\..\\SHEET.TXT"), 400),
            ("a sheet with a control character", path,
             changed(id="third-record-0003", sheet="SHEET\x01.TXT"), 400),
            ("a lesson with a NUL", path,
             changed(id="third-record-0003", lesson="intro\x00.tvk"), 400),
            ("a lesson with a control character", path,
             changed(id="third-record-0003", lesson="intro\x1b.tvk"), 400),
            ("no such class", "/api/v1/classes/NOSUCHCODE/records",
             changed(id="third-record-0003"), 404),
            ("no such pack", path, changed(id="third-record-0003", pack="nothing"), 404),
            # its first answer lost, and the pack gone since: stored all the same
            ("stored, its pack gone since", path, changed(pack="nothing"), 200),
            ("a pack leaving the lessons", path, changed(id="third-record-0003", pack="../data"),
             404),
            ("a body over 64 KiB", path, " " * (64 * 1024 + 1), 413),
            ("a body of 64 KiB", path, changed(id="third-record-0003").ljust(64 * 1024), 201),
        ]
        for what, where, body, status in cases:
            with self.subTest(what):
                answer, headers, _ = self.server.request(
                    "POST", where, body, {"Content-Type": "application/json"})
                self.assertEqual(answer, status)
                self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
        answer, _, body = self.server.request("GET", "/healthz")
        self.assertEqual((answer, body), (200, b"ok\n"))

    def test_bodies_it_never_takes(self):
        self.start()
        good = json.dumps({"id": "bounded-record-01", "pack": "algebra", "sheet": "SHEET.TXT",
                           "record": base64.b64encode(self.one_record()).decode()}).encode()

        def chunked(body, size=4096):
            pieces = [body[i:i + size] for i in range(0, len(body), size)]
            return b"".join(b"%x\r\n%s\r\n" % (len(piece), piece) for piece in pieces) + \
                b"0\r\n\r\n"

        def post(headers, body, path=f"/api/v1/classes/{self.code_6b}/records"):
            return (f"POST {path} HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                    f"Connection: close\r\n{headers}\r\n").encode() + body

        gzipped = gzip.compress(good)
        # what | request | status
        cases = [
            ("chunked, over 64 KiB",
             post("Transfer-Encoding: chunked\r\n", chunked(good.ljust(200 * 1024))), 413),
            ("gzip-encoded",
             post(f"Content-Encoding: gzip\r\nContent-Length: {len(gzipped)}\r\n", gzipped),
             415),
            ("a form over 8 KiB",
             post("Content-Length: 9000\r\n", b"a" * 9000, path="/teacher/sign-in"), 413),
            ("chunked, within 64 KiB", post("Transfer-Encoding: chunked\r\n", chunked(good)), 201),
        ]
        for what, request, status in cases:
            with self.subTest(what):
                answer = self.server.raw(request)
                self.assertTrue(answer.startswith(b"HTTP/1.1 %d" % status), answer[:200])
        with sqlite3.connect(os.path.join(self.data, "classroom.sqlite3")) as database:
            self.assertEqual(database.execute("SELECT count(*) FROM records").fetchone()[0], 1)

    def test_a_database_that_does_not_answer_is_a_503(self):
        self.start()
        record = self.one_record()
        blocker = sqlite3.connect(os.path.join(self.data, "classroom.sqlite3"),
                                  isolation_level=None)
        blocker.execute("BEGIN EXCLUSIVE")
        try:
            # While no write can be made, the check says so: a post would fail.
            self.assertEqual(self.server.request("GET", "/healthz")[0], 503)
            self.assertEqual(self.post(record, "blocked-record-01"), 503)
        finally:
            blocker.execute("ROLLBACK")
            blocker.close()
        self.assertEqual(self.server.request("GET", "/healthz")[0::2], (200, b"ok\n"))
        self.assertEqual(self.post(record, "blocked-record-01"), 201)


class Export(ServerCase):
    def test_the_export_is_byte_for_byte_the_sheet_of_a_native_run(self):
        self.start()
        names = [b"Ann", b"B\x81rbel", b""]  # the PC's code page, and an empty name
        whole, records = native_records(self.folder.name, names)
        # One sheet whatever the letter case and the separators; exported as first named.
        sheets = ["records\\SHEET.TXT", "RECORDS/sheet.txt", "\\Records\\Sheet.Txt"]
        for number, (record, sheet) in enumerate(zip(records, sheets)):
            self.assertEqual(self.post(record, f"export-record-{number:03}", sheet=sheet), 201)
        self.assertEqual(self.post(records[0], "export-record-xxx", code=self.code_7a,
                                   pack="geometry.zip", sheet="A:\\MARKS.TXT"), 201)
        out = self.export()
        with open(os.path.join(out, self.code_6b, "algebra", "records", "SHEET.TXT"), "rb") as f:
            self.assertEqual(f.read(), whole)
        with open(os.path.join(out, self.code_7a, "geometry.zip", "A", "MARKS.TXT"), "rb") as f:
            self.assertEqual(f.read(), records[0])
        found = sorted(os.path.relpath(os.path.join(top, name), out)
                       for top, _, files in os.walk(out) for name in files)
        self.assertEqual(len(found), 2, found)


    def test_sheets_are_files_and_folders_as_a_native_run_makes_them(self):
        self.start()
        record = self.one_record()
        # what | (sheet, answer)... | the files exported
        cases = [
            ("a sheet where another's folder is",
             [("records\\SHEET.TXT", 201), ("RECORDS", 400)], ["records/SHEET.TXT"]),
            ("a folder where another sheet is",
             [("records", 201), ("Records\\sheet.txt", 400), ("records\\a\\B.TXT", 400)],
             ["records"]),
            ("folders in the letter case first received",
             [("records\\A.TXT", 201), ("RECORDS\\B.TXT", 201), ("Records\\Deep\\C.TXT", 201),
              ("records\\DEEP\\D.TXT", 201), ("c:\\E.TXT", 201), ("C:F.TXT", 201)],
             ["c/E.TXT", "c/F.TXT", "records/A.TXT", "records/B.TXT", "records/Deep/C.TXT",
              "records/Deep/D.TXT"]),
        ]
        codes = []
        for number, (what, posts, _) in enumerate(cases):
            code = self.admin(f"--add-class=Case {number}", "--teacher=ann").stdout
            codes.append(code.decode().strip())
            for sheet, status in posts:
                with self.subTest(what, sheet=sheet):
                    self.assertEqual(self.post(record, f"layout-record-{number}-{sheet}"
                                               .replace("\\", "-").replace(".", "-")
                                               .replace(":", "-"), code=codes[-1], sheet=sheet),
                                     status)
        out = self.export()
        for code, (what, _, files) in zip(codes, cases):
            with self.subTest(what):
                top = os.path.join(out, code, "algebra")
                found = sorted(os.path.relpath(os.path.join(folder, name), top)
                               for folder, _, names in os.walk(top) for name in names)
                self.assertEqual(found, files)

    def test_a_sheet_that_cannot_be_written_is_named_and_the_others_written(self):
        self.start()
        record = self.one_record()
        for code, sheet in [(self.code_6b, "records\\SHEET.TXT"), (self.code_6b, "Z.TXT"),
                            (self.code_7a, "A.TXT")]:
            self.assertEqual(self.post(record, f"written-record-{code}-{sheet[0]}", code=code,
                                       sheet=sheet), 201)
        out = os.path.join(self.folder.name, "export")
        os.makedirs(os.path.join(out, self.code_6b, "algebra"))
        with open(os.path.join(out, self.code_6b, "algebra", "records"), "wb"):
            pass  # a file where the sheet's folder would be
        done = self.admin(f"--export-sheets={out}", check=False)
        self.assertEqual(done.returncode, 1)
        sheet = os.path.join(out, self.code_6b, "algebra", "records", "SHEET.TXT")
        self.assertIn(f"tovek: cannot write {sheet}: ".encode(), done.stderr)
        for code, sheet in [(self.code_6b, "Z.TXT"), (self.code_7a, "A.TXT")]:
            with open(os.path.join(out, code, "algebra", sheet), "rb") as file:
                self.assertEqual(file.read(), record)

    def test_posts_are_stored_while_an_export_is_written(self):
        self.start()
        record = self.one_record()
        for sheet in ["A.TXT", "B.TXT"]:
            self.assertEqual(self.post(record, f"export-record-0{sheet[0]}", sheet=sheet), 201)
        # The export writes into pipes; while this test has not read B.TXT, it is writing.
        out = os.path.join(self.folder.name, "export")
        held = os.path.join(out, self.code_6b, "algebra")
        os.makedirs(held)
        read = {}

        def reader(sheet):
            def read_all():
                with open(os.path.join(held, sheet), "rb") as pipe:
                    read[sheet] = pipe.read()
            os.mkfifo(os.path.join(held, sheet))
            return threading.Thread(target=read_all, daemon=True)

        readers = [reader("A.TXT"), reader("B.TXT")]
        export = subprocess.Popen([TOVEK, "--serve", f"--data={self.data}",
                                   f"--export-sheets={out}"], stderr=subprocess.PIPE)
        self.addCleanup(export.kill)
        readers[0].start()
        readers[0].join(30)
        self.assertEqual(read.get("A.TXT"), record)
        self.assertEqual(self.post(record, "posted-during-the-export", sheet="C.TXT"), 201)
        readers[1].start()
        readers[1].join(30)
        self.assertEqual(read.get("B.TXT"), record)
        self.assertEqual(export.wait(30), 0, export.stderr.read())


class Teachers(ServerCase):
    def sign_in(self, server, name="ann", password=PASSWORD, with_token=True):
        cookie, token = self.sign_in_form(server)
        fields = {"name": name, "password": password}
        if with_token:
            fields["form_token"] = token
        status, headers, _ = server.request(
            "POST", "/teacher/sign-in", urllib.parse.urlencode(fields),
            {"Content-Type": "application/x-www-form-urlencoded", "Cookie": cookie})
        return status, headers

    def session_of(self, headers):
        return headers["Set-Cookie"].split(";")[0]

    def test_signing_in_and_out(self):
        server = self.start()
        status, body = server.request("GET", "/teacher/")[0::2]
        self.assertNotIn(b"Room 6B", body)
        self.assertNotIn(self.code_6b.encode(), body)

        status, headers = self.sign_in(server, password="wrong password")
        self.assertEqual(status, 403)
        self.assertEqual(headers.get_all("Cache-Control"), ["no-store"])
        self.assertEqual(self.sign_in(server, name="nobody")[0], 403)
        status, headers = self.sign_in(server)
        self.assertEqual(status, 303)
        cookie = headers["Set-Cookie"]
        for attribute in ["HttpOnly", "SameSite=Strict", "Path=/teacher/"]:
            self.assertIn(attribute, cookie)
        self.assertNotIn("Secure", cookie)
        session = self.session_of(headers)
        status, headers, body = server.request("GET", "/teacher/", headers={"Cookie": session})
        self.assertEqual(status, 200)
        self.assertIn(self.code_6b.encode(), body)
        self.assertNotIn(self.code_7a.encode(), body)  # bob's class
        self.assertEqual(headers["Cache-Control"], "no-store")
        self.assertIn("default-src 'self'", headers["Content-Security-Policy"])
        self.assertEqual(headers["Referrer-Policy"], "no-referrer")
        self.assertEqual(server.request("GET", f"/teacher/classes/{self.code_6b}",
                                        headers={"Cookie": session})[0], 200)
        self.assertEqual(server.request("GET", f"/teacher/classes/{self.code_7a}",
                                        headers={"Cookie": session})[0], 404)

        form_token = re.search(rb'name="form_token" value="([^"]+)"', body).group(1).decode()
        form = {"Content-Type": "application/x-www-form-urlencoded", "Cookie": session}
        # A form without its token, or with another session's, signs nobody out.
        status, headers, _ = server.request("POST", "/teacher/sign-out", "", form)
        self.assertEqual(status, 403)
        self.assertEqual(headers.get_all("Cache-Control"), ["no-store"])
        _, other = self.sign_in(server, name="bob")
        other_token = re.search(
            rb'name="form_token" value="([^"]+)"',
            server.request("GET", "/teacher/", headers={"Cookie": self.session_of(other)})[2])
        self.assertEqual(server.request("POST", "/teacher/sign-out",
                                        "form_token=" + other_token.group(1).decode(),
                                        form)[0], 403)
        self.assertIn(self.code_6b.encode(),
                      server.request("GET", "/teacher/", headers={"Cookie": session})[2])
        status, headers, _ = server.request("POST", "/teacher/sign-out",
                                            "form_token=" + form_token, form)
        self.assertEqual(status, 303)
        self.assertIn("Max-Age=0", headers["Set-Cookie"])
        body = server.request("GET", "/teacher/", headers={"Cookie": session})[2]
        self.assertNotIn(self.code_6b.encode(), body)

    def test_a_sign_in_form_without_its_token_is_refused(self):
        server = self.start()
        self.assertEqual(self.sign_in(server, with_token=False)[0], 403)
        # Nor does a token of the form pass without the cookie it came with.
        _, token = self.sign_in_form(server)
        status, _, _ = server.request(
            "POST", "/teacher/sign-in",
            urllib.parse.urlencode({"name": "ann", "password": PASSWORD, "form_token": token}),
            {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(status, 403)

    def test_a_password_reset_ends_the_teachers_sessions(self):
        server = self.start()
        session = self.session_of(self.sign_in(server)[1])
        bobs = self.session_of(self.sign_in(server, name="bob")[1])
        self.admin("--add-teacher=ann", "--reset-password", stdin=b"a new password\n")
        body = server.request("GET", "/teacher/", headers={"Cookie": session})[2]
        self.assertNotIn(self.code_6b.encode(), body)
        self.assertIn(self.code_7a.encode(),
                      server.request("GET", "/teacher/", headers={"Cookie": bobs})[2])
        self.assertEqual(self.sign_in(server)[0], 403)
        self.assertEqual(self.sign_in(server, password="a new password")[0], 303)
        failed = self.admin("--add-teacher=nobody", "--reset-password", stdin=b"a password\n",
                            check=False)
        self.assertEqual(failed.returncode, 1)

    def test_a_class_link_opens_no_teacher_page(self):
        server = self.start()
        for path in ["/teacher/", f"/teacher/?class={self.code_6b}",
                     f"/teacher/classes/{self.code_6b}"]:
            with self.subTest(path):
                status, _, body = server.request("GET", path)
                self.assertIn(status, (200, 403))
                self.assertNotIn(b"Room 6B", body)
                self.assertIn(b"Sign in", body)
        status, _, body = server.request("GET", f"/c/{self.code_6b}")
        self.assertEqual(status, 200)
        self.assertNotIn(b"/teacher/", body)

    def test_the_administrators_commands(self):
        cases = [
            (["--add-teacher=ann"], PASSWORD.encode() + b"\n", 1),  # taken
            (["--add-teacher=carl"], b"short\n", 1),
            (["--add-teacher=carl"], b"", 1),
            (["--add-class=Room 6B", "--teacher=ann"], b"", 1),  # taken
            (["--add-class=Room 6B", "--teacher=bob"], b"", 0),  # another teacher's name
            (["--add-class=8C", "--teacher=nobody"], b"", 1),
            (["--add-class=8C"], b"", 2),
            (["--reset-password"], b"", 2),
            (["--add-teacher=carl", "--add-class=8C", "--teacher=ann"], b"", 2),
        ]
        for arguments, stdin, status in cases:
            with self.subTest(arguments):
                done = self.admin(*arguments, stdin=stdin, check=False)
                self.assertEqual(done.returncode, status, done.stderr)
        code = self.admin("--add-class=9D", "--teacher=ann").stdout.decode()
        self.assertRegex(code, r"^[2-9A-Z]{8}\n$")


def cells_of_rows(html):
    """The text of each row's cells, by the row's record ID, in the order shown."""
    rows = re.findall(rb'<tr data-id="([^"]+)">(.*?)</tr>', html, re.S)
    def text(cell):
        return re.sub(rb"<span class=\"sr-only\">.*?</span>|<[^>]+>", b"", cell).decode()
    return [(record_id.decode(), [text(cell) for cell in
                                  re.findall(rb"<t[hd][^>]*>(.*?)</t[hd]>", row, re.S)])
            for record_id, row in rows]


class ClassPages(ServerCase):
    """A class's pages as its teacher meets them, signed in as ann."""
    sign_in = Teachers.sign_in
    session_of = Teachers.session_of
    COUNTED = b"Hello\r\n.resp     records\\SHEET.TXT\r\n.inc (3),12\r\n.mar\r\n"

    def setUp(self):
        super().setUp()
        self.server = self.start()
        self.session = self.session_of(self.sign_in(self.server)[1])
        self.page = f"/teacher/classes/{self.code_6b}"

    def get(self, path, session=None, headers=None):
        return self.server.request("GET", path, headers={
            "Cookie": session or self.session, **(headers or {})})

    def form(self, path, fields, session=None):
        return self.server.request("POST", path, urllib.parse.urlencode(fields), {
            "Content-Type": "application/x-www-form-urlencoded",
            "Cookie": session or self.session})

    def token_of(self, body):
        return re.search(rb'name="form_token" value="([^"]+)"', body).group(1).decode()

    def post_students(self, names, lessons=None):
        """Each name's record, posted in turn to Room 6B; the records."""
        _, records = native_records(self.folder.name, names, self.COUNTED)
        for number, record in enumerate(records):
            lesson = lessons[number] if lessons else "intro.tvk"
            self.assertEqual(self.post(record, f"class-page-record-{number:04}", lesson=lesson), 201)
        return records

    def test_a_class_made_by_its_form_takes_records(self):
        home = self.get("/teacher/")[2]
        self.assertIn(b'action="/teacher/classes"', home)
        status, headers, _ = self.form("/teacher/classes", {"name": " Room 8C ",
                                                            "form_token": self.token_of(home)})
        self.assertEqual(status, 303)
        code = re.fullmatch(r"/teacher/classes/([2-9A-Z]{8})", headers["Location"]).group(1)
        status, headers, body = self.get(headers["Location"])
        self.assertEqual(status, 200)
        self.assertEqual(headers["Cache-Control"], "no-store")
        self.assertIn(b"<h1>Room 8C</h1>", body)
        self.assertIn(code.encode(), body)
        self.assertIn(f"http://127.0.0.1:{self.server.port}/c/{code}".encode(), body)
        self.assertEqual(self.post(self.one_record(), "made-by-form-0001", code=code), 201)
        self.assertIn(b"Ann", self.get(headers.get("Location") or f"/teacher/classes/{code}")[2])

        # name | with the token | status | said
        cases = [
            ("Room 8C", True, 409, b"You have a class named &quot;Room 8C&quot; already."),
            ("Room 7A", True, 303, None),  # bob's name, not ann's
            ("   ", True, 400, b"A class wants a name"),
            ("Room 9D", False, 403, None),
        ]
        for name, with_token, status, said in cases:
            with self.subTest(name):
                fields = {"name": name}
                if with_token:
                    fields["form_token"] = self.token_of(self.get("/teacher/")[2])
                answer, _, body = self.form("/teacher/classes", fields)
                self.assertEqual(answer, status)
                if said:
                    self.assertIn(said, body)
        self.assertEqual(self.server.request(
            "POST", "/teacher/classes", "name=Room+9E",
            {"Content-Type": "application/x-www-form-urlencoded"})[0], 403)
        classes = self.get("/teacher/")[2]
        self.assertEqual(classes.count(b"Room 8C"), 1)
        self.assertNotIn(b"Room 9D", classes)

    def test_the_table_holds_the_records_filtered_and_sorted(self):
        self.post_students([b"bea", b"Ann", b"Cy"], ["next.TVK", "intro.tvk", "intro.tvk"])
        status, _, body = self.get(self.page)
        self.assertEqual(status, 200)
        rows = cells_of_rows(body)
        self.assertEqual([cells[0] for _, cells in rows], ["bea", "Ann", "Cy"])  # as received
        counters = ["0"] * 10
        counters[3] = "12"
        self.assertEqual(rows[1][1][:7] + rows[1][1][8:18],
                         ["Ann", "01-02-2026", "10:00:00", "10:00:00", "intro.tvk", "algebra",
                          "records\\SHEET.TXT", *counters])
        for element in [b"<caption", b'<th scope="col"', b'id="records-filters"',
                        b'id="records-news"', b'role="status"', b'id="records-region"',
                        b'tabindex="0"', b'<script src="/teacher.js"']:
            self.assertIn(element, body)

        # query | names in order | the column sorted
        cases = [
            ("?lesson=intro.tvk", ["Ann", "Cy"], "Received"),
            ("?student=Cy", ["Cy"], "Received"),
            ("?sort=student", ["Ann", "bea", "Cy"], "Student"),
            ("?sort=student&order=desc", ["Cy", "bea", "Ann"], "Student"),
            ("?sort=lesson&lesson=intro.tvk&order=desc", ["Ann", "Cy"][::-1], "Lesson"),
            ("?sort=received&order=desc", ["Cy", "Ann", "bea"], "Received"),
            ("?sort=nothing", ["bea", "Ann", "Cy"], "Received"),
        ]
        for query, names, sorted_by in cases:
            with self.subTest(query):
                body = self.get(self.page + query)[2]
                self.assertEqual([cells[0] for _, cells in cells_of_rows(body)], names)
                heading = re.search(rb'<th scope="col" aria-sort="(\w+)"><a [^>]*>(\w+)', body)
                self.assertEqual(heading.group(2).decode(), sorted_by)
                self.assertEqual(heading.group(1) == b"descending", "desc" in query)
                rows_body = self.get(self.page + "/rows" + query)[2]
                self.assertEqual(cells_of_rows(rows_body), cells_of_rows(body))
        # The filters keep the sort, and each sort link the filters.
        body = self.get(self.page + "?sort=student&lesson=intro.tvk")[2]
        self.assertIn(b'<option value="intro.tvk" selected>', body)
        self.assertIn(b'name="sort" value="student"', body)
        self.assertIn(b"?lesson=intro.tvk&amp;sort=lesson", body)

    def test_the_rows_say_nothing_changed_until_a_record_comes(self):
        self.post_students([b"Ann"])
        status, headers, rows = self.get(self.page + "/rows")
        self.assertEqual(status, 200)
        generation = headers["ETag"]
        self.assertIn(f'data-generation="{generation.strip(chr(34))}"'.encode(),
                      self.get(self.page)[2])
        status, _, body = self.get(self.page + "/rows", headers={"If-None-Match": generation})
        self.assertEqual((status, body), (304, b""))
        later = os.path.join(self.folder.name, "later")
        os.makedirs(later)
        _, records = native_records(later, [b"Bea"])
        self.assertEqual(self.post(records[0], "class-page-record-late"), 201)
        status, headers, body = self.get(self.page + "/rows", headers={"If-None-Match": generation})
        self.assertEqual(status, 200)
        self.assertNotEqual(headers["ETag"], generation)
        self.assertEqual([cells[0] for _, cells in cells_of_rows(body)], ["Ann", "Bea"])

    def test_a_sheet_downloads_as_exported_and_as_guarded_csv(self):
        records = self.post_students([b"Ann", b"=HYPERLINK(1)", b"-2+3"])
        self.assertEqual(self.post(records[0], "class-page-record-other", sheet="A:\\MARKS.TXT"), 201)
        body = self.get(self.page)[2]
        link = re.search(rb'href="(/teacher/classes/[^"]+/sheet\?pack=algebra&amp;sheet='
                         rb'RECORDS%2FSHEET.TXT)"', body).group(1).decode().replace("&amp;", "&")
        self.assertIn(b"records\\SHEET.TXT</span>, 3 records", body)
        status, headers, raw = self.get(link)
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Disposition"], 'attachment; filename="SHEET.TXT"')
        self.assertEqual(raw, b"".join(records))
        with open(os.path.join(self.export(), self.code_6b, "algebra", "records", "SHEET.TXT"),
                  "rb") as exported:
            self.assertEqual(raw, exported.read())

        status, headers, csv = self.get(link.replace("/sheet?", "/sheet.csv?"))
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Disposition"], 'attachment; filename="SHEET.TXT.csv"')
        self.assertTrue(headers["Content-Type"].startswith("text/csv"))
        sheet = os.path.join(self.folder.name, "downloaded.txt")
        with open(sheet, "wb") as file:
            file.write(raw)
        self.assertEqual(csv, run("--records", sheet).stdout)
        lines = csv.split(b"\r\n")
        self.assertTrue(lines[2].startswith(b"'=HYPERLINK(1),01-02-2026,"), lines[2])
        self.assertTrue(lines[3].startswith(b"'-2+3,"), lines[3])
        self.assertTrue(lines[3].endswith(b",0,0,0,12,0,0,0,0,0,0"), lines[3])
        for missing in [link.replace("algebra", "geometry.zip"), link + "X"]:
            with self.subTest(missing):
                self.assertEqual(self.get(missing)[0], 404)

    def test_deletes_are_asked_then_done_with_the_token_and_their_ids_stay_known(self):
        records = self.post_students([b"Ann", b"Bea"])
        self.assertEqual(self.post(records[0], "class-page-record-other", sheet="OTHER.TXT"), 201)
        self.assertEqual(self.post(records[1], "class-page-record-of-7a", code=self.code_7a,
                                   sheet="SEVEN.TXT"), 201)
        ask = self.page + "/delete-record?id=class-page-record-0000"
        no_sheet = b"<h1>No such record sheet</h1>"
        # what | the question asked | status | said
        questions = [
            ("its own record", "/delete-record?id=class-page-record-0000", 200,
             b"Delete this record of Ann, 01-02-2026 10:00:00?"),
            ("no such record", "/delete-record?id=class-page-record-none", 404,
             b"<h1>No such record</h1>"),
            ("another class's record", "/delete-record?id=class-page-record-of-7a", 404,
             b"<h1>No such record</h1>"),
            ("its own sheet", "/delete-sheet?pack=algebra&sheet=RECORDS%2FSHEET.TXT", 200,
             b"Delete the sheet records\\SHEET.TXT of algebra with its 2 records?"),
            ("its own sheet of one record", "/delete-sheet?pack=algebra&sheet=OTHER.TXT", 200,
             b"Delete the sheet OTHER.TXT of algebra with its 1 record?"),
            ("no such sheet", "/delete-sheet?pack=algebra&sheet=NONE.TXT", 404, no_sheet),
            ("a sheet's folder", "/delete-sheet?pack=algebra&sheet=RECORDS", 404, no_sheet),
            ("a sheet of another pack", "/delete-sheet?pack=geometry&sheet=OTHER.TXT", 404,
             no_sheet),
            ("another class's sheet", "/delete-sheet?pack=algebra&sheet=SEVEN.TXT", 404, no_sheet),
        ]
        for what, question, status, said in questions:
            with self.subTest(what):
                answer, _, body = self.get(self.page + question)
                self.assertEqual(answer, status)
                self.assertIn(said, body)
                self.assertIn(f'href="{self.page}"'.encode(), body)
                self.assertNotIn(b"Bea", body)  # Room 7A's record is hers
        body = self.get(ask)[2]
        self.assertIn(f'<form method="post" action="{self.page}/delete-record">\n'
                      '<input type="hidden" name="id" value="class-page-record-0000">'.encode(),
                      body)
        self.assertIn(f'href="{self.page}">Cancel</a>'.encode(), body)
        token = self.token_of(body)
        bobs = self.session_of(self.sign_in(self.server, name="bob")[1])
        bobs_token = self.token_of(self.get("/teacher/", session=bobs)[2])
        # what | fields | the session | status
        cases = [
            ("no token", {"id": "class-page-record-0000"}, None, 403),
            ("another session's token", {"id": "class-page-record-0000", "form_token": bobs_token},
             None, 403),
            ("by another teacher", {"id": "class-page-record-0000", "form_token": bobs_token}, bobs, 404),
            ("no such record", {"id": "class-page-record-none", "form_token": token}, None, 404),
            ("another class's", {"id": "class-page-record-of-7a", "form_token": token}, None, 404),
        ]
        for what, fields, session, status in cases:
            with self.subTest(what):
                self.assertEqual(self.form(self.page + "/delete-record", fields, session)[0],
                                 status)
        self.assertEqual(len(cells_of_rows(self.get(self.page)[2])), 3)
        self.assertEqual(len(cells_of_rows(self.get(f"/teacher/classes/{self.code_7a}",
                                                    session=bobs)[2])), 1)
        status, headers, _ = self.form(self.page + "/delete-record",
                                       {"id": "class-page-record-0000", "form_token": token})
        self.assertEqual((status, headers["Location"]), (303, self.page))
        self.assertEqual([cells[0] for _, cells in cells_of_rows(self.get(self.page)[2])],
                         ["Bea", "Ann"])
        # The page sends it again, its answer lost: stored before, and not back.
        self.assertEqual(self.post(records[0], "class-page-record-0000"), 200)
        self.assertEqual(self.get(ask)[0], 404)

        ask = self.page + "/delete-sheet?pack=algebra&sheet=RECORDS%2FSHEET.TXT"
        status, _, body = self.get(ask)
        self.assertIn(b"Delete the sheet records\\SHEET.TXT of algebra with its 1 record?", body)
        self.assertEqual(self.form(self.page + "/delete-sheet",
                                   {"pack": "algebra", "sheet": "RECORDS/SHEET.TXT"})[0], 403)
        status, _, _ = self.form(self.page + "/delete-sheet", {
            "pack": "algebra", "sheet": "RECORDS/SHEET.TXT", "form_token": self.token_of(body)})
        self.assertEqual(status, 303)
        self.assertEqual(self.post(records[1], "class-page-record-0001"), 200)
        out = self.export()
        self.assertEqual(sorted(os.listdir(os.path.join(out, self.code_6b, "algebra"))),
                         ["OTHER.TXT"])
        body = self.get(self.page)[2]
        self.assertEqual([cells[0] for _, cells in cells_of_rows(body)], ["Ann"])
        self.assertNotIn(b"SHEET.TXT", body)

    def test_another_teachers_class_and_no_session_show_nothing(self):
        self.post_students([b"Ann"])
        bobs = self.session_of(self.sign_in(self.server, name="bob")[1])
        sheet = "?pack=algebra&sheet=RECORDS%2FSHEET.TXT"
        paths = ["", "/rows", "/qr", "/sheet" + sheet, "/sheet.csv" + sheet,
                 "/delete-record?id=class-page-record-0000", "/delete-sheet" + sheet]
        for path in paths:
            for who, session, status in [("bob", bobs, 404), ("nobody", "tovek_session=x", 403)]:
                with self.subTest(path, who=who):
                    answer, headers, body = self.get(self.page + path, session=session)
                    self.assertEqual(answer, status)
                    self.assertEqual(headers["Cache-Control"], "no-store")
                    for secret in [b"Room 6B", self.code_6b.encode(), b"Ann", b"SHEET"]:
                        self.assertNotIn(secret, body)
        self.assertEqual(self.get("/teacher/classes/NOSUCHCODE")[0], 404)

    def test_the_class_link_is_there_as_a_qr_code_small_and_large(self):
        server = self.server
        for path in [self.page, self.page + "/qr"]:
            with self.subTest(path):
                body = self.get(path)[2]
                svg = re.search(rb'<svg class="qr[^"]*"[^>]* viewBox="0 0 (\d+) \1" role="img" '
                                rb'aria-label="QR code of the class link"[^>]*>(.*?)</svg>', body,
                                re.S)
                self.assertIsNotNone(svg, body)
                modules = int(svg.group(1)) - 8  # the quiet zone of 4 on each side
                self.assertEqual((modules - 17) % 4, 0)  # a QR code's size: 17 + 4 a version
                self.assertIn(b'<path fill="#000" d="M4 4h7v1h-7z', svg.group(2))  # a finder
                self.assertIn(f"http://127.0.0.1:{server.port}/c/{self.code_6b}".encode(), body)
        self.assertIn(f'href="{self.page}/qr"'.encode(), self.get(self.page)[2])
        # A loopback name leads each student's device to itself: said beside the link.
        warning = b"the students' devices cannot open it"
        for host, warned in [(f"localhost:{server.port}", True), ("[::1]", True),
                             (f"127.0.0.1:{server.port}", True), ("school.example:8080", False)]:
            with self.subTest(host):
                body = self.get(self.page, headers={"Host": host})[2]
                self.assertEqual(warning in body, warned)
                self.assertIn(f"http://{host}/c/{self.code_6b}".encode(), body)


class Limits(ServerCase):
    def test_unknown_class_codes_are_limited_per_address(self):
        server = self.start()
        statuses = [server.request("GET", f"/c/GUESS{n:04}")[0] for n in range(101)]
        self.assertEqual(statuses[:100], [404] * 100)
        self.assertEqual(statuses[100], 429)
        self.assertEqual(server.request("GET", f"/c/{self.code_6b}")[0], 429)

    def test_failed_sign_ins_are_limited_per_address_that_a_named_proxy_gives(self):
        server = self.start("--behind-proxy=127.0.0.1")

        def sign_in(address, password):
            cookie, token = self.sign_in_form(server)
            return server.request(
                "POST", "/teacher/sign-in",
                urllib.parse.urlencode({"name": "ann", "password": password,
                                        "form_token": token}),
                {"Content-Type": "application/x-www-form-urlencoded", "Cookie": cookie,
                 "X-Forwarded-For": f"203.0.113.9, {address}",
                 "X-Forwarded-Proto": "https"})

        self.assertEqual([sign_in("10.0.0.1", "wrong")[0] for _ in range(10)], [403] * 10)
        status, headers, _ = sign_in("10.0.0.1", PASSWORD)
        self.assertEqual(status, 429)
        self.assertEqual(headers.get_all("Cache-Control"), ["no-store"])
        status, headers, _ = sign_in("10.0.0.2", PASSWORD)
        self.assertEqual(status, 303)
        self.assertEqual(headers.get_all("Cache-Control"), ["no-store"])
        self.assertIn("Secure", headers["Set-Cookie"])  # the proxy said https
        body = server.request("GET", "/teacher/", headers={
            "Cookie": headers["Set-Cookie"].split(";")[0], "Host": "lessons.example",
            "X-Forwarded-For": "10.0.0.2", "X-Forwarded-Proto": "https"})[2]
        self.assertIn(f"https://lessons.example/c/{self.code_6b}".encode(), body)

    def sign_in_from(self, server, address, password="wrong"):
        """A sign-in as the proxy forwards it, its form fetched: to be sent when called."""
        cookie, token = self.sign_in_form(server)
        fields = urllib.parse.urlencode({"name": "ann", "password": password,
                                         "form_token": token})
        headers = {"Content-Type": "application/x-www-form-urlencoded", "Cookie": cookie,
                   "X-Forwarded-For": address}
        return lambda: server.request("POST", "/teacher/sign-in", fields, headers)

    def test_failed_sign_ins_sent_at_once_are_limited_all_the_same(self):
        server = self.start("--behind-proxy=127.0.0.1")
        sign_ins = [self.sign_in_from(server, "10.0.0.1") for _ in range(40)]
        gate = threading.Barrier(len(sign_ins))
        statuses = []

        def send(sign_in):
            gate.wait()
            statuses.append(sign_in()[0])
        threads = [threading.Thread(target=send, args=(sign_in,)) for sign_in in sign_ins]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(60)
        self.assertLessEqual(statuses.count(403), 10, statuses)
        self.assertEqual(statuses.count(403) + statuses.count(429), 40, statuses)

    def test_guesses_over_their_limit_write_nothing(self):
        server = self.start("--behind-proxy=127.0.0.1")
        record = self.one_record()
        for n in range(100):
            self.assertEqual(self.post(record, f"guessed-record-{n:04}", code=f"GUESS{n:04}"), 404)
        for n in range(10):
            self.assertEqual(self.sign_in_from(server, "10.0.0.1")()[0], 403)
        # While no write can be made, requests over their limit are answered all the same.
        blocker = sqlite3.connect(os.path.join(self.data, "classroom.sqlite3"),
                                  isolation_level=None)
        blocker.execute("BEGIN EXCLUSIVE")
        try:
            cases = [
                ("a post to an unknown class",
                 lambda: self.post(record, "guessed-record-more", code="GUESSMORE")),
                ("a class page", lambda: server.request("GET", "/c/GUESSMORE")[0]),
                ("a sign-in", lambda: self.sign_in_from(server, "10.0.0.1", PASSWORD)()[0]),
            ]
            for what, request in cases:
                with self.subTest(what):
                    self.assertEqual(request(), 429)
        finally:
            blocker.execute("ROLLBACK")
            blocker.close()

    def test_forwarded_addresses_are_not_believed_without_a_named_proxy(self):
        server = self.start()
        for n in range(100):
            server.request("GET", f"/c/GUESS{n:04}", headers={"X-Forwarded-For": f"10.0.1.{n}"})
        self.assertEqual(server.request("GET", "/c/GUESS",
                                        headers={"X-Forwarded-For": "10.9.9.9"})[0], 429)

    def test_plain_http_beyond_loopback_is_warned_of(self):
        def free_port():
            with socket.socket() as holder:
                holder.bind(("127.0.0.1", 0))
                return holder.getsockname()[1]

        for options, warned in [(["--listen=0.0.0.0:{}"], True),
                                (["--listen=0.0.0.0:{}", "--behind-proxy=10.0.0.1"], False),
                                (["--listen=127.0.0.1:{}"], False)]:
            with self.subTest(options):
                port = free_port()
                process = subprocess.Popen(
                    [TOVEK, "--serve", f"--data={self.data}", options[0].format(port),
                     *options[1:]], stderr=subprocess.PIPE)
                said = b""
                while b"serving" not in said:
                    line = process.stderr.readline()
                    self.assertTrue(line, said)
                    said += line
                process.send_signal(signal.SIGINT)
                self.assertEqual(process.wait(30), 0)
                self.assertEqual(b"in clear" in said, warned, said)


class Packs(ServerCase):
    def test_the_class_page_lists_the_packs_and_their_lessons(self):
        outside = os.path.join(self.folder.name, "outside")
        os.makedirs(outside)
        os.symlink(outside, os.path.join(self.lessons, "linked"))
        os.makedirs(os.path.join(self.lessons, ".hidden"))
        server = self.start()
        status, _, body = server.request("GET", f"/c/{self.code_6b}")
        self.assertEqual(status, 200)
        for name in [b"algebra", b"intro.tvk", b"more/next.TVK", b"geometry.zip", b"shapes.tvk"]:
            self.assertIn(name, body)
        for name in [b"linked", b"hidden", b"notes.txt"]:
            self.assertNotIn(name, body)
        self.assertEqual(server.request("GET", "/c/NOSUCHCODE")[0], 404)

        status, headers, _ = server.request(
            "GET", f"/c/{self.code_6b}?pack=algebra&start=intro.tvk")
        self.assertEqual(status, 303)
        target = urllib.parse.urlparse(headers["Location"])
        query = urllib.parse.parse_qs(target.query)
        self.assertEqual(query["start"], ["intro.tvk"])
        self.assertEqual(query["class"], [self.code_6b])
        status, _, zipped = server.request("GET", query["pack"][0])
        self.assertEqual(status, 200)
        with zipfile.ZipFile(io.BytesIO(zipped)) as pack:
            self.assertEqual(sorted(pack.namelist()), ["algebra/intro.tvk",
                                                       "algebra/more/next.TVK",
                                                       "algebra/notes.txt"])
            self.assertEqual(pack.read("algebra/intro.tvk"), LESSON)
        with open(os.path.join(self.lessons, "geometry.zip"), "rb") as file:
            self.assertEqual(server.request("GET", f"/c/{self.code_6b}/packs/geometry.zip")[2],
                             file.read())
        for path in [f"/c/{self.code_6b}/packs/linked", f"/c/{self.code_6b}/packs/..",
                     f"/c/{self.code_6b}/packs/%2E%2E%2Fdata", "/c/NOSUCHCODE/packs/algebra",
                     f"/c/{self.code_6b}?pack=..%2Fdata&start=x.tvk"]:
            with self.subTest(path):
                self.assertEqual(server.request("GET", path)[0], 404)

    def test_a_large_pack_is_streamed(self):
        with zipfile.ZipFile(os.path.join(self.lessons, "large.zip"), "w") as pack:
            pack.writestr("large/big.bin", os.urandom(20 << 20))
        with open(os.path.join(self.lessons, "large.zip"), "rb") as file:
            expected = file.read()
        server = self.start()
        server.request("GET", f"/c/{self.code_6b}/packs/geometry.zip")  # its code read once
        before = server.resident_kib()
        highest = [before]
        done = threading.Event()

        def watch():
            while not done.wait(0.02):
                highest[0] = max(highest[0], server.resident_kib())

        watcher = threading.Thread(target=watch)
        watcher.start()
        connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
        connection.request("GET", f"/c/{self.code_6b}/packs/large.zip")
        response = connection.getresponse()
        received = b""
        while chunk := response.read(1 << 20):
            received += chunk
            time.sleep(0.01)  # a client slower than the disk
        connection.close()
        done.set()
        watcher.join()
        self.assertEqual((response.status, received == expected), (200, True))
        self.assertLess(highest[0] - before, 2 * 1024)  # of 20 MiB

    def test_the_page_is_served_from_its_folder_only(self):
        web = os.path.join(self.folder.name, "web")
        os.makedirs(web)
        for name, text in [("index.html", b"<p>page</p>"), ("tovek.wasm", b"\0asm")]:
            with open(os.path.join(web, name), "wb") as file:
                file.write(text)
        secret = os.path.join(self.folder.name, "secret.js")
        with open(secret, "wb") as file:
            file.write(b"secret")
        os.symlink(secret, os.path.join(web, "linked.js"))
        server = self.start(web=web)
        status, headers, body = server.request("GET", "/")
        self.assertEqual((status, body), (200, b"<p>page</p>"))
        status, headers, _ = server.request("GET", "/tovek.wasm")
        self.assertEqual(headers["Content-Type"], "application/wasm")
        for path in ["/linked.js", "/../secret.js", "/%2E%2E/secret.js", "/nothing.js"]:
            with self.subTest(path):
                self.assertEqual(server.request("GET", path)[0], 404)


class Stopping(ServerCase):
    def test_a_slow_client_is_cut_off(self):
        server = self.start()
        client = socket.create_connection(("127.0.0.1", server.port))
        client.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")  # and nothing more
        client.settimeout(30)
        started = time.monotonic()
        answer = b""
        while chunk := client.recv(1024):
            answer += chunk
        self.assertLess(time.monotonic() - started, 10)
        self.assertNotIn(b"ok", answer)  # never taken as a request
        client.close()
        self.assertEqual(server.request("GET", "/healthz")[0], 200)

    def test_headers_over_16_kib_are_refused_and_not_kept(self):
        server = self.start()
        lines = b"".join(b"X-Filler-%06d: %s\r\n" % (n, b"f" * 80) for n in range(40000))
        request = b"GET /healthz HTTP/1.1\r\nHost: x\r\n" + lines + b"\r\n"
        server.raw(request[:64 * 1024])  # the code of a refusal read from the disk once
        before = server.resident_kib()
        answer = server.raw(request)
        self.assertTrue(answer == b"" or answer.startswith(b"HTTP/1.1 431"), answer[:200])
        self.assertLess(server.resident_kib() - before, 1024)  # of 3.8 MB sent
        self.assertEqual(server.request("GET", "/healthz")[0], 200)

    def test_a_client_that_trickles_is_cut_off_at_the_deadline(self):
        server = self.start()
        request = b"POST /teacher/sign-in HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n"
        client = socket.create_connection(("127.0.0.1", server.port))
        client.settimeout(1)
        started = time.monotonic()
        closed = None
        for byte in request[:12]:  # one byte a second, never a whole request
            try:
                client.sendall(bytes([byte]))
                if client.recv(1024) == b"":
                    closed = time.monotonic() - started
                    break
            except socket.timeout:
                continue
            except OSError:
                closed = time.monotonic() - started
                break
        client.close()
        self.assertIsNotNone(closed)
        self.assertGreater(closed, 4)
        self.assertLess(closed, 5 + 2)

    def test_sigterm_answers_the_requests_under_way_and_exits_0(self):
        server = self.start()
        record = self.one_record()
        body = json.dumps({"id": "under-way-record-1", "pack": "algebra", "sheet": "S.TXT",
                           "record": base64.b64encode(record).decode()}).encode()
        client = socket.create_connection(("127.0.0.1", server.port))
        client.sendall(f"POST /api/v1/classes/{self.code_6b}/records HTTP/1.1\r\nHost: x\r\n"
                       f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n"
                       "\r\n".encode() + body[:10])
        time.sleep(0.5)
        server.process.send_signal(signal.SIGTERM)
        time.sleep(0.5)
        client.sendall(body[10:])
        client.settimeout(30)
        answer = client.recv(4096)
        self.assertTrue(answer.startswith(b"HTTP/1.1 201"), answer)
        client.close()
        self.assertEqual(server.process.wait(30), 0)
        out = self.export()
        with open(os.path.join(out, self.code_6b, "algebra", "S.TXT"), "rb") as file:
            self.assertEqual(file.read(), record)

    def test_every_record_answered_is_kept_through_a_kill(self):
        server = self.start()
        _, records = native_records(self.folder.name, [b"Ann", b"Bea"])
        answered = {}
        lock = threading.Lock()

        def post_until_gone(worker):
            for n in range(100000):
                record_id = f"kill-{worker}-{n:010}"
                try:
                    status = self.post(records[n % 2], record_id, server=server,
                                       sheet=f"W{worker}.TXT")
                except (OSError, http.client.HTTPException):
                    return
                if status in (200, 201):
                    with lock:
                        answered[record_id] = (worker, records[n % 2])

        posters = [threading.Thread(target=post_until_gone, args=(w,)) for w in range(4)]
        for poster in posters:
            poster.start()
        time.sleep(1.5)
        server.process.kill()
        server.process.wait()
        for poster in posters:
            poster.join(30)
        self.assertGreater(len(answered), 10)
        restarted = self.start()
        self.assertEqual(restarted.request("GET", "/healthz")[0], 200)
        restarted.stop()
        out = self.export()
        for worker in range(4):
            kept = sorted(record_id for record_id, (w, _) in answered.items() if w == worker)
            path = os.path.join(out, self.code_6b, "algebra", f"W{worker}.TXT")
            with open(path, "rb") as file:
                exported = file.read()
            # Records are stored in the order sent, each whole; the last may have been stored
            # without its answer arriving.
            expected = b"".join(answered[record_id][1] for record_id in kept)
            self.assertTrue(exported.startswith(expected), worker)
            self.assertLessEqual(len(exported) - len(expected), len(records[0]))


class RequestLog(ServerCase):
    QUOTED = r'"((?:[^"\\]|\\x[0-9A-F]{2})*)"'
    LINE = re.compile(r'^(\S+) - - \[(\d\d/[A-Z][a-z]{2}/\d{4}:\d\d:\d\d:\d\d \+0000)\] '
                      + QUOTED + r' (\d{3}) (\d+|-) "-" ' + QUOTED + r'\n$')

    def test_each_answer_is_one_line_of_the_combined_format_without_secrets(self):
        server = self.start("--behind-proxy=127.0.0.1")
        browser = {"User-Agent": 'Pupil "Browser"/1.0', "X-Forwarded-For": "198.51.100.7"}
        expected = []

        def request(method, path, body=None, logged_path=None, **headers):
            status, answer_headers, answer = server.request(method, path, body,
                                                            dict(browser, **headers))
            expected.append(("198.51.100.7", f"{method} {logged_path or path} HTTP/1.1",
                             str(status), str(len(answer)) if answer else "-",
                             r"Pupil \x22Browser\x22/1.0"))
            return status, answer_headers, answer

        self.assertEqual(request("GET", "/healthz")[0], 200)
        self.assertEqual(request("HEAD", "/healthz")[0], 200)
        self.assertEqual(request("GET", f"/c/{self.code_6b}?pack=algebra")[0], 200)
        self.assertEqual(request("GET", "/no/such/page")[0], 404)
        status, headers, body = request("GET", "/teacher/")
        form_cookie = headers["Set-Cookie"].split(";")[0]
        token = re.search(rb'name="form_token" value="([^"]+)"', body).group(1).decode()
        form = urllib.parse.urlencode({"name": "ann", "password": PASSWORD, "form_token": token})
        status, headers, _ = request(
            "POST", "/teacher/sign-in", body=form, Cookie=form_cookie,
            **{"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(status, 303)
        session = headers["Set-Cookie"].split(";")[0]
        self.assertEqual(request("GET", "/teacher/", Cookie=session)[0], 200)
        # Secrets put in a query by hand, where a browser's form never puts them: not taken (a
        # password in an address is kept by proxies and logs), and not logged either.
        query = f"name=ann&password={urllib.parse.quote_plus(PASSWORD)}&form_token={token}&x="
        self.assertEqual(request("POST", f"/teacher/sign-in?{query}", body="", Cookie=form_cookie,
                                 logged_path="/teacher/sign-in?name=ann&password=-&form_token=-&x=",
                                 **{"Content-Type": "application/x-www-form-urlencoded"})[0], 403)
        record = json.dumps({"id": "logged-record-0001", "pack": "algebra", "sheet": "S.TXT",
                             "record": base64.b64encode(self.one_record()).decode()})
        self.assertEqual(request("POST", f"/api/v1/classes/{self.code_6b}/records", body=record,
                                 **{"Content-Type": "application/json"})[0], 201)
        # A path and a browser's name of bytes that each take four characters in the log: one
        # line all the same, within what a pipe writes in one piece.
        answer = server.raw(b"GET /healthz?" + b"\xff" * 5000 + b" HTTP/1.1\r\nUser-Agent: " +
                            b'"' * 5000 + b"\r\nConnection: close\r\n\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.1 200"), answer[:100])
        # Refused before its headers were read: only the connection's address is known.
        lines = b"".join(b"X-Filler-%03d: %s\r\n" % (n, b"f" * 80) for n in range(400))
        answer = server.raw(b"GET /healthz HTTP/1.1\r\n" + lines + b"\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.1 431"), answer[:100])
        size = re.search(rb"Content-Length: (\d+)", answer).group(1).decode()
        expected.append(("127.0.0.1", "-", "431", size, "-"))
        self.assertEqual(server.stop(), 0)

        long = [line for line in server.said if line.startswith("127.0.0.1 ") and "\\xFF" in line]
        self.assertEqual(len(long), 1, long)
        self.assertLessEqual(len(long[0].encode()), 4096)
        found = self.LINE.match(long[0])
        self.assertTrue(found, long[0])
        self.assertTrue(found.group(3).startswith(r"GET /healthz?\xFF\xFF"), found.group(3))
        self.assertTrue(found.group(6).startswith(r"\x22\x22"), found.group(6))
        logged = [found.groups() for line in server.said
                  if line not in long and (found := self.LINE.match(line))]
        got = [(address, line, status, size, agent)
               for address, _, line, status, size, agent in logged]
        self.assertEqual(got, expected, "".join(server.said))
        said = "".join(server.said)
        for secret in [PASSWORD, urllib.parse.quote_plus(PASSWORD), token,
                       form_cookie.split("=", 1)[1], session.split("=", 1)[1]]:
            self.assertNotIn(secret, said)


class DiskFull(ServerCase):
    """The database on a small filesystem of its own, filled up while records come."""

    def setUp(self):
        super().setUp()
        small = os.path.join(self.folder.name, "small")
        os.makedirs(small)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", small],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            if "permission denied" in mounted.stderr.lower() or os.geteuid() != 0:
                self.skipTest(f"no tmpfs may be mounted here: {mounted.stderr.strip()}")
            self.fail(f"mount: {mounted.stderr}")
        self.addCleanup(subprocess.run, ["umount", "-l", small], check=True)
        for name in os.listdir(self.data):
            with open(os.path.join(self.data, name), "rb") as source, \
                    open(os.path.join(small, name), "wb") as copy:
                copy.write(source.read())
        self.data = small
        self.filler = os.path.join(small, "filler")
        with open(self.filler, "wb") as filler:
            filler.write(b"\0" * 384 * 1024)

    def test_a_full_disk_is_a_503_until_there_is_room_and_nothing_is_half_written(self):
        server = self.start()
        _, records = native_records(self.folder.name, [b"Ann", b"Bea"])
        stored = []

        def post(n):
            record_id = f"full-disk-record-{n:06}-" + "x" * 40
            status = self.post(records[n % 2], record_id, sheet="FULL.TXT")
            self.assertIn(status, (201, 503), n)
            if status == 201:
                stored.append(records[n % 2])
            return status

        # Until the disk is full for good: a small record may still fit where a larger did not.
        n, refused_in_a_row = 0, 0
        while refused_in_a_row < 10:
            refused_in_a_row = refused_in_a_row + 1 if post(n) == 503 else 0
            n += 1
            self.assertLess(n, 2500, "the disk never filled")
        self.assertGreater(len(stored), 10)
        self.assertEqual(server.request("GET", "/healthz")[0], 503)

        os.remove(self.filler)
        self.assertEqual(server.request("GET", "/healthz")[0::2], (200, b"ok\n"))
        for n in range(n + 1, n + 6):
            self.assertEqual(post(n), 201)
        self.assertEqual(server.stop(), 0)
        with open(os.path.join(self.export(), self.code_6b, "algebra", "FULL.TXT"), "rb") as file:
            self.assertEqual(file.read(), b"".join(stored))


def main():
    global TOVEK
    TOVEK = os.path.abspath(sys.argv[1])
    groups = sys.argv[2:]
    loader = unittest.TestLoader()
    module = sys.modules[__name__]
    suite = (unittest.TestSuite(loader.loadTestsFromTestCase(getattr(module, group))
                                for group in groups)
             if groups else loader.loadTestsFromModule(module))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
