#!/usr/bin/env python3
"""Writes a server list as the platform's NSKeyedArchiver did before passwords left the archive:
passwords under kKeyTSSpwd and kKeyTSSsslPwd, no store identifier, and no kKeyTSSari."""
import sys

from keyed_archive import ServerListArchive

archive = ServerListArchive()
archive.add_record({"kKeyTSSname": "Home NAS", "kKeyTSSip": "192.168.1.20", "kKeyTSSport": "9091",
                    "kKeyTSSrpc": "/transmission/rpc", "kKeyTSSuser": "admin",
                    "kKeyTSSpwd": "hunter2-legacy", "kKeyTSSsslEnabled": "1",
                    "kKeyTSSsslUser": "proxy", "kKeyTSSsslPwd": "tls-legacy-secret"})
archive.add_record({"kKeyTSSname": "Seedbox", "kKeyTSSip": "seed.example.org", "kKeyTSSport": "443",
                    "kKeyTSSrpc": "/rpc", "kKeyTSSuser": None, "kKeyTSSpwd": "",
                    "kKeyTSSsslEnabled": "0"})
archive.write(sys.argv[1])
