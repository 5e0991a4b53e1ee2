#!/usr/bin/env bash
# tovek --make-screen: a teacher's picture made into a screen image that a lesson shows.
#   make_screen_test.sh TOVEK      (png_compare and picture_error are found beside TOVEK)
# - A picture drawn in a mode's own colours and size comes back pixel for pixel, as a lesson
#   shows it with .scr and --screenshot captures it, whichever the dithering; so does the
#   preview.
# - A photograph (PNG, JPEG) comes out close to it, as a lesson shows it and as the preview
#   shows it; error diffusion closer than the nearest colours alone.
# - GIF and BMP are read as PNG is; a JPEG turned as its Exif orientation says, each of the
#   eight; the mode and the dithering named in capitals as well.
# - A UTF-8 text file becomes a text screen, its box drawing kept, what the code page lacks
#   shown as "?" with a warning; one that starts as a BMP file does ("BM") too.
set -u
tovek=$(realpath "$1")
tools=$(dirname "$tovek")
pictures="python3 $(dirname "$(realpath "$0")")/pictures.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "--- $1"; failed=1; }

declare -A mode_word=([medg]=MEDG [higr]=HIGR [text]=TEXT)

# Shows IMAGE in a lesson of MODE and captures the display in shot.png: the lesson waits for
# an answer with the image on the screen, and the keys end there.
show() { # MODE IMAGE
    printf '.mon=color\r\n.mod=%s\r\n.scr=%s\r\n.accept\r\n' "${mode_word[$1]}" "$2" > show.tvk
    rm -f shot.png
    printf 'Ann\n' | "$tovek" --headless --screenshot=shot.png show.tvk > /dev/null 2>&1
    [ -f shot.png ] || fail "$1: the lesson showing $2 wrote no screenshot"
}

same() { # WHAT EXPECTED ACTUAL
    local difference
    difference=$("$tools/png_compare" "$2" "$3") || fail "$1: $difference"
}

for mode in medg higr text; do
    $pictures drawn $mode drawn.png drawn-shown.png
    for dither in diffusion ordered none; do
        "$tovek" --make-screen=DRAWN.SCR --mode=$mode --dither=$dither --preview=preview.png \
            drawn.png || fail "$mode, $dither: status $?"
        same "$mode, $dither: the preview of a drawn picture" drawn-shown.png preview.png
    done
    show $mode DRAWN.SCR
    same "$mode: the lesson's screen of a drawn picture" drawn-shown.png shot.png
done
[ "$(head -c 7 DRAWN.SCR | od -An -tx1 | tr -d ' ')" = fd00b80000a00f ] ||
    fail "a text screen's header: $(head -c 7 DRAWN.SCR | od -An -tx1)"
[ "$(stat -c %s DRAWN.SCR)" = 4007 ] || fail "a text screen is $(stat -c %s DRAWN.SCR) bytes"

# The bounds are the mean errors measured over 16 x 16 blocks, with a little room: medg 85,
# higr 112, text 30 (README.md, "Pictures for lessons").
declare -A bound=([medg]=95 [higr]=125 [text]=36)
$pictures photo 640 400 photo.png
convert photo.png -quality 92 photo.jpg
for picture in photo.png photo.jpg; do
    for mode in medg higr text; do
        "$tovek" --make-screen=PHOTO.SCR --mode=$mode --preview=preview.png $picture ||
            fail "$picture, $mode: status $?"
        show $mode PHOTO.SCR
        same "$picture, $mode: the lesson's screen and the preview" preview.png shot.png
        read -r _ _ _ error < <("$tools/picture_error" photo.png preview.png)
        awk -v e="$error" -v b="${bound[$mode]}" 'BEGIN { exit !(e < b) }' ||
            fail "$picture, $mode: mean error $error over blocks, bound ${bound[$mode]}"
    done
done
"$tovek" --make-screen=PHOTO.SCR --mode=medg --dither=none --preview=nearest.png photo.png
"$tovek" --make-screen=PHOTO.SCR --mode=medg --preview=diffused.png photo.png
read -r _ _ _ nearest < <("$tools/picture_error" photo.png nearest.png)
read -r _ _ _ diffused < <("$tools/picture_error" photo.png diffused.png)
awk -v n="$nearest" -v d="$diffused" 'BEGIN { exit !(d < n * 0.8) }' ||
    fail "error diffusion $diffused is not well below the nearest colours' $nearest"

$pictures drawn medg drawn.png drawn-shown.png
"$tovek" --make-screen=PNG.SCR --mode=medg drawn.png
for format in gif bmp; do
    convert drawn.png drawn.$format
    "$tovek" --make-screen=OTHER.SCR --mode=medg drawn.$format || fail "$format: status $?"
    cmp -s PNG.SCR OTHER.SCR || fail "$format: another image than of the PNG"
done
"$tovek" --make-screen=CAPITALS.SCR --mode=MEDG --dither=Diffusion drawn.png
cmp -s PNG.SCR CAPITALS.SCR || fail "--mode=MEDG: another image than of --mode=medg"

# Each orientation | how the picture is stored for it, turned the other way: the JPEG's image
# is the upright picture's (the nearest colours, past the JPEG's small errors).
turns=("1|" "2|-flop" "3|-rotate 180" "4|-flip" "5|-transpose" "6|-rotate -90" "7|-transverse"
    "8|-rotate 90")
"$tovek" --make-screen=UPRIGHT.SCR --mode=medg --dither=none drawn.png
for turn in "${turns[@]}"; do
    IFS='|' read -r orientation how <<< "$turn"
    # shellcheck disable=SC2086 # the operations are words
    convert drawn.png $how -quality 100 -sampling-factor 1x1 stored.jpg
    $pictures orient "$orientation" stored.jpg turned.jpg
    "$tovek" --make-screen=TURNED.SCR --mode=medg --dither=none turned.jpg ||
        fail "orientation $orientation: status $?"
    cmp -s UPRIGHT.SCR TURNED.SCR || fail "orientation $orientation: not the picture upright"
done

printf '\xef\xbb\xbf\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 Caf\xc3\xa9 \xe2\x82\xac5\r\n\xe2\x95\x9a\xe2\x95\x90\xe2\x95\x9d\tend\n\n\n' > notes.txt
"$tovek" --make-screen=NOTES.SCR --mode=text notes.txt 2> err || fail "the text file: status $?"
echo "tovek: notes.txt: line 1: '€' is not in the PC's code page; shown as ?" | diff - err > /dev/null ||
    fail "the text file's warnings: $(cat err)"
printf 'BMI of the class\n' > bmi.txt
"$tovek" --make-screen=BMI.SCR --mode=text bmi.txt || fail "a text that starts with BM: status $?"
printf '.mon=color\r\n.mod=TEXT\r\n.scr=NOTES.SCR\r\n.accept\r\n' > notes.tvk
printf 'Ann\n' | "$tovek" --headless --dump-screen=screen notes.tvk > /dev/null 2>&1
printf '╔═╗ Café ?5\n╚═╝     end\n' | diff - <(sed '/^$/d' screen) > /dev/null ||
    fail "the text screen: $(cat screen)"
exit $failed
