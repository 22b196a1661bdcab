/*
 * Sends each line to standard error first, then to syslog if /dev/log is a socket.
 */
#include "Foundation/SystemLog.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <syslog.h>

namespace Foundation::SystemLog {

namespace {

bool systemLogRuns()
{
    // Decided once, at the first write; a socket that appears later goes unnoticed.
    static const bool runs = [] {
        struct stat status { };
        if (stat("/dev/log", &status) != 0 || !S_ISSOCK(status.st_mode))
            return false;
        openlog("swarmlyte", LOG_PID, LOG_USER);
        return true;
    }();
    return runs;
}

} // namespace

void write(std::string_view line)
{
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    std::fflush(stderr);
    // Passing the line as an argument keeps its percent signs from being read as a format.
    if (systemLogRuns())
        syslog(LOG_NOTICE, "%s", std::string(line).c_str());
}

} // namespace Foundation::SystemLog
