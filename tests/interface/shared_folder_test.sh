#!/usr/bin/env bash
# Runs that share a folder, as a classroom shares one, and files put in a run's way.
#   shared_folder_test.sh TOVEK CASE
# CASE: two_runs_one_folder, two_runs_own_state_folders, state_folder_not_there,
# link_at_the_temporary_name, nothing_left_after_a_failed_call, another_users_file_during_a_call,
# left_behind_temporary_files, other_users_links_at_outputs, other_users_links_on_the_way,
# outputs_that_are_no_files,
# records_dir_on_a_read_only_folder, two_writers_on_a_full_disk; and any of them as
# without_unnamed_files.CASE. The cases with another user need root (runuser), and so do the full
# disk (a small tmpfs) and a run without unnamed files; they are skipped otherwise.
set -u
unset TOVEK_STATE_DIR # each case says where its call stack files go
tovek=$(realpath "$1")
case=$2
if [[ $case == without_unnamed_files.* ]]; then
    # A host where a file with no name cannot be given one (no /proc, here in a mount namespace
    # of the case's own): the call stack files are made under names of their own instead.
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: a mount namespace without /proc needs root"
        exit 77
    fi
    if ! why=$(unshare -m true 2>&1); then
        echo "skipped: no mount namespace could be made: $why"
        exit 77
    fi
    exec unshare -m bash -c 'umount -l /proc && [ ! -e /proc/self/fd ] && exec bash "$@"' - \
        "$0" "$tovek" "${case#without_unnamed_files.}"
fi
work=$(mktemp -d)
cleanup() {
    exec 3>&-
    [ -s "$work/ann.pid" ] && [ ! -s "$work/ann.status" ] && kill -KILL "$(cat "$work/ann.pid")"
    wait
    [ -d "$work/disk" ] && umount "$work/disk" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
fail() {
    echo "FAIL ($case): $*"
    for errors in *.err; do
        [ -s "$errors" ] && echo "--- $errors:" && cat "$errors"
    done
    exit 1
}
run() { # KEYS NAME ARGUMENT...: a headless run whose outputs are NAME.out, NAME.err, NAME.screen
    local keys=$1 name=$2
    shift 2
    printf "$keys" | timeout 20 "$tovek" --headless --clock="06-15-2026 09:30:00" \
        --dump-screen="$name.screen" "$@" > "$name.out" 2> "$name.err"
}
shows() { # NAME LINE: the run's last screen has that row
    grep -qxF -- "$2" "$1.screen"
}
wait_for() { # WHAT CONDITION...
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    fail "$what"
}

# Ann's lesson calls a sub-lesson that waits for her answer, typed through fd 3 when the test
# says; Ann's status is in ann.status once she is done.
start_ann() { # ARGUMENT...
    mkfifo ann.keys
    exec 3<> ann.keys
    (
        "$tovek" --headless --clock="06-15-2026 09:30:00" --dump-screen=ann.screen "$@" ann.tvk \
            < ann.keys > ann.out 2> ann.err &
        echo $! > ann.pid
        wait $!
        echo $? > ann.status
    ) &
    printf 'Ann\n' >&3
}
finish_ann() {
    printf 'yes\n' >&3
    exec 3>&-
    wait_for "Ann's run did not end" test -s ann.status
    [ "$(cat ann.status)" = 0 ] || fail "Ann's run: status $(cat ann.status)"
    shows ann "Ann is back." || fail "Ann did not come back to her lesson: $(cat ann.screen)"
}
printf '.call ANNSUB.TVK\nAnn is back.\n' > ann.tvk
printf 'In the sub-lesson of Ann.\n.acc\n.sto\n' > ANNSUB.TVK
printf '.call BOBSUB.TVK\nBob is back.\n' > bob.tvk
printf 'In the sub-lesson of Bob.\n.sto\n' > BOBSUB.TVK
no_call_files_left() { # FOLDER
    [ -z "$(find "$1" -maxdepth 1 -name 'TOVEK*')" ] ||
        fail "left in $1: $(find "$1" -maxdepth 1 -name 'TOVEK*')"
}

case $case in
two_runs_one_folder)
    start_ann
    wait_for "Ann's call never wrote its call stack file" test -s TOVEK1.STK
    run 'Bob\n' bob bob.tvk
    [ $? = 1 ] || fail "Bob's run went on through Ann's call: $(cat bob.screen)"
    [ "$(cat bob.err)" = "tovek: another run in this folder is using TOVEK1.STK; give each run a folder of its own for call stack files with --state-dir=DIR or TOVEK_STATE_DIR" ] ||
        fail "Bob's standard error is not the one line that says why"
    shows bob "FATAL ERROR IN LINE NUMBER  1" && shows bob ".call BOBSUB.TVK" &&
        shows bob "INTERNAL ERROR NUMBER  75" && shows bob "***** TOVEK RUN TERMINATED *****" ||
        fail "Bob's screen has no report: $(cat bob.screen)"
    ! shows bob "In the sub-lesson of Bob." || fail "Bob's sub-lesson ran"
    finish_ann
    no_call_files_left .
    ;;
