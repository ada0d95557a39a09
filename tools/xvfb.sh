# Sourced: starts a private Xvfb when there is no display, and stops it on exit.
# Sets DISPLAY. Usage: source tools/xvfb.sh

# tavolin_wait_window TITLE [PID]: prints the id of a visible window so named,
# waiting up to 20 s, or until process PID has ended; fails when none shows.
# A search that meets a window being destroyed ends with an X error, so it is
# simply tried again.
tavolin_wait_window() {
  local id
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    if [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

if [ -z "${DISPLAY:-}" ] || [ "${TAVOLIN_OWN_XVFB:-}" = 1 ]; then
  # Xvfb picks a free display itself and reports it, so that several tests
  # can start their own at once.
  tavolin_xvfb_fd=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tavolin_xvfb_fd" >/dev/null 2>&1 &
  TAVOLIN_XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$tavolin_xvfb_fd" ] && break
    sleep 0.05
  done
  n=$(head -n 1 "$tavolin_xvfb_fd")
  rm -f "$tavolin_xvfb_fd"
  trap 'kill $TAVOLIN_XVFB_PID 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
