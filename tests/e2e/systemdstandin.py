#!/usr/bin/python3
"""A stand-in for the systemd user manager on the test's own session bus.

    systemdstandin.py RECORD MODE

Owns org.freedesktop.systemd1 and answers org.freedesktop.systemd1.Manager.StartTransientUnit:
each call is written to RECORD as one JSON object a line (name, mode, Slice, PIDs, the names of
all properties, and the program each process runs at the moment of the call). MODE "accept"
answers with a job path and then, as the manager does once the scope runs, sends JobRemoved
for that job with the result "done"; "refuse" answers with an error, as a manager that does not
allow the unit would; "silent" answers with a job path and never ends the job. Prints "ready"
once it owns the name."""

import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MANAGER = "org.freedesktop.systemd1.Manager"


class Manager(dbus.service.Object):
    def __init__(self, bus, record, mode):
        super().__init__(bus, "/org/freedesktop/systemd1")
        self.record = record
        self.mode = mode
        self.jobs = 0

    @dbus.service.signal(MANAGER, signature="uoss")
    def JobRemoved(self, job_id, job, unit, result):
        pass

    @dbus.service.method(MANAGER, in_signature="ssa(sv)a(sa(sv))", out_signature="o")
    def StartTransientUnit(self, name, mode, properties, aux):
        given = {str(key): value for key, value in properties}
        running = []
        for pid in given.get("PIDs", []):
            try:
                running.append(os.path.basename(os.readlink("/proc/%d/exe" % int(pid))))
            except OSError:
                running.append("")
        entry = {
            "name": str(name),
            "mode": str(mode),
            "slice": str(given.get("Slice", "")),
            "pids": [int(pid) for pid in given.get("PIDs", [])],
            "properties": sorted(given),
            "aux": len(aux),
            "answer": self.mode,
            "running": running,
        }
        with open(self.record, "a") as out:
            out.write(json.dumps(entry) + "\n")
        if self.mode == "refuse":
            raise dbus.exceptions.DBusException(
                "Unit %s was refused by the test" % name,
                name="org.freedesktop.DBus.Error.AccessDenied")
        self.jobs += 1
        job = dbus.ObjectPath("/org/freedesktop/systemd1/job/%d" % self.jobs)
        if self.mode == "accept":
            # After the answer, as the manager ends the job once the scope runs.
            GLib.idle_add(self.JobRemoved, dbus.UInt32(self.jobs), job, name, "done")
        return job


def main():
    record, mode = sys.argv[1], sys.argv[2]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.freedesktop.systemd1", bus, do_not_queue=True)
    manager = Manager(bus, record, mode)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, manager


if __name__ == "__main__":
    main()
