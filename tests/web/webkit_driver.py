#!/usr/bin/python3
# Drives WebKitGTK (the engine of Safari) for the browser tests: one WebView in a window of
# the X display (Xvfb in the tests), run by commands that arrive one JSON object a line on
# standard input, each answered by one JSON line on file descriptor 3 (standard output stays
# free for WebKit's own messages). The scenarios themselves live in the Node.js tests, which
# drive all three engines the same way.
#
# Commands: {"cmd": "version"} | {"cmd": "load", "url": U} | {"cmd": "reload"}
#   | {"cmd": "js", "body": B}  (an async function body; its result as JSON)
#   | {"cmd": "tap", "x": X, "y": Y}  (a real mouse press and release at a point of the
#     page, via xdotool)
#   | {"cmd": "shot", "path": P} | {"cmd": "quit"}
# Answers: {"ok": true, "value": ...} or {"ok": false, "error": "..."}.
#
# Usage: webkit_driver.py WIDTH HEIGHT INIT_SCRIPT_FILE
# INIT_SCRIPT_FILE runs at the start of every document, before the page's own scripts.
import json
import os
import shutil
import subprocess
import sys
import tempfile

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gdk, GLib, Gtk, WebKit2  # noqa: E402

TAP_MS = 80  # how long a tap holds the button down


class Driver:
    def __init__(self, width, height, init_script):
        self.data = tempfile.mkdtemp(prefix="ronda-webkit-")
        # A data manager with folders of its own: service workers and localStorage need a
        # persistent store, which is thrown away at the end.
        manager = WebKit2.WebsiteDataManager(
            base_data_directory=os.path.join(self.data, "data"),
            base_cache_directory=os.path.join(self.data, "cache"))
        context = WebKit2.WebContext.new_with_website_data_manager(manager)
        content = WebKit2.UserContentManager()
        content.add_script(WebKit2.UserScript(
            init_script, WebKit2.UserContentInjectedFrames.TOP_FRAME,
            WebKit2.UserScriptInjectionTime.START, None, None))
        self.view = WebKit2.WebView(web_context=context, user_content_manager=content)
        settings = self.view.get_settings()
        settings.set_enable_write_console_messages_to_stdout(True)
        self.window = Gtk.Window(title="ronda-webkit")
        self.window.set_decorated(False)
        self.window.set_default_size(width, height)
        self.window.set_resizable(False)
        self.window.add(self.view)
        self.window.move(0, 0)
        self.window.show_all()
        self.pending_load = None
        self.view.connect("load-changed", self.on_load_changed)
        self.view.connect("load-failed", self.on_load_failed)
        self.busy = False
        self.queue = []
        GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, self.on_input)
        self.buffer = b""
        self.out = os.fdopen(3, "w", buffering=1)

    def reply(self, ok, value=None, error=None):
        msg = {"ok": ok}
        if ok:
            msg["value"] = value
        else:
            msg["error"] = error
        self.out.write(json.dumps(msg) + "\n")
        self.busy = False
        GLib.idle_add(self.next)

    def on_input(self, fd, cond):
        chunk = os.read(fd, 65536)
        if not chunk:
            self.quit()
            return False
        self.buffer += chunk
        while b"\n" in self.buffer:
            line, self.buffer = self.buffer.split(b"\n", 1)
            if line.strip():
                self.queue.append(json.loads(line))
        self.next()
        return True

    def next(self):
        if self.busy or not self.queue:
            return False
        self.busy = True
        cmd = self.queue.pop(0)
        try:
            getattr(self, "cmd_" + cmd["cmd"])(cmd)
        except Exception as e:  # a malformed command answers, never hangs the test
            self.reply(False, error="%s: %s" % (type(e).__name__, e))
        return False

    def cmd_version(self, cmd):
        self.reply(True, "%d.%d.%d" % (WebKit2.get_major_version(), WebKit2.get_minor_version(),
                                       WebKit2.get_micro_version()))

    def cmd_load(self, cmd):
        self.pending_load = True
        self.view.load_uri(cmd["url"])

    def cmd_reload(self, cmd):
        self.pending_load = True
        self.view.reload()

    def on_load_changed(self, view, event):
        if event == WebKit2.LoadEvent.FINISHED and self.pending_load:
            self.pending_load = None
            self.reply(True)

    def on_load_failed(self, view, event, uri, error):
        if self.pending_load:
            self.pending_load = None
            self.reply(False, error="load of %s failed: %s" % (uri, error.message))
        return False

    def cmd_js(self, cmd):
        def done(view, result):
            try:
                value = view.call_async_javascript_function_finish(result)
                text = None if value.is_undefined() else value.to_json(0)
                self.reply(True, None if text is None else json.loads(text))
            except GLib.Error as e:
                self.reply(False, error=e.message)

        self.view.call_async_javascript_function(cmd["body"], -1, None, None, None, None, done)

    def cmd_tap(self, cmd):
        # A real press through the X server: trusted input, as a user's would be, so the
        # engine's own rules (audio unlock, user activation) apply. Held as long as a
        # finger's tap: what the app does in the frames after a press happens while the
        # finger is still down, as on a phone.
        ox, oy = self.view.get_window().get_origin()[1:]
        x, y = int(round(ox + cmd["x"])), int(round(oy + cmd["y"]))
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"], check=True)

        def lift():
            try:
                subprocess.run(["xdotool", "mouseup", "1"], check=True)
                self.reply(True)
            except Exception as e:
                self.reply(False, error="%s: %s" % (type(e).__name__, e))
            return False

        GLib.timeout_add(TAP_MS, lift)

    def cmd_shot(self, cmd):
        def done(view, result):
            try:
                surface = view.get_snapshot_finish(result)
                surface.write_to_png(cmd["path"])
                self.reply(True)
            except GLib.Error as e:
                self.reply(False, error=e.message)

        self.view.get_snapshot(WebKit2.SnapshotRegion.VISIBLE, WebKit2.SnapshotOptions.NONE,
                               None, done)

    def cmd_quit(self, cmd):
        self.reply(True)
        self.quit()

    def quit(self):
        shutil.rmtree(self.data, ignore_errors=True)
        Gtk.main_quit()


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: webkit_driver.py WIDTH HEIGHT INIT_SCRIPT_FILE")
    if not Gdk.Display.get_default():
        sys.exit("webkit_driver.py: no X display (run it under Xvfb)")
    with open(sys.argv[3], encoding="utf-8") as f:
        init_script = f.read()
    Driver(int(sys.argv[1]), int(sys.argv[2]), init_script)
    Gtk.main()


if __name__ == "__main__":
    main()