two_runs_own_state_folders)
    mkdir ann-state bob-state
    start_ann --state-dir=ann-state
    wait_for "Ann's call never wrote its call stack file" test -s ann-state/TOVEK1.STK
    TOVEK_STATE_DIR=bob-state run 'Bob\n' bob bob.tvk || fail "Bob's run: status $?"
    shows bob "Bob is back." || fail "Bob did not come back to his lesson: $(cat bob.screen)"
    finish_ann
    no_call_files_left .
    no_call_files_left ann-state
    no_call_files_left bob-state
    ;;
state_folder_not_there)
    run '' option --state-dir=nowhere bob.tvk
    [ $? = 2 ] && [ "$(cat option.err)" = "tovek: --state-dir names no folder: 'nowhere'
Try 'tovek --help'." ] || fail "--state-dir=nowhere: $(cat option.err)"
    TOVEK_STATE_DIR=nowhere run '' environment bob.tvk
    [ $? = 2 ] && [ "$(cat environment.err)" = "tovek: TOVEK_STATE_DIR names no folder: 'nowhere'
Try 'tovek --help'." ] || fail "TOVEK_STATE_DIR=nowhere: $(cat environment.err)"
    TOVEK_STATE_DIR= run 'Bob\n' empty bob.tvk && shows empty "Bob is back." ||
        fail "an empty TOVEK_STATE_DIR is not the current folder"
    ;;
link_at_the_temporary_name)
    # Links to a student's own files where a call's files could be looked for: neither file
    # may change.
    printf 'my own notes\n' > notes.txt
    printf 'my other notes\n' > other.txt
    ln -s notes.txt TOVEK1.STK.NEW
    ln -s other.txt TOVEK1.STK
    run 'Bob\n' bob bob.tvk || fail "status $?"
    shows bob "Bob is back." || fail "Bob did not come back: $(cat bob.screen)"
    [ "$(cat notes.txt)" = "my own notes" ] || fail "notes.txt was written over"
    [ "$(cat other.txt)" = "my other notes" ] || fail "other.txt was written over"
    [ "$(readlink TOVEK1.STK.NEW)" = notes.txt ] || fail "the link TOVEK1.STK.NEW was changed"
    [ ! -e TOVEK1.STK ] && [ ! -L TOVEK1.STK ] || fail "the call stack file was left"
    ;;
nothing_left_after_a_failed_call)
    # A call stack file that cannot be put in place (a folder has its name): the report, and
    # nothing of the call left behind.
    mkdir -p TOVEK1.STK/inside
    run 'Bob\n' bob bob.tvk
    [ $? = 1 ] || fail "status $?"
    shows bob ".call BOBSUB.TVK" && shows bob "INTERNAL ERROR NUMBER  75" ||
        fail "no report at the call: $(cat bob.screen)"
    [ "$(find . -maxdepth 1 -name 'TOVEK1.STK?*')" = "" ] ||
        fail "left behind: $(find . -maxdepth 1 -name 'TOVEK1.STK?*')"
    ;;
