#!/usr/bin/env bash
# packaging/installcheck.sh DEB: installs the package with apt, checks that
# every installed piece is where the desktop looks for it (the game files'
# MIME type, the compressed manual pages and the copyright file among them),
# starts the installed game under Xvfb from / with a fresh home folder until
# its window is up, closes it with Esc, checks under strace that it wrote nothing
# outside the home folder's standard places (and its runtime folder), and
# purges the package.
# Run as root; needs xvfb, x11-utils, xdotool and strace (appstream,
# desktop-file-utils and shared-mime-info are used when installed).
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d /tmp/duvora-installcheck.XXXXXX)
home=$work/home
runtime=$work/runtime
mkdir -p "$home"
mkdir -m 700 "$runtime"
xvfb_pid="" game_pid=""

finish() {
    [ -n "$game_pid" ] && stop_game
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 duvora > /dev/null 2>&1 || true
    rm -rf "$work"
}
trap finish EXIT
# The game runs under strace; the game itself is strace's child.
stop_game() {
    local pid
    for pid in $(pgrep -P "$game_pid" || true); do kill "$pid" 2> /dev/null || true; done
    kill "$game_pid" 2> /dev/null || true
}
fail() { echo "installcheck: $*" >&2; exit 1; }

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }

id=org.duvora.Duvora
for file in /usr/bin/duvora /usr/bin/duvora-cli /usr/share/applications/$id.desktop \
        /usr/share/metainfo/$id.metainfo.xml /usr/share/man/man6/duvora.6.gz /usr/share/man/man6/duvora-cli.6.gz \
        /usr/share/mime/packages/$id.xml /usr/share/doc/duvora/copyright \
        /usr/share/duvora/pic/chess.bmp /usr/share/duvora/sound/king.wav \
        /usr/share/duvora/translations/duvora_en.qm; do
    [ -f "$file" ] || fail "$file is not installed"
done
# Manual pages as Debian ships them: compressed, without name or time.
for page in duvora duvora-cli; do
    gz=/usr/share/man/man6/$page.6.gz
    [ ! -e "/usr/share/man/man6/$page.6" ] || fail "$page.6 is installed uncompressed"
    gzip -t "$gz" || fail "$gz is not gzip"
    [ "$(od -An -tu1 -j4 -N4 "$gz" | tr -s ' ')" = " 0 0 0 0" ] || fail "$gz keeps a time stamp"
    zcat "$gz" | grep -q '^\.TH ' || fail "$gz is no manual page"
done
head -1 /usr/share/doc/duvora/copyright | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the Debian format"
grep -q '^License: ' /usr/share/doc/duvora/copyright || fail "the copyright file names no licence"
# The game files' type: declared, known to the MIME database (its trigger
# has run when shared-mime-info is installed), handled by the game.
grep -q 'glob pattern="\*\.dvg"' /usr/share/mime/packages/$id.xml || fail "the MIME type has no *.dvg glob"
if command -v update-mime-database > /dev/null; then
    grep -q '^[0-9]*:application/x-duvora-game:\*\.dvg$' /usr/share/mime/globs2 \
        || fail "the MIME database does not know *.dvg"
fi
entry=/usr/share/applications/$id.desktop
grep -qx 'MimeType=application/x-duvora-game;' "$entry" || fail "the desktop entry does not take game files"
grep -qx 'Exec=duvora %f' "$entry" || fail "the desktop entry does not pass the file"
grep -q '<mediatype>application/x-duvora-game</mediatype>' /usr/share/metainfo/$id.metainfo.xml \
    || fail "the metainfo does not provide the game files' type"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$entry" || fail "the installed desktop entry does not validate"
fi
for size in 48 64 128 256; do
    [ -f /usr/share/icons/hicolor/${size}x${size}/apps/$id.png ] || fail "no ${size}x${size} icon"
done
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net --strict "/usr/share/metainfo/$id.metainfo.xml" > /dev/null \
        || fail "the installed metainfo does not validate"
fi
depends=$(dpkg-query -W -f='${Depends}' duvora)
for needed in libqt6widgets6 libqt6multimedia6 qt6-qpa-plugins fonts-wqy-zenhei qt6-translations-l10n; do
    [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done

display=""
for n in $(seq 131 200); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=$n; break; fi
done
[ -n "$display" ] || fail "no free display"
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done

# A desktop session's environment, nothing from this shell's.
(cd / && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" \
    LANG=C.UTF-8 strace -f -qq -y -o "$work/trace" \
    -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,link,linkat,symlink,symlinkat,truncate \
    /usr/bin/duvora) > "$work/game.log" 2>&1 &
game_pid=$!
# The main window: its title begins with the name, and it has a size (Qt's
# helper windows of the same name are 1 x 1).
window=""
for _ in $(seq 150); do
    window=$(xwininfo -display ":$display" -root -tree 2> /dev/null \
        | awk '/"Duvora/ { split($(NF-1), s, "x"); if (s[1] + 0 >= 300) { print $1; exit } }' || true)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.2
done
[ -n "$window" ] || { cat "$work/game.log"; fail "the game's window did not come up"; }
xwininfo -display ":$display" -id "$window" | grep -E 'xwininfo|Width|Height'
# Closed as a player closes it (Esc with no game in progress), so that what
# it writes on the way out is traced too.
sleep 1
DISPLAY=":$display" xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 100); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.2; done
if kill -0 "$game_pid" 2> /dev/null; then
    fail "the game did not close on Esc"
fi
wait "$game_pid" 2> /dev/null || true
game_pid=""

[ -s "$home/.local/share/Duvora/randkeys.txt" ] || fail "no key file in the data folder"
[ -s "$home/.config/Duvora/duvora.conf" ] || fail "no settings file in the configuration folder"
# Every successful call that creates, writes, renames or removes a file.
writes=$(grep -E '^[0-9]+ +(open|openat|creat|mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|link|linkat|symlink|symlinkat|truncate)\(' "$work/trace" \
    | grep -vE '^[0-9]+ +(open|openat)\(' || true)
writes+=$'\n'$(grep -E '^[0-9]+ +(open|openat)\(.*(O_WRONLY|O_RDWR|O_CREAT)' "$work/trace" || true)
bad=""
while IFS= read -r line; do
    [ -z "$line" ] && continue
    [[ $line == *"= -1 "* ]] && continue
    # The paths the call names; a relative one is relative to / here.
    while IFS= read -r path; do
        [ -z "$path" ] && continue
        [[ $path == /* ]] || path=/$path
        case "$path" in
            "$home"/.config|"$home"/.config/*|"$home"/.local|"$home"/.local/share|"$home"/.local/share/*) ;;
            "$home"/.cache|"$home"/.cache/*|"$home"/.local/state|"$home"/.local/state/*) ;;
            "$runtime"|"$runtime"/*|/dev/*|/proc/*) ;;
            *) bad+="$line"$'\n' ;;
        esac
    done < <(grep -oE '"[^"]*"' <<< "$line" | tr -d '"')
done <<< "$writes"
[ -z "$bad" ] || { printf '%s' "$bad" >&2; fail "the game wrote outside the home folder's standard places"; }
echo "installcheck: installed, window up from / with a fresh home, nothing written elsewhere"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 duvora > /dev/null 2>&1 || fail "apt-get purge failed"
[ ! -e /usr/bin/duvora ] && [ ! -e /usr/share/duvora ] || fail "files remain after the purge"
echo "installcheck: purged"
