#!/usr/bin/env bash
# Takes the README's screenshots of the real program under Xvfb and keeps them in
# docs/: the main window with a real quest, the built-in player, the check
# window and the quest map. The program runs as a portable copy in a temporary folder, so the
# settings of build/src/ are left alone.
#   scripts/screenshots.sh                 # with ../shared/quests/alice_in_urqland.qst
#   scripts/screenshots.sh some/quest.qst
set -euo pipefail
source "$(dirname "$0")/common.sh"
tarvel_install_packages xvfb imagemagick xdotool
tarvel_build tarvel tarvel-cli tarvel_templates

quest="${1:-$TARVEL_ROOT/../shared/quests/alice_in_urqland.qst}"
if [ ! -f "$quest" ]; then
    echo "screenshots.sh: no quest at $quest (give one as the argument)" >&2
    exit 1
fi

work="$(mktemp -d)"
xvfb_pid=""
tarvel_pid=""
cleanup() {
    [ -n "$tarvel_pid" ] && kill "$tarvel_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/program" "$work/quests" "$work/config"
cp "$TARVEL_BUILD/src/tarvel" "$TARVEL_BUILD"/src/*.tmpl "$work/program/"
cp "$quest" "$work/quests/"
quest_copy="$work/quests/$(basename "$quest")"

# Xvfb picks a free display and tells its number on fd 3.
Xvfb -displayfd 3 -screen 0 1280x860x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

XDG_CONFIG_HOME="$work/config" LC_ALL=ru_RU.UTF-8 "$work/program/tarvel" "$quest_copy" &
tarvel_pid=$!

# window NAME-PATTERN: the id of the window whose title matches, once it is shown.
# xdotool's patterns do not match Cyrillic letters: the patterns are ASCII.
window() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -1
}
# shoot WINDOW-ID FILE: the window as a small PNG with a reduced palette.
shoot() {
    sleep 1.5
    import -window "$1" png:- | convert - +dither -colors 128 -strip "PNG8:$2"
    echo "$2: $(du -k "$2" | cut -f1) KB"
}

mkdir -p "$TARVEL_ROOT/docs"
main="$(window '^Tarvel \[')"
# There is no window manager to maximize it: give it a desktop's size.
xdotool windowmove "$main" 0 0 windowsize "$main" 1100 760
shoot "$main" "$TARVEL_ROOT/docs/main-window.png"

# press KEY: a key in the editor; the click makes the window take the keyboard,
# which no window manager does here.
press() {
    xdotool mousemove --window "$main" 400 300 click 1
    sleep 0.5
    xdotool key "$1"
}

press ctrl+F5
player="$(window '^Tarvel: ')"
xdotool windowmove "$player" 60 40 windowsize "$player" 900 640
# A first choice, so that the picture shows the story: the first button.
sleep 1
xdotool mousemove --window "$player" 450 561 click 1
shoot "$player" "$TARVEL_ROOT/docs/player.png"
xdotool windowunmap "$player"

press F9
# "Проверка квеста - ошибок: N, предупреждений: N, подсказок: N"
check="$(window ': [0-9]+, .*: [0-9]+, .*: [0-9]+$')"
xdotool windowmove "$check" 60 40 windowsize "$check" 900 480
shoot "$check" "$TARVEL_ROOT/docs/check-window.png"
xdotool windowunmap "$check"

# The map is a dock of the main window, beside the editor.
press ctrl+m
# The layout comes from dot in a process of its own.
sleep 4
shoot "$main" "$TARVEL_ROOT/docs/map.png"
