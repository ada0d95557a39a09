# Sourced: starts a private Xvfb when there is no display, and stops it on exit.
# Sets DISPLAY. Usage: source tools/xvfb.sh
if [ -z "${DISPLAY:-}" ] || [ "${TAVOLIN_OWN_XVFB:-}" = 1 ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  TAVOLIN_XVFB_PID=$!
  trap 'kill $TAVOLIN_XVFB_PID 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
