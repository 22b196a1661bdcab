/*
 * Registers the interface classes before applicationMain starts; its result becomes the exit code.
 */
#include "InterfaceClasses.h"
#include "UIKit/Application.h"

int main(int argc, char** argv)
{
    registerInterfaceClasses();
    return UIKit::applicationMain(argc, argv, nullptr, nullptr);
}
