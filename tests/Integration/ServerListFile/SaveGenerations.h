#pragma once

#include "ServerListViewController.h"

// The lists the save loop writes: generation `n` holds n % 5 servers whose texts all depend on
// n, so that no two generations in a row read back alike and their archives differ in length.
ServerListViewController::ServerSettingsList recordsOfGeneration(int generation);
// Whether `records`, read back from a file, are those of `generation` (passwords aside: they
// live in the credential store of the process that saved them).
bool areRecordsOfGeneration(
    const ServerListViewController::ServerSettingsList& records, int generation);