another_users_file_during_a_call)
    # While Ann is in her sub-lesson, another user of a folder without the sticky bit puts a
    # forged call stack file at its name (renamed over it, or as a link to it), or a link to
    # /dev/zero. Ann's run goes on in her own lesson, the other user's lesson never runs, standard
    # error says why, and the other user's file stays where it was put.
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: acting as another user needs root (runuser)"
        exit 77
    fi
    chmod 0777 "$work"
    printf 'The other user ran a lesson.\n.sto\n' > OTHER.TVK
    for swap in renamed_over link_to_forged link_to_zero; do
        rm -f ann.keys ann.pid ann.status TOVEK1.STK forged.stk
        start_ann
        wait_for "$swap: Ann's call never wrote its call stack file" test -s TOVEK1.STK
        sed 's/ann\.tvk/OTHER.TVK/' TOVEK1.STK > forged.stk && chmod 0644 forged.stk
        grep -q OTHER.TVK forged.stk || fail "$swap: the forgery names no other lesson"
        case $swap in
        renamed_over) runuser -u nobody -- sh -c 'cp forged.stk new.stk && mv -f new.stk TOVEK1.STK' ;;
        link_to_forged) runuser -u nobody -- ln -sf forged.stk TOVEK1.STK ;;
        link_to_zero) runuser -u nobody -- ln -sf /dev/zero TOVEK1.STK ;;
        esac
        [ "$(stat -c %U TOVEK1.STK)" = nobody ] || fail "$swap: the other user's file is not in place"
        finish_ann
        ! grep -qF "The other user ran a lesson." ann.out || fail "$swap: the other user's lesson ran"
        [ "$(cat ann.err)" = "tovek: another run or user replaced or removed TOVEK1.STK during the call; this run went on in its own caller and left that file as it is" ] ||
            fail "$swap: standard error does not say why: $(cat ann.err)"
        [ "$(stat -c %U TOVEK1.STK)" = nobody ] || fail "$swap: the other user's file was removed"
        [ -z "$(find . -maxdepth 1 -name 'TOVEK1.STK?*')" ] || fail "$swap: a file of the call was left"
    done
    # With a umask that lets everyone write, the other user cannot rewrite the file in place.
    umask 000
    rm -f ann.keys ann.pid ann.status TOVEK1.STK
    start_ann
    wait_for "in place: Ann's call never wrote its call stack file" test -s TOVEK1.STK
    [ "$(stat -c %a TOVEK1.STK)" = 600 ] || fail "in place: mode $(stat -c %a TOVEK1.STK)"
    runuser -u nobody -- sh -c 'cat forged.stk > TOVEK1.STK' 2> /dev/null
    finish_ann
    ! grep -qF "The other user ran a lesson." ann.out || fail "in place: the other user's lesson ran"
    ;;
left_behind_temporary_files)
    # Files a killed run left beside an output go when a run writes that output again, and beside
    # a call stack file of any depth at the end of a run that made a call in that folder, unless
    # a run holds one, it was made just now, it is another user's, or it is no file of that
    # kind. Another user can own one only where the test runs as root.
    for name in TOVEK1.STK.0123ABCD.NEW TOVEK3.STK.89ABCDEF.NEW TOVEK1.STK.HELD0000.NEW TOVEK1.STK.notes.NEW \
        TOVEK1.STK.0THE0USR.NEW .bob.screen.Xy12Zw .bob.screen.fresh1 .bob.screen.other1 \
        .trace.txt.aB3dE9 .trace.txt.notes; do
        printf 'half a file' > $name
        touch -d '1 hour ago' $name
    done
    touch .bob.screen.fresh1
    if [ "$(id -u)" = 0 ]; then
        chown nobody TOVEK1.STK.0THE0USR.NEW .bob.screen.other1
    fi
    exec 4< TOVEK1.STK.HELD0000.NEW
    flock -x 4
    run 'Bob\n' bob --trace=trace.txt bob.tvk || fail "status $?"
    shows bob "Bob is back." || fail "Bob did not come back: $(cat bob.screen)"
    exec 4<&-
    for gone in TOVEK1.STK.0123ABCD.NEW TOVEK3.STK.89ABCDEF.NEW .bob.screen.Xy12Zw .trace.txt.aB3dE9; do
        [ ! -e $gone ] || fail "the left-behind file $gone is still there"
    done
    for kept in TOVEK1.STK.HELD0000.NEW TOVEK1.STK.notes.NEW .bob.screen.fresh1 .trace.txt.notes; do
        [ -e $kept ] || fail "$kept was removed"
    done
    if [ "$(id -u)" = 0 ]; then
        [ -e TOVEK1.STK.0THE0USR.NEW ] && [ -e .bob.screen.other1 ] || fail "another user's file was removed"
    fi
    ;;
