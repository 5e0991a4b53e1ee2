"""Debian's nginx as a district runs it in front of its servers, started as the tests' own: its
configuration, logs and temporary files in a folder of its own, in the foreground, on a free
port of 127.0.0.1, passing each request on to one of the servers of an upstream.
"""
import grp
import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import time

# Every request is passed on to another server when the first cannot be reached, times out or
# answers 502 or 503, posts as well (non_idempotent): the requests sent through this proxy are
# records, whose ID makes a post sent twice, to one server or two, stored once. A server is
# tried again at each request (max_fails=0), so that a server back is used at once. Students
# connecting at once wait in a backlog as long as Linux allows, not in the SYN's resends.
CONFIGURATION = """\
{user}
worker_processes 2;
worker_rlimit_nofile {files};
error_log {prefix}/error.log warn;
events {{
    worker_connections {connections};
}}
http {{
    access_log off;
    client_body_temp_path {prefix}/client_body;
    proxy_temp_path {prefix}/proxy;
    fastcgi_temp_path {prefix}/fastcgi;
    uwsgi_temp_path {prefix}/uwsgi;
    scgi_temp_path {prefix}/scgi;
    upstream tovek {{
{servers}
        keepalive 32;
    }}
    server {{
        listen 127.0.0.1:{port} backlog=4096;
        client_max_body_size 64k;
        proxy_http_version 1.1;
        proxy_set_header Connection "";
        proxy_set_header Host $host;
        proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
        proxy_next_upstream error timeout http_502 http_503 non_idempotent;
        location / {{
            proxy_pass http://tovek;
        }}
    }}
}}
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def workers_user():
    """Run as root, nginx's workers would be nobody in a group nobody, which Debian does not
    have: they are nobody in nobody's own group. Run as anyone else, they stay that user."""
    if os.geteuid() != 0:
        return ""
    nobody = pwd.getpwnam("nobody")
    return f"user nobody {grp.getgrgid(nobody.pw_gid).gr_name};"


class Proxy:
    """nginx on a free port of 127.0.0.1 in front of the servers on those ports of 127.0.0.1,
    each of its two workers holding up to `connections` connections, to clients and servers."""

    def __init__(self, ports, connections=1024):
        self.prefix = tempfile.mkdtemp(prefix="tovek-nginx-")
        os.chmod(self.prefix, 0o755)  # for its workers, nobody when run as root
        servers = "\n".join(f"        server 127.0.0.1:{port} max_fails=0;" for port in ports)
        for attempt in range(5):
            self.port = free_port()
            configuration = os.path.join(self.prefix, "nginx.conf")
            with open(configuration, "w") as out:
                out.write(CONFIGURATION.format(user=workers_user(), prefix=self.prefix,
                                               servers=servers, port=self.port,
                                               connections=connections,
                                               files=connections + 64))
            self.process = subprocess.Popen(
                ["nginx", "-p", self.prefix, "-c", configuration, "-g",
                 f"daemon off; pid {self.prefix}/nginx.pid;"],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if self.wait_until_listening():
                return
            said = self.process.stderr.read().decode()
            if attempt == 4 or "Address already in use" not in said:
                shutil.rmtree(self.prefix, ignore_errors=True)
                raise AssertionError(f"nginx did not start: {said}")

    def wait_until_listening(self):
        """Whether nginx takes connections on its port; False once it has ended."""
        while self.process.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=5).close()
                return True
            except OSError:
                time.sleep(0.05)
        return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(30)
        self.process.stderr.close()
        shutil.rmtree(self.prefix, ignore_errors=True)
