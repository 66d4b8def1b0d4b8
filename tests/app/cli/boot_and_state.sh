#!/usr/bin/env bash
# The command's start-up checks: a bad data/boot.json ends the run with one line and a non-zero exit, and the
# default state folder is the user's own, created 0700.
# Usage: boot_and_state.sh ZARVOK DATA_DIR WORK_DIR
set -u
zarvok=$1 data=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail=0

expect_refused() { # name, boot.json content or "DIR"
    local dir="$work/$1"
    mkdir -p "$dir/scenes"
    if [ "$2" = DIR ]; then mkdir "$dir/boot.json"; else printf '%s' "$2" >"$dir/boot.json"; fi
    local out code
    out=$(XDG_STATE_HOME="$work/xdg" "$zarvok" --data-dir "$dir" --seconds 0.01 2>&1)
    code=$?
    if [ "$code" -eq 0 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [[ "$out" != *boot.json* ]]; then
        echo "boot.json $1: expected one line naming boot.json and a non-zero exit, got exit $code: $out"
        fail=1
    fi
}
expect_refused malformed '{"firstScene": '
expect_refused not-an-object '["Boot"]'
expect_refused number '7e777'
expect_refused directory DIR

XDG_STATE_HOME="$work/xdg" "$zarvok" --data-dir "$data" --seconds 0.05 >/dev/null 2>&1
mode=$(stat -c %a "$work/xdg/zarvok" 2>/dev/null)
if [ "$mode" != 700 ]; then
    echo "state folder: expected $work/xdg/zarvok created 0700, got '${mode:-none}'"
    fail=1
fi
if [ ! -d "$work/xdg/zarvok" ] || [ -z "$(ls -A "$work/xdg/zarvok")" ]; then
    echo "state folder: nothing was stored in $work/xdg/zarvok"
    fail=1
fi
exit $fail
