#!/usr/bin/env python3
"""Writes a server list as another tool might: one record whose port is an integer, whose HTTPS
switch is a boolean and whose interval is a real; with "data", its user is raw bytes as well."""
import sys

from keyed_archive import ServerListArchive

fields = {"kKeyTSSname": "Foreign", "kKeyTSSip": "10.0.0.9", "kKeyTSSport": 9091,
          "kKeyTSSrpc": "/transmission/rpc", "kKeyTSSsslEnabled": True, "kKeyTSSari": 2.5}
if len(sys.argv) > 2 and sys.argv[2] == "data":
    fields["kKeyTSSuser"] = b"admin"
archive = ServerListArchive()
archive.add_record(fields)
archive.write(sys.argv[1])