other_users_links_at_outputs)
    # In a folder without the sticky bit another user plants links to Bob's file at every name
    # Bob's run writes: his record sheet (in either letter case) and the outputs he names. None
    # is written through; the outputs take the links' places, and the mark fails as for a sheet
    # that cannot be opened. Bob's own link to his sheet, and one of the folder's owner, do work.
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: acting as another user needs root (runuser)"
        exit 77
    fi
    chmod 0777 "$work"
    printf 'my own notes\n' > notes.txt
    printf '.response SHEET.TXT\n.mark\nMarked.\n' > mark.tvk
    # The links lead to notes.txt by its name, and through the run's own descriptors' folders,
    # which must not make them pass for descriptors of the run.
    for target in notes.txt "/dev/fd/../../..$work/notes.txt" "/proc/self/fd/../../..$work/notes.txt"; do
    for sheet in SHEET.TXT sheet.txt; do
        rm -f SHEET.TXT sheet.txt bob.screen shot.png trace.txt keys.txt
        for name in $sheet bob.screen shot.png trace.txt keys.txt; do
            runuser -u nobody -- ln -s "$target" $name
        done
        run 'Bob\n' bob --screenshot=shot.png --trace=trace.txt --record-keys=keys.txt mark.tvk
        [ $? = 1 ] || fail "$sheet: status $?"
        [ "$(cat notes.txt)" = "my own notes" ] || fail "$sheet, $target: notes.txt was written through a link"
        shows bob ".response SHEET.TXT" || shows bob ".mark" || fail "$sheet: no report"
        shows bob "INTERNAL ERROR NUMBER  75" || fail "$sheet: not the report of a file that cannot be opened: $(cat bob.screen)"
        grep -qF "$work/$sheet: another user's link, not followed" bob.err ||
            fail "$sheet: standard error does not say whose link it is: $(cat bob.err)"
        [ -L $sheet ] || fail "$sheet: the other user's link at the sheet was changed"
        for output in bob.screen shot.png trace.txt keys.txt; do
            [ -f $output ] && [ ! -L $output ] || fail "$sheet: $output is not a file of Bob's"
        done
        grep -qx "Bob" keys.txt && grep -qF ".mark" trace.txt || fail "$sheet: the keys or the trace are not whole"
    done
    done
    mkdir records teachers
    chown nobody teachers
    ln -s "$work/records/mine.txt" MINE.TXT
    runuser -u nobody -- ln -s "$work/records/class.txt" teachers/CLASS.TXT
    printf '.response MINE.TXT\n.mark\n.response teachers/CLASS.TXT\n.mark\n' > own.tvk
    run 'Bob\n' own own.tvk || fail "own links: status $?: $(cat own.err)"
    for sheet in mine class; do
        grep -qaF "NAME.....Bob" records/$sheet.txt || fail "no record through the link to $sheet.txt"
    done
    # Bob's own link whose target another user then makes a link of his own: not followed, and
    # the file it leads to gets nothing.
    mkdir victim
    printf 'my own notes\n' > victim/mine.txt
    runuser -u nobody -- sh -c 'mv records records.old && ln -s "$1/victim" records' - "$work"
    printf '.response MINE.TXT\n.mark\n' > chained.tvk
    run 'Bob\n' chained chained.tvk
    [ $? = 1 ] && shows chained "INTERNAL ERROR NUMBER  75" ||
        fail "chained link: not the report of a file that cannot be opened: $(cat chained.screen)"
    [ "$(cat victim/mine.txt)" = "my own notes" ] || fail "chained link: written through"
    grep -qF "$work/records: another user's link, not followed" chained.err ||
        fail "chained link: standard error does not say whose link it is: $(cat chained.err)"
    # Another user's FIFO at the sheet's name: neither waited on nor written to, whether or not
    # someone reads it.
    rm -f SHEET.TXT
    runuser -u nobody -- mkfifo SHEET.TXT
    for reader in none planter; do
        if [ $reader = planter ]; then
            runuser -u nobody -- timeout 20 sh -c 'cat SHEET.TXT > planted.txt' &
            sleep 0.3
        fi
        run 'Bob\n' fifo mark.tvk
        [ $? = 1 ] && shows fifo "INTERNAL ERROR NUMBER  75" ||
            fail "FIFO, $reader: not the report of a file that cannot be opened: $(cat fifo.screen)"
        grep -qF "$work/SHEET.TXT: another user's FIFO, not written to" fifo.err ||
            fail "FIFO, $reader: standard error does not say whose FIFO it is: $(cat fifo.err)"
    done
    exec 5<> SHEET.TXT # lets the planter's reader go, had the run not opened the FIFO
    exec 5>&-
    wait
    [ ! -s planted.txt ] || fail "the planter read the records: $(cat planted.txt)"
    ;;
