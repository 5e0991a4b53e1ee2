#!/usr/bin/env python3
"""Servers on a real PostgreSQL over real HTTP: two `tovek --serve --database=...` sharing one
database of the tests' cluster (the ctest fixture's, named by the state file in
TOVEK_TEST_POSTGRES), the move of a school's embedded database into PostgreSQL, and a server
whose PostgreSQL stops and starts again (on a cluster of that test's own).

    postgres_server_test.py TOVEK [GROUP]...
"""
import filecmp
import os
import re
import sqlite3
import sys
import tempfile
import threading
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import postgres_cluster  # noqa: E402
import server_test  # noqa: E402
from server_test import PASSWORD, Server, ServerCase  # noqa: E402


def same_trees(one, other):
    """Whether two folders hold the same files, byte for byte."""
    compared = filecmp.dircmp(one, other)
    if compared.left_only or compared.right_only or compared.funny_files:
        return False
    _, mismatch, errors = filecmp.cmpfiles(one, other, compared.common_files, shallow=False)
    return not mismatch and not errors and all(
        same_trees(os.path.join(one, sub), os.path.join(other, sub)) for sub in compared.common_dirs)


class DatabaseCase(ServerCase):
    """ServerCase's teachers, classes and packs, in a database of its own."""

    cluster = None

    def setUp(self):
        if self.cluster is None:
            state = os.environ.get("TOVEK_TEST_POSTGRES")
            if not state:
                self.skipTest("no cluster: run under ctest (or postgres_cluster.py start STATE)")
            DatabaseCase.cluster = postgres_cluster.from_state(state)
        name = re.sub(r"\W", "_", self.id().split(".", 1)[1]).lower()
        self.database = self.cluster.new_database(name)
        super().setUp()

    def admin(self, *arguments, stdin=b"", check=True):
        return server_test.run("--serve", f"--database={self.database}", *arguments,
                               stdin=stdin, check=check)

    def start(self, *options, web=None):
        server = Server(None, self.lessons, *options, web=web, database=self.database)
        self.addCleanup(self.end_server, server)
        self.server = self.server or server
        return server

    def at_once(self, *calls):
        """What each call gives, all of them sent together."""
        gate = threading.Barrier(len(calls))
        answers = [None] * len(calls)

        def send(index):
            gate.wait()
            answers[index] = calls[index]()
        threads = [threading.Thread(target=send, args=(n,)) for n in range(len(calls))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(60)
        return answers

    def sign_in(self, server, password=PASSWORD, address=None):
        cookie, token = self.sign_in_form(server)
        headers = {"Content-Type": "application/x-www-form-urlencoded", "Cookie": cookie}
        if address:
            headers["X-Forwarded-For"] = address
        fields = {"name": "ann", "password": password, "form_token": token}
        status, answer, _ = server.request("POST", "/teacher/sign-in",
                                           urllib.parse.urlencode(fields), headers)
        return status, answer


class TwoServers(DatabaseCase):
    def test_a_teacher_signed_in_on_one_is_signed_in_on_the_other(self):
        one, other = self.start(), self.start()
        status, headers = self.sign_in(one)
        self.assertEqual(status, 303)
        session = headers["Set-Cookie"].split(";")[0]
        status, _, body = other.request("GET", "/teacher/", headers={"Cookie": session})
        self.assertEqual(status, 200)
        self.assertIn(self.code_6b.encode(), body)
        # Signed out on the other, with the form the other gave: out on both.
        token = re.search(rb'name="form_token" value="([^"]+)"', body).group(1).decode()
        self.assertEqual(other.request("POST", "/teacher/sign-out", "form_token=" + token,
                                       {"Content-Type": "application/x-www-form-urlencoded",
                                        "Cookie": session})[0], 303)
        body = one.request("GET", "/teacher/", headers={"Cookie": session})[2]
        self.assertNotIn(self.code_6b.encode(), body)

    def test_one_record_posted_to_both_at_once_is_stored_once(self):
        one, other = self.start(), self.start()
        record = self.one_record()
        for round_number in range(10):
            record_id = f"both-at-once-{round_number:04}"
            statuses = self.at_once(lambda: self.post(record, record_id, server=one),
                                    lambda: self.post(record, record_id, server=other))
            self.assertEqual(sorted(statuses), [200, 201], round_number)
        with open(os.path.join(self.export(), self.code_6b, "algebra", "records", "SHEET.TXT"),
                  "rb") as f:
            self.assertEqual(f.read(), record * 10)

    def test_a_sheets_records_are_in_the_order_the_database_received_them(self):
        one, other = self.start(), self.start()
        _, records = server_test.native_records(self.folder.name, [b"Ann", b"Bob", b"Cy", b"Di"])
        # IDs that sort against the order sent, so that only the order received gives it.
        for n, record in enumerate(records * 2):
            self.assertEqual(self.post(record, f"in-the-order-{99 - n:04}",
                                       server=[one, other][n % 2]), 201)
        with open(os.path.join(self.export(), self.code_6b, "algebra", "records", "SHEET.TXT"),
                  "rb") as sheet:
            self.assertEqual(sheet.read(), b"".join(records * 2))

    def test_failed_sign_ins_are_counted_across_servers(self):
        one, other = self.start("--behind-proxy=127.0.0.1"), self.start("--behind-proxy=127.0.0.1")
        failed = [self.sign_in(server, "wrong", "10.0.0.1")[0] for server in [one, other] * 5]
        self.assertEqual(failed, [403] * 10)
        self.assertEqual(self.sign_in(one, address="10.0.0.1")[0], 429)
        self.assertEqual(self.sign_in(other, address="10.0.0.1")[0], 429)
        self.assertEqual(self.sign_in(other, address="10.0.0.2")[0], 303)


class CopyTo(DatabaseCase):
    """ServerCase's school in its embedded database, moved into an empty district database."""

    def admin(self, *arguments, stdin=b"", check=True):
        return server_test.run("--serve", f"--data={self.data}", *arguments, stdin=stdin,
                               check=check)

    def district(self, *arguments, check=True):
        return server_test.run("--serve", f"--database={self.database}", *arguments,
                               check=check)

    def test_every_sheet_is_kept_byte_for_byte_and_a_database_not_empty_refused(self):
        _, records = server_test.native_records(self.folder.name, [b"Ann", b"Bob", b"Cy"])
        school = Server(self.data, self.lessons)
        self.addCleanup(self.end_server, school)
        for n, record in enumerate(records):
            for code, sheet in [(self.code_6b, "records\\SHEET.TXT"),
                                (self.code_7a, "records\\deeper\\Other.txt")]:
                self.assertEqual(self.post(record, f"{code}-record-{n:04}", code, sheet,
                                           server=school), 201)
        school.stop()
        # A record deleted at the school, its ID kept as a deletion keeps it.
        with sqlite3.connect(os.path.join(self.data, "classroom.sqlite3")) as embedded:
            embedded.execute("INSERT INTO deleted_records VALUES ('deleted-at-school-01')")

        with_password = self.database.replace("tovek@", "tovek:secret-word@")
        copied = self.admin(f"--copy-to={with_password}")
        self.assertNotIn(b"secret-word", copied.stderr)
        school_export = self.export()
        district_export = os.path.join(self.folder.name, "district-export")
        self.district(f"--export-sheets={district_export}")
        self.assertTrue(same_trees(school_export, district_export))
        self.assertEqual(len(os.listdir(district_export)), 2)

        district = self.start()
        self.assertEqual(self.post(records[0], f"{self.code_6b}-record-0000", server=district),
                         200)
        self.assertEqual(self.sign_in(district)[0], 303)  # the password's hash came along
        self.assertEqual(self.post(records[0], "deleted-at-school-01", server=district), 200)
        self.assertEqual(self.post(records[0], "after-the-move-01", server=district), 201)

        refused = self.admin(f"--copy-to={with_password}", check=False)
        self.assertEqual(refused.returncode, 1)
        self.assertIn(b"empty", refused.stderr)
        self.assertNotIn(b"secret-word", refused.stderr)


class DatabaseOptions(unittest.TestCase):
    def test_options_that_do_not_go_together_and_a_password_never_shown(self):
        unanswered = "postgresql://ann:pass-word@127.0.0.1:1/classroom"
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                (["--data=" + folder, f"--database={unanswered}"], 2),
                (["--database=mysql://ann:pass-word@db/classroom"], 2),
                (["--pool=4"], 2),
                ([f"--database={unanswered}", "--pool=0"], 2),
                ([f"--database={unanswered}", f"--copy-to={unanswered}"], 2),
                (["--copy-to=sqlite://ann:pass-word@db", "--data=" + folder], 2),
                ([f"--copy-to={unanswered}", "--export-sheets=" + folder], 2),
                ([f"--database={unanswered}", "--add-class=8C", "--teacher=ann"], 1),
                ([f"--copy-to={unanswered}", "--data=" + os.path.join(folder, "none")], 1),
                # libpq's reasons for a URL it cannot read repeat the URL, password and all.
                (["--database=postgresql://ann:pass-word@[::1/classroom"], 1),
                (["--database=postgresql://ann:pass%zzword@db/classroom"], 1),
                (["--database=postgresql://ann:pass/word@127.0.0.1:1/classroom"], 1),
                ([f"--copy-to=postgresql://ann:pass/word@[::1/classroom", "--data=" + folder], 1),
            ]
            for arguments, status in cases:
                with self.subTest(arguments):
                    done = server_test.run("--serve", *arguments, check=False)
                    self.assertEqual(done.returncode, status, done.stderr)
                    for part in [b"pass-word", b"pass%zzword", b"pass/word"]:
                        self.assertNotIn(part, done.stderr)
                    self.assertFalse(os.path.exists(os.path.join(folder, "none")))


