#!/usr/bin/env python3
"""Two `tovek --serve` on one PostgreSQL behind a real nginx, under a load of students posting
records as the page does (each record sent again with its ID until it is answered 201 or 200),
while one server is killed or PostgreSQL stops and starts again: every record of the load is
stored in the end, each once.

    proxy_load_test.py TOVEK [GROUP]...
"""
import base64
import http.client
import json
import os
import random
import signal
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import postgres_cluster  # noqa: E402
import server_test  # noqa: E402
from nginx_proxy import Proxy  # noqa: E402
from postgres_server_test import DatabaseCase  # noqa: E402

# Sized for a CI machine of two cores: the servers, nginx and PostgreSQL share them.
STUDENTS = 12
RECORDS = 2000


class Load:
    """Students posting RECORDS records through the proxy, each with a random ID, each sent
    again until it is answered 201 or 200. `at(share, event)` sets the event once that share of
    the records has been answered; `refused` counts the answers that were not."""

    def __init__(self, proxy, code, record):
        self.proxy, self.code = proxy, code
        self.records = {f"load-{random.getrandbits(64):016x}":
                        record.replace(b"NAME.....Ann", b"NAME.....S%05d" % n)
                        for n in range(RECORDS)}
        self.waiting = list(self.records)
        self.answered = {}
        self.refused = 0
        self.marks = []
        self.lock = threading.Lock()
        self.threads = [threading.Thread(target=self.student, daemon=True)
                        for _ in range(STUDENTS)]

    def at(self, share, event):
        self.marks.append((int(RECORDS * share), event))
        return event

    def start(self):
        for thread in self.threads:
            thread.start()
        return self

    def join(self):
        for thread in self.threads:
            thread.join(120)

    def student(self):
        while True:
            with self.lock:
                if not self.waiting:
                    return
                record_id = self.waiting.pop()
            while (status := self.post(record_id)) not in (200, 201):
                with self.lock:
                    self.refused += 1
                time.sleep(0.02)  # as the page pauses before sending again
            with self.lock:
                self.answered[record_id] = status
                for count, event in self.marks:
                    if len(self.answered) >= count:
                        event.set()

    def post(self, record_id):
        body = json.dumps({"id": record_id, "pack": "algebra", "sheet": "records\\SHEET.TXT",
                           "record": base64.b64encode(self.records[record_id]).decode()})
        connection = http.client.HTTPConnection("127.0.0.1", self.proxy.port, timeout=30)
        try:
            connection.request("POST", f"/api/v1/classes/{self.code}/records", body,
                               {"Content-Type": "application/json"})
            response = connection.getresponse()
            response.read()
            return response.status
        except OSError as problem:
            return problem
        finally:
            connection.close()


class BehindNginx(DatabaseCase):
    def setUp(self):
        super().setUp()
        self.servers = [self.start("--behind-proxy=127.0.0.1", "--pool=4") for _ in range(2)]
        self.proxy = Proxy([server.port for server in self.servers])
        self.addCleanup(self.proxy.stop)
        self.load = Load(self.proxy, self.code_6b, self.one_record())

    def assert_every_record_stored_once(self):
        self.load.join()
        self.assertEqual(sorted(self.load.answered), sorted(self.load.records))
        with open(os.path.join(self.export(), self.code_6b, "algebra", "records", "SHEET.TXT"),
                  "rb") as sheet:
            stored = sheet.read()
        size = len(next(iter(self.load.records.values())))  # the names are of one length
        records = [stored[at:at + size] for at in range(0, len(stored), size)]
        self.assertEqual(len(records), RECORDS)
        self.assertEqual(sorted(records), sorted(self.load.records.values()))


class ServerKilled(BehindNginx):
    def test_a_server_killed_under_load_loses_nothing_it_answered(self):
        killed = self.load.at(1 / 3, threading.Event())
        self.load.start()
        self.assertTrue(killed.wait(120))
        self.servers[0].process.send_signal(signal.SIGKILL)
        self.servers[0].process.wait(30)
        self.assert_every_record_stored_once()


class DatabaseRestarts(BehindNginx):
    """On a cluster of its own, which it stops."""

    def setUp(self):
        self.cluster = postgres_cluster.Cluster().create()
        self.addCleanup(self.cluster.remove)
        super().setUp()

    def test_the_servers_answer_503_until_postgresql_is_back_and_every_record_arrives(self):
        stopped = self.load.at(1 / 3, threading.Event())
        self.load.start()
        self.assertTrue(stopped.wait(120))
        self.cluster.stop()
        for server in self.servers:
            self.assertEqual(server.request("GET", "/healthz")[0], 503)
        refused_before = self.load.refused
        # The students keep sending while PostgreSQL is away.
        while self.load.refused < refused_before + 4 * STUDENTS:
            time.sleep(0.05)
        answered = len(self.load.answered)
        self.cluster.start()
        for server in self.servers:
            self.assertEqual(server.request("GET", "/healthz")[0::2], (200, b"ok\n"))
        self.assertLess(answered, RECORDS)
        self.assert_every_record_stored_once()


if __name__ == "__main__":
    server_test.TOVEK = os.path.abspath(sys.argv[1])
    module = sys.modules[__name__]
    groups = sys.argv[2:] or ["ServerKilled", "DatabaseRestarts"]
    suite = unittest.TestSuite(unittest.TestLoader().loadTestsFromTestCase(getattr(module, group))
                               for group in groups)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