other_users_links_on_the_way)
    # Links as folders on the way to the record sheet and to the outputs: another user's link in
    # Bob's folder is not followed, and the folder it leads to gets no file; Bob's own link, and
    # one of the owner of the folder that holds it, lead on.
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: acting as another user needs root (runuser)"
        exit 77
    fi
    chmod 0777 "$work"
    mkdir victim records teachers
    chown nobody teachers
    runuser -u nobody -- ln -s "$work/victim" CLASS
    ln -s "$work/records" MINE
    runuser -u nobody -- ln -s "$work/records" teachers/CLASS
    # Bob's own link to a folder that another user then makes a link of his own.
    ln -s "$work/chained" CHAINED
    runuser -u nobody -- ln -s "$work/victim" chained
    for way in CLASS MINE teachers/CLASS CHAINED; do
        printf '.response %s\\SHEET.TXT\n.mark\nMarked.\n' "$(echo $way | tr / '\\')" > mark.tvk
        rm -f records/* victim/*
        printf 'Bob\n' | timeout 20 "$tovek" --headless --dump-screen=$way/bob.screen \
            --trace=$way/trace.txt mark.tvk > bob.out 2> bob.err
        status=$?
        case $way in
        CLASS | CHAINED)
            [ $status = 1 ] && [ -z "$(ls victim)" ] || fail "$way: status $status, in victim: $(ls victim)"
            whose=$([ $way = CLASS ] && echo CLASS || echo chained)
            [ "$(grep -cF "$work/$whose: another user's link, not followed" bob.err)" = 3 ] ||
                fail "$way: standard error does not say whose link stopped each file: $(cat bob.err)"
            continue
            ;;
        esac
        [ $status = 0 ] || fail "$way: status $status"
        grep -qaF "NAME.....Bob" records/SHEET.TXT && grep -qxF "Marked." records/bob.screen &&
            grep -qF ".mark" records/trace.txt || fail "$way: not every file went through the link"
    done
    ;;
outputs_that_are_no_files)
    # A FIFO and standard output as outputs are written as they are, and stay what they were.
    mkfifo dump.fifo
    cat dump.fifo > from_fifo.txt &
    printf 'Bob\n' | timeout 20 "$tovek" --headless --dump-screen=dump.fifo bob.tvk > bob.out 2> bob.err ||
        fail "status $?"
    wait
    [ -p dump.fifo ] || fail "the FIFO was replaced"
    grep -qxF "Bob is back." from_fifo.txt || fail "the FIFO did not get the screen"
    for output in /dev/stdout /dev/fd/1; do
        printf 'Bob\n' | timeout 20 "$tovek" --headless --dump-screen=$output bob.tvk 2> bob.err |
            cat > piped.txt
        printf 'Bob\n' | timeout 20 "$tovek" --headless --dump-screen=$output bob.tvk > file.txt 2> bob.err ||
            fail "$output: status $?"
        grep -qxF "Bob is back." piped.txt && grep -qxF "Bob is back." file.txt ||
            fail "the dump is not on standard output as $output"
    done
    [ -L /dev/stdout ] || fail "/dev/stdout was replaced"
    # A file of the user's own that an output replaces keeps the mode the user gave it.
    printf 'old dump\n' > kept.screen
    chmod 0640 kept.screen
    run 'Bob\n' kept bob.tvk || fail "kept: status $?"
    [ "$(stat -c %a kept.screen)" = 640 ] || fail "the replaced dump has mode $(stat -c %a kept.screen)"
    ;;
records_dir_on_a_read_only_folder)
    # Lessons on a folder that the student cannot write, run in it: the records go to the folder
    # that --records-dir or TOVEK_RECORDS_DIR names, and a .textfile of the sheet shows them from
    # there. Without either the report, and standard error names both.
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: a folder that the student cannot write needs another user (runuser)"
        exit 77
    fi
    chmod 0777 "$work"
    mkdir lessons
    printf '.response SHEET.TXT\n.mark\n.textfile SHEET.TXT\nMarked.\n' > lessons/mark.tvk
    chmod 0555 lessons
    for how in option environment neither; do
        rm -rf records
        runuser -u nobody -- mkdir records
        case $how in
        option) set -- --records-dir="$work/records" ;;
        environment) set -- ;;
        neither) set -- ;;
        esac
        (cd lessons && printf 'Ann\nx' | TOVEK_RECORDS_DIR=$([ $how = environment ] && echo "$work/records") \
            timeout 20 runuser -u nobody -- "$tovek" --headless --clock="06-15-2026 09:30:00" \
            --dump-screen="$work/$how.screen" "$@" mark.tvk > "$work/$how.out" 2> "$work/$how.err")
        status=$?
        if [ $how = neither ]; then
            [ $status = 1 ] && shows $how "INTERNAL ERROR NUMBER  75" || fail "neither: $status: $(cat $how.screen)"
            grep -qF -- "give the records a folder that can be written with --records-dir=DIR or TOVEK_RECORDS_DIR" $how.err ||
                fail "neither: standard error names not both: $(cat $how.err)"
            continue
        fi
        [ $status = 0 ] || fail "$how: status $status: $(cat $how.err)"
        grep -qaF "NAME.....Ann" records/SHEET.TXT || fail "$how: the record is not in the records folder"
        grep -qF "NAME.....Ann" $how.out || fail "$how: .textfile did not show the sheet: $(cat $how.out)"
        grep -qF "Marked." $how.out || fail "$how: the lesson did not go on"
    done
    [ -z "$(ls lessons | grep -v mark.tvk)" ] || fail "a file was written in the lesson folder"
    ;;
two_writers_on_a_full_disk)
    # Ann and Bob mark one record sheet on a small disk until it is full, ten times over: every
    # record that a run went on from is in the sheet, whole, and nothing else is.
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: mounting the small filesystem needs root"
        exit 77
    fi
    mkdir disk
    if ! mount -t tmpfs -o size=64k tmpfs disk 2> mount.err; then
        echo "skipped: no tmpfs could be mounted: $(cat mount.err)"
        exit 77
    fi
    printf '.response %s\n.mark\n' "$work/one.txt" > one.tvk
    run 'Ann\n' ann-one one.tvk && mv one.txt ann.record || fail "Ann's record"
    run 'Bob\n' bob-one one.tvk && mv one.txt bob.record || fail "Bob's record"
    printf '.response %s\n:again\n.mark\nMarked.\n.goto again\n' "$work/disk/SHEET.TXT" > mark.tvk
    for round in $(seq 10); do
        rm -f disk/SHEET.TXT
        run 'Ann\n' ann mark.tvk &
        run 'Bob\n' bob mark.tvk
        wait
        for name in ann bob; do
            shows $name "INTERNAL ERROR NUMBER  61" || fail "round $round: $name: $(cat $name.screen)"
        done
        grep -a 'NAME\.\.\.\.\.' disk/SHEET.TXT | tr -d '\r' | while read -r line; do
            case $line in
            NAME.....Ann) cat ann.record ;;
            NAME.....Bob) cat bob.record ;;
            *) echo "a damaged record" ;;
            esac
        done > whole.txt
        cmp -s whole.txt disk/SHEET.TXT ||
            fail "round $round: the sheet is not whole records: $(cmp whole.txt disk/SHEET.TXT 2>&1)"
        for name in Ann Bob; do
            lower=$(echo $name | tr A-Z a-z)
            marked=$(grep -cxF "Marked." $lower.out)
            kept=$(grep -caF "NAME.....$name" disk/SHEET.TXT)
            [ "$marked" = "$kept" ] ||
                fail "round $round: $name went on after $marked records, the sheet has $kept"
        done
    done
    ;;
*)
    fail "no such case"
    ;;
esac
echo "ok: $case"
