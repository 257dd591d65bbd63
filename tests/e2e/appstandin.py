#!/usr/bin/python3
"""A stand-in for an application started over the session bus (DBusActivatable), on the test's
own bus.

    appstandin.py RECORD NAME MODE

Owns NAME and answers org.freedesktop.Application at NAME's object path (its dots as slashes,
its dashes as underscores): each call of Activate, Open or ActivateAction is written to RECORD
as one JSON object a line (the method, its arguments, the platform data). MODE "accept" answers
each call, "refuse" answers with an error, as an application that cannot open a window would,
"ramble" with an error whose message is 100,000 characters long, as a hostile owner of the name
might.
Prints "ready" once it owns the name."""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

APPLICATION = "org.freedesktop.Application"


def plain(value):
    """A D-Bus value as JSON takes it."""
    if isinstance(value, dbus.ByteArray):
        return bytes(value).decode("utf-8", "replace")
    if isinstance(value, (dbus.Array, list)):
        return [plain(item) for item in value]
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(key): plain(item) for key, item in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Int16, dbus.Int32, dbus.Int64, dbus.UInt16, dbus.UInt32,
                          dbus.UInt64, dbus.Byte)):
        return int(value)
    return str(value)


class Application(dbus.service.Object):
    def __init__(self, bus, path, record, mode):
        super().__init__(bus, path)
        self.record = record
        self.mode = mode

    def called(self, method, arguments, platform_data):
        entry = {"method": method, "arguments": plain(arguments),
                 "platform_data": plain(platform_data)}
        with open(self.record, "a") as out:
            out.write(json.dumps(entry) + "\n")
        if self.mode == "refuse":
            raise dbus.exceptions.DBusException(
                "The stand-in refuses to " + method, name="org.example.StandIn.Error.Refused")
        if self.mode == "ramble":
            raise dbus.exceptions.DBusException("a" * 100000, name="org.example.StandIn.Error.Long")

    @dbus.service.method(APPLICATION, in_signature="a{sv}", out_signature="")
    def Activate(self, platform_data):
        self.called("Activate", [], platform_data)

    @dbus.service.method(APPLICATION, in_signature="asa{sv}", out_signature="")
    def Open(self, uris, platform_data):
        self.called("Open", [uris], platform_data)

    @dbus.service.method(APPLICATION, in_signature="sava{sv}", out_signature="")
    def ActivateAction(self, action, parameter, platform_data):
        self.called("ActivateAction", [action, parameter], platform_data)


def main():
    record, name, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    owned = dbus.service.BusName(name, bus, do_not_queue=True)
    path = "/" + name.replace(".", "/").replace("-", "_")
    application = Application(bus, path, record, mode)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del owned, application


if __name__ == "__main__":
    main()
