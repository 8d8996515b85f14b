#!/usr/bin/python3
"""Stands in for a screen reader on the accessibility bus: registers for
the events a screen reader listens to, receives every one of them, and on
SIGTERM prints how many arrived and which programs the desktop lists."""
import signal
import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

EVENTS = ["object:", "window:", "focus:", "document:"]


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    address = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(address)
    registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry")
    for e in EVENTS:
        registry.RegisterEvent(e, dbus.Array([], signature="s"), "",
                               dbus_interface="org.a11y.atspi.Registry")
    counts = {}

    def on_event(*args, **kw):
        key = kw.get("interface", "?").split(".")[-1] + ":" + kw.get("member", "?")
        counts[key] = counts.get(key, 0) + 1

    for iface in ("Object", "Window", "Focus", "Document"):
        bus.add_signal_receiver(on_event, dbus_interface="org.a11y.atspi.Event." + iface,
                                interface_keyword="interface", member_keyword="member")
    loop = GLib.MainLoop()

    def stop(*_):
        root = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
        apps = root.GetChildren(dbus_interface="org.a11y.atspi.Accessible")
        names = []
        for bus_name, path in apps:
            try:
                names.append(str(bus.get_object(bus_name, path).Get(
                    "org.a11y.atspi.Accessible", "Name", dbus_interface="org.freedesktop.DBus.Properties")))
            except dbus.DBusException:
                names.append(str(bus_name))
        print("a11y listener: programs on the bus: %s" % (", ".join(names) or "none"), file=sys.stderr)
        print("a11y listener: events received: %d %s" % (sum(counts.values()), dict(sorted(counts.items()))),
              file=sys.stderr)
        loop.quit()

    signal.signal(signal.SIGTERM, stop)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, stop)
    print("a11y listener: registered for %s" % " ".join(EVENTS), file=sys.stderr)
    sys.stderr.flush()
    loop.run()


if __name__ == "__main__":
    main()
