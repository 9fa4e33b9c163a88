#!/usr/bin/env python3
"""An X11 drag source as a file manager is one: a small GTK 3 window that
offers the files it was last given as text/uri-list.

Usage: dragsource.py X Y SIZE
Reads one JSON list of POSIX paths per line on stdin, answers "files N";
prints "ready" once mapped, "begin" when a drag starts, "data N" each time
a target fetched the list (N URIs handed over), "over XID ACTION" whenever
the window under the drag or the action the target accepts changes (XID
0: none; ACTION 0: the target refuses), "failed RESULT" when the drop did
not take place (no target, refused, timed out) and "end" when a drag is
over.
"""
import json
import sys
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11, GLib, Gtk  # noqa: E402,F401


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class DragSource:
    def __init__(self, x, y, size):
        self.uris = []
        self.context = None
        self.over = None
        self.window = Gtk.Window(title="e2e drag source")
        self.window.set_default_size(size, size)
        self.window.move(x, y)
        box = Gtk.EventBox()
        box.add(Gtk.Label(label="files"))
        box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
        box.drag_source_add_uri_targets()
        box.connect("drag-begin", self.on_begin)
        box.connect("drag-data-get", self.on_data_get)
        box.connect("drag-failed", self.on_failed)
        box.connect("drag-end", self.on_end)
        self.window.add(box)
        self.window.connect("map-event", lambda *_: say("ready"))
        self.window.connect("destroy", Gtk.main_quit)
        self.window.show_all()
        GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, self.on_stdin)

    def on_begin(self, widget, context):
        self.context, self.over = context, None
        say("begin")
        GLib.timeout_add(10, self.report_target)

    def report_target(self):
        """The target's answers to the drag's moves have no signal on the
        source side; the context says where they stand."""
        if self.context is None:
            return False
        dest = self.context.get_dest_window()
        over = (dest.get_xid() if dest is not None else 0, int(self.context.get_selected_action()))
        if over != self.over:
            self.over = over
            say("over %d %d" % over)
        return True

    def on_data_get(self, widget, context, data, info, time):
        data.set_uris(self.uris)
        say("data %d" % len(self.uris))

    def on_failed(self, widget, context, result):
        say("failed %s" % result.value_nick)
        return False

    def on_end(self, widget, context):
        self.context = None
        say("end")

    def on_stdin(self, stream, condition):
        line = stream.readline()
        if not line:
            Gtk.main_quit()
            return False
        paths = json.loads(line)
        # file URIs carry the path's UTF-8 bytes percent-encoded.
        self.uris = ["file://" + urllib.parse.quote(path) for path in paths]
        say("files %d" % len(self.uris))
        return True


if __name__ == "__main__":
    DragSource(int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]))
    Gtk.main()
