#!/usr/bin/env bash
# tovek --make-screen given what makes no screen image: a clear word on standard error, status
# 1 (the input, a file not written) or 2 (the command line: an image or a preview that would
# write over the input, or over each other, among them), and no file changed or left behind.
# The image and the preview replace a link of their name, never write through it.
#   make_screen_faults_test.sh TOVEK
set -u
tovek=$(realpath "$1")
pictures="python3 $(dirname "$(realpath "$0")")/pictures.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "--- $1"; failed=1; }

$pictures drawn medg drawn.png drawn-shown.png
$pictures photo 64 40 photo.png
head -c 300 photo.png > cut.png
$pictures vast vast.png
$pictures vast-bmp vast.bmp
convert drawn.png -type Palette -colors 4 -compress RLE bmp3:rle.bmp
head -c 70000 /dev/zero | tr '\0' a > big.txt
printf 'a lesson note\n' > note.txt
printf '\x01\x02\x00\xff\xfe binary\n' > binary.dat
for line in $(seq 26); do echo "line $line"; done > long.txt
printf '%081d\n' 0 > wide.txt
printf '\xc3\x28 not UTF-8\n' > latin.txt

# status | what standard error says | the arguments after tovek
cases=(
    "1|note.txt is not a picture (PNG, JPEG, GIF or BMP)|--make-screen=OUT.SCR --mode=medg note.txt"
    "1|cannot read the picture cut.png: |--make-screen=OUT.SCR --mode=higr cut.png"
    "1|cannot read the picture cut.png: |--make-screen=OUT.SCR --mode=text cut.png"
    "1|the picture is 10000 x 10000 pixels, more than the 50 million that are read|--make-screen=OUT.SCR --mode=medg vast.png"
    "1|the picture is 12000 x 12000 pixels, more than the 50 million that are read|--make-screen=OUT.SCR --mode=medg vast.bmp"
    "1|cannot read the picture rle.bmp: the BMP is compressed, and compressed BMPs are not read|--make-screen=OUT.SCR --mode=medg rle.bmp"
    "1|cannot read the picture missing.png: No such file or directory|--make-screen=OUT.SCR --mode=medg missing.png"
    "1|big.txt is too long for a text screen: more than 64 KiB|--make-screen=OUT.SCR --mode=text big.txt"
    "1|binary.dat is neither a picture (PNG, JPEG, GIF or BMP) nor UTF-8 text|--make-screen=OUT.SCR --mode=text binary.dat"
    "1|latin.txt is neither a picture|--make-screen=OUT.SCR --mode=text latin.txt"
    "1|long.txt cannot be a text screen: it has 26 lines; a text screen has 25|--make-screen=OUT.SCR --mode=text long.txt"
    "1|wide.txt cannot be a text screen: line 1: it has 81 characters; a text screen has 80|--make-screen=OUT.SCR --mode=text wide.txt"
    "1|cannot write nowhere/OUT.SCR: No such file or directory|--make-screen=nowhere/OUT.SCR --mode=medg drawn.png"
    "1|cannot write nowhere/p.png: No such file or directory|--make-screen=OUT.SCR --mode=medg --preview=nowhere/p.png drawn.png"
    "1|cannot write folder: |--make-screen=folder --mode=medg drawn.png"
    "2|--mode: supr not in {medg,higr,text}|--make-screen=OUT.SCR --mode=supr drawn.png"
    "2|--make-screen wants --mode=medg, higr or text, and one picture or text file|--make-screen=OUT.SCR drawn.png"
    "2|--make-screen wants --mode=medg, higr or text, and one picture or text file|--make-screen=OUT.SCR --mode=medg drawn.png photo.png"
    "2|--make-screen wants --mode=medg, higr or text, and one picture or text file|--make-screen=OUT.SCR --mode=medg"
    "2|--dither: floyd not in {diffusion,ordered,none}|--make-screen=OUT.SCR --mode=medg --dither=floyd drawn.png"
    "2|--mode, --dither and --preview go with --make-screen|--preview=p.png drawn.png"
    "2|--make-screen=drawn.png would write over drawn.png, the file the image is made of|--make-screen=drawn.png --mode=medg drawn.png"
    "2|--make-screen=folder/../drawn.png would write over drawn.png, the file|--make-screen=folder/../drawn.png --mode=medg drawn.png"
    "2|--make-screen=drawn.png would write over picture.png, the file|--make-screen=drawn.png --mode=medg picture.png"
    "2|--make-screen=new.png would write over new.png, the file|--make-screen=new.png --mode=text new.png"
    "2|--preview=drawn.png would write over drawn.png, the file the image is made of|--make-screen=OUT.SCR --mode=medg --preview=drawn.png drawn.png"
    "2|--make-screen=OUT.SCR and --preview=OUT.SCR name the same file|--make-screen=OUT.SCR --mode=medg --preview=OUT.SCR drawn.png"
    "2|--make-screen goes with no --check or --records|--make-screen=OUT.SCR --mode=medg --check drawn.png"
)
mkdir folder
ln -s drawn.png picture.png
cp drawn.png drawn.kept
: > err
for case in "${cases[@]}"; do
    IFS='|' read -r status said arguments <<< "$case"
    printf 'the image before\n' > OUT.SCR
    before=$(ls -A | sort)
    # shellcheck disable=SC2086 # the arguments are words
    "$tovek" $arguments > /dev/null 2> err
    got=$?
    [ "$got" = "$status" ] || fail "$arguments: status $got, not $status: $(cat err)"
    grep -qF -- "$said" err || fail "$arguments: said '$(cat err)', not '$said'"
    [ "$(cat OUT.SCR)" = "the image before" ] || fail "$arguments: OUT.SCR was changed"
    cmp -s drawn.png drawn.kept || fail "$arguments: drawn.png was changed"
    [ "$(ls -A | sort)" = "$before" ] || fail "$arguments: left $(ls -A | tr '\n' ' ')"
done

printf 'kept\n' > kept.txt
ln -sf kept.txt OUT.SCR
ln -sf kept.txt preview.png
"$tovek" --make-screen=OUT.SCR --mode=medg --preview=preview.png drawn.png || fail "links: status $?"
[ "$(cat kept.txt)" = kept ] || fail "a link's file was written through"
[ -f OUT.SCR ] && [ ! -L OUT.SCR ] && [ -f preview.png ] && [ ! -L preview.png ] ||
    fail "the links were not replaced by the files"
exit $failed
