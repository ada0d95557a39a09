#!/usr/bin/env bash
# The window started with one grid file on the command line, named by bytes
# that are not UTF-8 and beginning with "-" (so after "--"): it opens loaded.
source "$(dirname "$0")/lib.sh"
name=$'-r\xe9sum\xe9 grid.tvl'   # Latin-1, not UTF-8
printf '1\r\n:D\r\n(H)\r\n' >"$name"
start_app -- "$name"

[ "$(client_width)" = 531 ] || fail "client width $(client_width), not 531: the file was not loaded"
xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 && fail "a warning was shown"
button copy
python3 -c 'import sys; sys.stdout.write(":D(H)" + ":)"*13 + "\r\n" + (":)"*15 + "\r\n")*7)' >expected
expect_clipboard expected
echo "e2e_command_line: passed"
