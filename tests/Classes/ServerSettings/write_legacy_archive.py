#!/usr/bin/env python3
"""Writes a server list as the platform's NSKeyedArchiver did before passwords left the archive:
passwords under kKeyTSSpwd and kKeyTSSsslPwd, no store identifier, and no kKeyTSSari."""
import plistlib
import sys
from plistlib import UID

objects = ["$null"]


def add(value):
    objects.append(value)
    return UID(len(objects) - 1)


record_class = add({"$classname": "TransmissionServerSettings",
                    "$classes": ["TransmissionServerSettings", "NSObject"]})


def add_record(fields):
    record = {key: (add(value) if value is not None else UID(0)) for key, value in fields.items()}
    record["$class"] = record_class
    return add(record)


first = add_record({"kKeyTSSname": "Home NAS", "kKeyTSSip": "192.168.1.20", "kKeyTSSport": "9091",
                    "kKeyTSSrpc": "/transmission/rpc", "kKeyTSSuser": "admin",
                    "kKeyTSSpwd": "hunter2-legacy", "kKeyTSSsslEnabled": "1",
                    "kKeyTSSsslUser": "proxy", "kKeyTSSsslPwd": "tls-legacy-secret"})
second = add_record({"kKeyTSSname": "Seedbox", "kKeyTSSip": "seed.example.org", "kKeyTSSport": "443",
                     "kKeyTSSrpc": "/rpc", "kKeyTSSuser": None, "kKeyTSSpwd": "",
                     "kKeyTSSsslEnabled": "0"})
list_class = add({"$classname": "NSMutableArray", "$classes": ["NSMutableArray", "NSArray", "NSObject"]})
root = add({"NS.objects": [first, second], "$class": list_class})

archive = {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"tssdata5": root},
           "$objects": objects}
with open(sys.argv[1], "wb") as archive_file:
    plistlib.dump(archive, archive_file, fmt=plistlib.FMT_BINARY)
