#!/usr/bin/env bash
# "Copy for" in the grid menu of the real window, its entries found by name
# as a screen reader finds them: a grid over Discord's limit opens the parts
# window, whose Copy buttons put each part on the clipboard; Slack takes it
# in one message; Ctrl+Shift+C copies for the last chat. What Copy for wrote
# for Slack and GitHub pastes back into the same grid.
[ -n "${TAVOLIN_IN_DBUS_SESSION:-}" ] || exec env TAVOLIN_IN_DBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
source "$(dirname "$0")/lib.sh"
start_atspi
# 120 custom emoji: Discord counts each as the 26 characters it sends.
python3 -c 'import sys; sys.stdout.write("0\r\n" + ":abc:\r\n" * 120)' >custom.tvl
start_app custom.tvl
row=':abc::abc::abc::abc::abc::abc::abc::abc::abc::abc::abc::abc:'
rows() { python3 -c 'import sys; sys.stdout.write((sys.argv[1] + "\n") * int(sys.argv[2]))' "$row" "$1"; }
rows 6 >part1
rows 4 >part2
rows 10 >whole

# copy_for CHAT: the grid menu's "Copy for", the entry of that chat
copy_for() {
  grid_menu 2
  popup_pick "Copy for" "$1:*"
  sleep 0.5
}

echo -n stale | xclip -selection clipboard
copy_for Discord
wait_window "Parts for Discord" >/dev/null
expect_clipboard part1
# The first Copy button has the keyboard; Tab reaches the second.
sleep 0.3
xdotool key Tab space
sleep 0.3
expect_clipboard part2
xdotool key Escape
wait_gone "Parts for Discord"

copy_for Slack
expect_clipboard whole
echo -n stale | xclip -selection clipboard
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.3
expect_clipboard whole

# A grid of emoji whose names differ between the platforms, toned and
# joined ones, a flag, palette codes and blanks, copied for Slack and for
# GitHub, then Clear and Ctrl+V: the output text is the grid's again.
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true
python3 -c 'import sys; cells = ["(Y)", "☔", "👋🏼", "🙆‍♀️", "", "🇦🇨", "(L)", "🐞"]
sys.stdout.write("0\r\n" + "".join(c + "\r\n" for c in cells))' >names.tvl
XDG_STATE_HOME="$WORK/.state-names" start_app names.tvl
button copy
clipboard >output
for target in Slack GitHub; do
  copy_for "$target"
  case $target in
    Slack) grep -q "^:+1::umbrella_with_rain_drops::wave::skin-tone-3:" <<<"$(clipboard)" || fail "Slack's names: $(clipboard)" ;;
    GitHub) grep -q "^:+1::umbrella:👋🏼:ok_woman:" <<<"$(clipboard)" || fail "GitHub's names: $(clipboard)" ;;
  esac
  button clear
  xdotool key --clearmodifiers ctrl+v
  sleep 0.5
  button copy
  expect_clipboard output
done
echo "chat: ok"
