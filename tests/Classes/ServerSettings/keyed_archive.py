"""Builds a server list the way the platform's NSKeyedArchiver writes one, with nothing but
plistlib: every object once in $objects, referred to by UID."""
import plistlib
from plistlib import UID


class ServerListArchive:
    def __init__(self):
        self.objects = ["$null"]
        self.records = []
        self.record_class = self.add({"$classname": "TransmissionServerSettings",
                                      "$classes": ["TransmissionServerSettings", "NSObject"]})

    def add(self, value):
        self.objects.append(value)
        return UID(len(self.objects) - 1)

    # One record: each field's value (None for $null) under its key.
    def add_record(self, fields):
        record = {key: (self.add(value) if value is not None else UID(0)) for key, value in fields.items()}
        record["$class"] = self.record_class
        self.records.append(self.add(record))

    def write(self, path):
        list_class = self.add({"$classname": "NSMutableArray",
                               "$classes": ["NSMutableArray", "NSArray", "NSObject"]})
        root = self.add({"NS.objects": self.records, "$class": list_class})
        archive = {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"tssdata5": root},
                   "$objects": self.objects}
        with open(path, "wb") as archive_file:
            plistlib.dump(archive, archive_file, fmt=plistlib.FMT_BINARY)
