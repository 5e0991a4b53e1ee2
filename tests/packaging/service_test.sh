#!/usr/bin/env bash
# The classroom server's systemd unit as the install writes it: systemd-analyze finds no fault
# in it and rates its exposure low, and its ExecStart line as it stands, with the settings of
# its default file (an administrator's port and lessons folder), serves as an unprivileged
# user whose own is only the state folder, within the unit's limits that can be set without
# systemd (no new privileges, no capabilities, the umask, no memory both written and run), and
# SIGTERM ends it with status 0; the same again with STORE set to a PostgreSQL cluster's URL.
# The default file is root's alone, as a password may be written in it. systemd itself is not
# run: the user and state folder it would make are made by hand, /var/lib in a mount namespace
# of the test's own.
#   service_test.sh BUILD_DIR
set -u
# A mount namespace and another user's ID are root's to make (CI runs as root).
[ "$(id -u)" = 0 ] || { echo "skipped: not root"; exit 77; }
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
stage=$work/stage
failed=0

if ! DESTDIR=$stage cmake --install "$build" --prefix /usr > "$work/install.log" 2>&1; then
    echo "--- the install failed"
    cat "$work/install.log"
    exit 1
fi
unit=$stage/usr/lib/systemd/system/tovek-classroom.service
defaults=$stage/etc/default/tovek-classroom
[ -f "$unit" ] && [ -f "$defaults" ] || { echo "--- no unit or no default file installed"; exit 1; }
[ "$(stat -c %a "$defaults")" = 600 ] ||
    { echo "--- the default file is not root's alone: $(stat -c %a "$defaults")"; failed=1; }

# The program and its manual page where the stage has them.
sed "s|=/usr/bin/tovek |=$stage/usr/bin/tovek |" "$unit" > "$work/tovek-classroom.service"
if ! MANPATH=$stage/usr/share/man systemd-analyze verify "$work/tovek-classroom.service" \
    > "$work/verify.log" 2>&1; then
    echo "--- systemd-analyze verify:"
    cat "$work/verify.log"
    failed=1
fi
if ! systemd-analyze security --offline=yes --threshold=20 "$work/tovek-classroom.service" \
    > "$work/security.log" 2>&1; then
    echo "--- systemd-analyze security rates the unit's exposure over 2.0:"
    tail -3 "$work/security.log"
    failed=1
fi

# Memory that is written and then run would be refused: neither the program nor its modules
# need their code changed when loaded.
for binary in "$stage"/usr/bin/tovek "$stage"/usr/lib/tovek/*.so; do
    if readelf -d "$binary" | grep -q TEXTREL; then
        echo "--- $binary has text relocations: MemoryDenyWriteExecute would stop it"
        failed=1
    fi
done

# ExecStart, its continued lines joined, the installed program run from the stage.
exec_start=$(awk '/^ExecStart=/ { line = substr($0, 11)
    while (line ~ /\\$/) { sub(/\\$/, "", line); getline more; line = line more }
    print line }' "$unit")
exec_start=${exec_start/#\/usr\/bin\/tovek /$stage/usr/bin/tovek }
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
mkdir -p "$work/lessons/algebra"
printf 'Hello\r\n' > "$work/lessons/algebra/intro.tvk"
sed -e "s|^LISTEN=.*|LISTEN=127.0.0.1:$port|" -e "s|^LESSONS=.*|LESSONS=$work/lessons|" \
    "$defaults" > "$work/defaults"
uid=61184 # where systemd's users made for a service begin

# Runs ExecStart with the settings of $1 as the service would, its output in $2.
serve_as_the_unit() {
unshare --mount --propagation private bash -s "$1" "$exec_start" "$uid" "$port" \
    > "$2" 2>&1 <<'RUN'
set -u
defaults=$1 exec_start=$2 uid=$3 port=$4
mount -t tmpfs -o mode=0755 tmpfs /var/lib || exit 1
mkdir -m 0700 /var/lib/tovek-classroom && chown "$uid:$uid" /var/lib/tovek-classroom
set -a
. "$defaults"
set +a
# MemoryDenyWriteExecute as the kernel gives it to one process and what it runs, when it can.
deny_write_execute='import ctypes, os, sys
if ctypes.CDLL(None).prctl(65, 1, 0, 0, 0) != 0:
    print("this kernel cannot deny memory both written and run", file=sys.stderr)
os.execv(sys.argv[1], sys.argv[1:])'
umask 0077
eval "exec setpriv --reuid=$uid --regid=$uid --clear-groups --no-new-privs --bounding-set=-all \
    --inh-caps=-all env -i python3 -c \"\$deny_write_execute\" $exec_start" 2> "$defaults.err" &
server=$!
health=""
for _ in $(seq 100); do
    health=$(python3 -c "import urllib.request
print(urllib.request.urlopen('http://127.0.0.1:$port/healthz', timeout=2).read().decode())" \
        2> /dev/null) && break
    sleep 0.1
done
[ "$health" = ok ] || echo "--- /healthz did not answer ok: '$health'"
kill -TERM $server
wait $server
echo "status $?"
stat -c '%u %a %n' /var/lib/tovek-classroom/*
cat "$defaults.err"
RUN
grep -q "^--- " "$2" && failed=1
grep -qx "status 0" "$2" || { echo "--- SIGTERM did not end the server with status 0"; failed=1; }
}

serve_as_the_unit "$work/defaults" "$work/run.log"
grep -q "^$uid 600 /var/lib/tovek-classroom/classroom.sqlite3$" "$work/run.log" ||
    { echo "--- the database is not the service user's alone"; failed=1; }
[ $failed = 0 ] || cat "$work/run.log"

cluster="python3 $(dirname "$(realpath "$0")")/../classroom/postgres_cluster.py"
$cluster start "$work/cluster.json" > "$work/cluster.log" 2>&1 || { cat "$work/cluster.log"; exit 1; }
trap '$cluster stop "$work/cluster.json" > /dev/null; rm -rf "$work"' EXIT
url=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["url"])' "$work/cluster.json")
sed "s|^STORE=.*|STORE=--database=$url/postgres|" "$work/defaults" > "$work/district"
failed_before=$failed
serve_as_the_unit "$work/district" "$work/district.log"
[ $failed = "$failed_before" ] || cat "$work/district.log"
exit $failed