class DatabaseStops(ServerCase):
    """A server whose PostgreSQL stops and starts again, on a cluster of its own."""

    def test_posts_and_the_health_check_are_503_until_it_is_back(self):
        cluster = postgres_cluster.Cluster().create()
        self.addCleanup(cluster.remove)
        database = cluster.new_database("school")
        for teacher, group in [("ann", "6B")]:
            server_test.run("--serve", f"--database={database}", f"--add-teacher={teacher}",
                            stdin=PASSWORD.encode() + b"\n")
            self.code_6b = server_test.run("--serve", f"--database={database}",
                                           f"--add-class=Room {group}",
                                           f"--teacher={teacher}").stdout.decode().strip()
        server = Server(None, self.lessons, "--pool=2", database=database)
        self.addCleanup(self.end_server, server)
        record = self.one_record()
        self.assertEqual(self.post(record, "before-the-stop-01", server=server), 201)

        cluster.stop()
        self.assertEqual(server.request("GET", "/healthz")[0], 503)
        self.assertEqual(self.post(record, "while-stopped-01", server=server), 503)
        cluster.start()
        self.assertEqual(server.request("GET", "/healthz")[0::2], (200, b"ok\n"))
        self.assertEqual(self.post(record, "while-stopped-01", server=server), 201)
        self.assertEqual(self.post(record, "before-the-stop-01", server=server), 200)
        self.assertEqual([self.post(record, f"after-the-restart-{n:04}", server=server) for n in range(4)],
                         [201] * 4)


if __name__ == "__main__":
    server_test.TOVEK = os.path.abspath(sys.argv[1])
    groups = sys.argv[2:]
    loader = unittest.TestLoader()
    module = sys.modules[__name__]
    suite = (unittest.TestSuite(loader.loadTestsFromTestCase(getattr(module, group))
                                for group in groups)
             if groups else unittest.TestSuite(
                 loader.loadTestsFromTestCase(case) for case in [TwoServers, CopyTo, DatabaseOptions, DatabaseStops]))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
