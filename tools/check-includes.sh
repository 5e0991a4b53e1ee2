#!/usr/bin/env bash
# Checks that the project's own includes run one way, down the layers of src/:
#   machine/ < state/ < language/ < run/ < frontends/, classroom/ < main.cpp
# A file may include files of its own layer and of the layers below it; frontends/ and
# classroom/ (the server) stand side by side and include nothing of each other. Each folder of
# frontends/ is one front end, which may include its own folder, frontends/native (the
# helpers the native front ends share) and frontends/shared (what every front end shares, the
# page's too); native includes no front end but shared, shared none. System includes (<...>)
# are not looked at. Lists every include against the layers as FILE:LINE.
# Nor may files include one another in a cycle, within a layer or across: here a file is a .cpp
# with its .hpp (the same folder and name), and it depends on another when either of its two
# includes that one's header. Each cycle is listed as its files in order, with the include
# that makes each step. Exits 1 on either.
#   check-includes.sh [SRC]   (default: the src/ of this checkout)
set -u
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
[ -d "$src" ] || {
    echo "usage: $0 [SRC]: '$src' is not a folder" >&2
    exit 2
}
src=${src%/}

declare -A rank=([machine]=0 [state]=1 [language]=2 [run]=3 [frontends]=4 [classroom]=4)
problems=0
edges="" # FILE\tFILE\tthe include: one line for each include between files of src/
report() { # where, what
    echo "$1: $2"
    problems=$((problems + 1))
}

# PATH with "." and ".." taken out; a path that climbs out of src/ keeps a leading "..".
normalise() {
    local part out=()
    local IFS=/
    for part in $1; do
        case "$part" in
        "" | .) ;;
        ..) if [ ${#out[@]} -gt 0 ] && [ "${out[-1]}" != .. ]; then unset 'out[-1]'; else out+=(..); fi ;;
        *) out+=("$part") ;;
        esac
    done
    echo "${out[*]}"
}

# The place of a file, from its path under src/: "main", "machine", ..., "frontends/NAME"; or,
# for a path that has none, a reason on standard error and status 1.
place_of() {
    local path=$1 layer=${1%%/*}
    if [ "$path" = main.cpp ]; then
        echo main
    elif [ "${path#../}" != "$path" ] || [ "$path" = .. ]; then
        echo "it is outside src/" >&2
        return 1
    elif [ "$layer" = "$path" ]; then
        echo "only main.cpp stands directly in src/; everything else lives in a layer folder" >&2
        return 1
    elif [ -z "${rank[$layer]+set}" ]; then
        echo "$layer/ is not a layer (machine, state, language, run, frontends, classroom)" >&2
        return 1
    elif [ "$layer" = frontends ]; then
        local rest=${path#frontends/}
        if [ "${rest%%/*}" = "$rest" ]; then
            echo "frontends/ holds only folders, one for each front end, native/ and shared/" >&2
            return 1
        fi
        echo "frontends/${rest%%/*}"
    else
        echo "$layer"
    fi
}

# Why FROM may not include TO (both places); nothing when it may.
against_layers() {
    local from=$1 to=$2
    [ "$from" = main ] && return
    [ "$from" = "$to" ] && return
    local from_layer=${from%%/*} to_layer=${to%%/*}
    if [ "$to" = main ]; then
        echo "nothing includes main.cpp"
    elif [ "${rank[$to_layer]}" -gt "${rank[$from_layer]}" ]; then
        echo "$from_layer/ may not include $to_layer/, a layer above it"
    elif [ "$from_layer" != "$to_layer" ] && [ "${rank[$to_layer]}" -eq "${rank[$from_layer]}" ]; then
        echo "$from_layer/ may not include $to_layer/, a layer beside it"
    elif [ "$from_layer" = frontends ] && [ "$to_layer" = frontends ]; then
        if [ "$from" = frontends/shared ]; then
            echo "frontends/shared serves every front end and includes none of them"
        elif [ "$to" = frontends/shared ]; then
            return
        elif [ "$from" = frontends/native ]; then
            echo "frontends/native serves the front ends and includes none of them"
        elif [ "$to" != frontends/native ]; then
            echo "$from may not include $to: a front end includes only its own folder, frontends/native and frontends/shared"
        fi
    fi
}

while IFS= read -r -d '' file; do
    path=${file#"$src"/}
    if ! from=$(place_of "$path" 2>&1); then
        report "$file" "$from"
        continue
    fi
    folder=$(dirname "$path")
    while IFS=: read -r line text; do
        [[ $text =~ \"([^\"]*)\" ]] && name=${BASH_REMATCH[1]}
        # As the compiler looks: beside the including file first, then from src/.
        if [ -f "$src/$folder/$name" ]; then
            target=$(normalise "$folder/$name")
        else
            target=$(normalise "$name")
        fi
        if ! to=$(place_of "$target" 2>&1); then
            report "$file:$line" "#include \"$name\": $to"
            continue
        fi
        edges+="${path%.*}"$'\t'"${target%.*}"$'\t'"$file:$line: #include \"$name\""$'\n'
        why=$(against_layers "$from" "$to")
        [ -n "$why" ] && report "$file:$line" "#include \"$name\": $why"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \
    -o -name '*.ipp' -o -name '*.inl' \) -print0 | sort -z)

# A walk along the includes, depth first, from each file in turn: an include that leads back
# to a file still open on the walk closes a cycle, said from that file on. Files knotted
# together more than one way show each cycle that the walk closes.
cycles=$(printf '%s' "$edges" | awk -F '\t' '
    $1 != $2 && !(($1, $2) in how) {
        if (!($1 in seen)) { seen[$1] = 1; files[++count] = $1 }
        how[$1, $2] = $3
        next_of[$1, ++degree[$1]] = $2
    }
    function walk(file,    i, next_file) {
        state[file] = "open"
        trail[++depth] = file
        for (i = 1; i <= degree[file]; i++) {
            next_file = next_of[file, i]
            if (state[next_file] == "open") {
                say_cycle(next_file)
            } else if (state[next_file] == "") {
                walk(next_file)
            }
        }
        depth--
        state[file] = "done"
    }
    function say_cycle(first,    start, i, names, steps) {
        for (start = depth; trail[start] != first; start--) {}
        for (i = start; i <= depth; i++) {
            names = names trail[i] " -> "
            steps = steps "\n    " how[trail[i], i < depth ? trail[i + 1] : first]
        }
        print "cycle between files: " names first steps
    }
    END { for (i = 1; i <= count; i++) if (state[files[i]] == "") walk(files[i]) }')
[ -n "$cycles" ] && echo "$cycles"

[ "$problems" -gt 0 ] && echo "$problems include(s) or file(s) against the layers"
cycle_count=$(grep -c '^cycle' <<< "$cycles")
[ "$cycle_count" -gt 0 ] && echo "$cycle_count cycle(s) between files"
[ "$problems" -eq 0 ] && [ "$cycle_count" -eq 0 ]
