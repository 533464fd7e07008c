# Sourced after session_lib.sh by the session scripts about the desktop widget:
# its window and its settings as the X server and the settings file have them.
# Expects $app (the program), $settings (its settings file) and, once found,
# $widget (the widget's X window).

# stored KEY: the widget's setting as the settings file has it, as JSON.
stored() {
  python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))["overlay"].get(sys.argv[2])))' \
    "$settings" "$1" 2>/dev/null
}
stored_is() { [[ "$(stored "$1")" == "$2" ]]; }

widget_window() { xdotool search --all --onlyvisible --pid "$app" --name '^Rezavodi Desktop Widget$' 2>/dev/null | head -1; }
widget_shown() { [[ -n "$(widget_window)" ]]; }
widget_gone() { [[ -z "$(widget_window)" ]]; }
state_has() { xprop -id "$widget" _NET_WM_STATE | grep -q "$1"; }
state_lacks() { ! state_has "$1"; }
# The widget's place as the X server has it: x y w h.
geometry() {
  echo "$(field "$widget" "Absolute upper-left X:") $(field "$widget" "Absolute upper-left Y:")" \
    "$(field "$widget" "Width:") $(field "$widget" "Height:")"
}
window_under_pointer() { xdotool getmouselocation --shell | awk -F= '/^WINDOW=/ {print $2}'; }
# The pointer is over the widget: the window under it is the widget's frame or the widget.
over_widget() {
  local under
  under=$(window_under_pointer)
  [[ "$under" == "$widget" ]] || xwininfo -id "$under" -children 2>/dev/null | grep -q "$(printf '0x%x' "$widget")"
}
not_over_widget() { ! over_widget; }
