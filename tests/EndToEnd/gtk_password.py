#!/usr/bin/env python3
"""A GTK 3 password entry for the end-to-end runs.

    gtk_password.py <text>

A window titled "password page", 500x120 at 100,300, holding one entry that
shows <text> as bullets. GTK keeps a hidden entry's text off the X
selection; like a browser's field, this one offers it there on a double
click, so that only its role on the accessibility bus tells it apart.
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def offer(entry):
    Gtk.Clipboard.get(Gdk.SELECTION_PRIMARY).set_text(entry.get_text(), -1)
    return False


def pressed(entry, event):
    if event.type == Gdk.EventType._2BUTTON_PRESS:
        # After GTK's own handling of the click, which may take the selection.
        GLib.idle_add(offer, entry)
    return False


window = Gtk.Window(title="password page")
window.set_default_size(500, 120)
window.move(100, 300)
entry = Gtk.Entry()
entry.set_visibility(False)
entry.set_text(sys.argv[1])
entry.connect("button-press-event", pressed)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
box.pack_start(entry, False, False, 0)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
