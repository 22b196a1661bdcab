#pragma once

// Makes every application class that interface files name known to them, once however often it
// is called. Each class registers itself, its outlets and its actions in its own static
// registerInterfaceClass(); this lists them, superclasses first. Called before the main file
// loads, and by each screen that loads a file of its own, before it does.
void registerInterfaceClasses();
