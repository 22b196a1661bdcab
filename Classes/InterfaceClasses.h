#pragma once

// Makes the application's classes known to the interface files, before the first one loads.
void registerInterfaceClasses();
