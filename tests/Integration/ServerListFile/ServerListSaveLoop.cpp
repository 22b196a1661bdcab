// The child process of the kill test: saves the server list through the screen's own save, in
// a loop, each time with the next generation's records, until it is killed.
//   server_list_save_loop FIRST_GENERATION
// Prints "ready" before the first save and "saved N" once the save of generation N has returned.
#include "SaveGenerations.h"

#include "Security/MemoryCredentialStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: server_list_save_loop FIRST_GENERATION\n");
        return 2;
    }
    // A test that dies leaves no loop behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QCoreApplication application(argc, argv);
    Security::CredentialStore::setCurrent(std::make_unique<Security::MemoryCredentialStore>());
    ServerListViewController screen;
    std::printf("ready\n");
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    // Never killed: the test has gone wrong; a bound keeps the loop from running on.
    for (int generation = std::atoi(argv[1]); clock.elapsed() < 60000; ++generation) {
        screen.setServerSettingsList(recordsOfGeneration(generation));
        screen.saveSettings();
        std::printf("saved %d\n", generation);
        std::fflush(stdout);
    }
    return 1;
}
