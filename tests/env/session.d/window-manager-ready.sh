# Waits until the window manager has taken the display, so that the tests' windows are managed
# (placed, decorated, focused) from their first map.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
