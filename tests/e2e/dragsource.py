#!/usr/bin/env python3
"""An X11 drag source as a file manager is one: a small GTK 3 window that
offers the files it was last given as text/uri-list.

Usage: dragsource.py X Y SIZE
Reads one JSON list of POSIX paths per line on stdin, answers "files N";
prints "ready" once mapped, "data N" when a target fetched the list and
"end" when a drag is over.
"""
import json
import sys
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class DragSource:
    def __init__(self, x, y, size):
        self.uris = []
        self.window = Gtk.Window(title="e2e drag source")
        self.window.set_default_size(size, size)
        self.window.move(x, y)
        box = Gtk.EventBox()
        box.add(Gtk.Label(label="files"))
        box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
        box.drag_source_add_uri_targets()
        box.connect("drag-data-get", self.on_data_get)
        box.connect("drag-end", lambda *_: say("end"))
        self.window.add(box)
        self.window.connect("map-event", lambda *_: say("ready"))
        self.window.connect("destroy", Gtk.main_quit)
        self.window.show_all()
        GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, self.on_stdin)

    def on_data_get(self, widget, context, data, info, time):
        data.set_uris(self.uris)
        say("data %d" % len(self.uris))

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
