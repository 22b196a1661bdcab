/*
 * Runs the helper scripts that tests depend on, either as a background server or once to
 * completion. For a server, start() launches the process and blocks while readUntilReady() gathers
 * the settings it prints, after which value() serves them. A start that fails leaves no process
 * behind, only an error text. All waiting is done with QProcess's blocking calls, so no event loop
 * is needed.
 */
#include "support/TestBedScript.h"

#include <QDeadlineTimer>

namespace TestBed {

namespace {

// Used twice by start(), once for launching the process and again for the wait until it is ready.
constexpr int startTimeoutMilliseconds = 30000;
// The daemon takes up to about 2.5 s to exit; the script kills it after 4 s.
constexpr int stopTimeoutMilliseconds = 6000;

// Reading standard error empties it, so call this once per failure and before the process object
// is destroyed.
QString failureText(QProcess& process)
{
    QString text = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // The exit status means something only after the process has ended, hence the state check
    // first.
    if (process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::CrashExit)
        text += QStringLiteral(" (killed by a signal)");
    return text;
}

} // namespace

TestBedScript::TestBedScript(QString name)
    : m_name(std::move(name))
{
}

TestBedScript::~TestBedScript()
{
    stop();
}

QString TestBedScript::path(const QString& name)
{
    return QStringLiteral(SWARMLYTE_SOURCE_DIR "/scripts/testbed/") + name;
}

bool TestBedScript::start(const QStringList& arguments, const QProcessEnvironment& environment)
{
    // Ends an earlier run of this object. Its values are cleared too, so that a port from that run
    // can't be mistaken for a current one.
    stop();
    m_values.clear();
    m_errorString.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->start(path(m_name), arguments);
    if (!m_process->waitForStarted(startTimeoutMilliseconds)) {
        m_errorString = m_name + QStringLiteral(": cannot run: ") + m_process->errorString();
        m_process.reset();
        return false;
    }
    if (readUntilReady())
        return true;
    // Leaves m_errorString alone, so the reason found by readUntilReady() survives the cleanup.
    stop();
    return false;
}

bool TestBedScript::readUntilReady()
{
    const QDeadlineTimer deadline(startTimeoutMilliseconds);
    while (!deadline.hasExpired()) {
        // Buffered lines are used up before the process state is checked, so a script that fails
        // still has its last lines read.
        while (m_process->canReadLine()) {
            const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
            if (line == QLatin1String("ready"))
                return true;
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // Splits at the first equals sign, so a value may contain more of them.
            // "rpc-port=9091" is stored as "rpc-port" with "9091"; lines without a key are passed
            // over, and a repeated key keeps its last value.
            if (equals > 0)
                m_values.insert(line.left(equals), line.mid(equals + 1));
        }
        if (m_process->state() == QProcess::NotRunning) {
            m_errorString
                = m_name + QStringLiteral(" ended before it was ready: ") + failureText(*m_process);
            return false;
        }
        // Waits in slices of at most 100 ms and never past the deadline, then looks at the output
        // and the process state again.
        m_process->waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 100)));
    }
    m_errorString = m_name
        + QStringLiteral(" was not ready within %1 s").arg(startTimeoutMilliseconds / 1000);
    return false;
}

// Asks the process to end and kills it only if it doesn't, which can block for two timeouts, 12 s
// in all. Calling it with no process does nothing, and the collected values stay readable.
void TestBedScript::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(stopTimeoutMilliseconds)) {
            m_process->kill();
            m_process->waitForFinished(stopTimeoutMilliseconds);
        }
    }
    m_process.reset();
}

bool TestBedScript::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString TestBedScript::value(const QString& key) const
{
    return m_values.value(key);
}

TestBedScript::Result TestBedScript::run(
    const QString& name, const QStringList& arguments, int timeoutMilliseconds)
{
    QProcess process;
    process.start(path(name), arguments);
    Result result;
    // Also false when the script could not be launched, so the error code decides which of the two
    // messages applies.
    if (!process.waitForFinished(timeoutMilliseconds)) {
        result.errorString = name + QStringLiteral(": ")
            + (process.error() == QProcess::Timedout ? QStringLiteral("did not finish in time")
                                                     : process.errorString());
        process.kill();
        process.waitForFinished(stopTimeoutMilliseconds);
        return result;
    }
    result.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // A crash can leave any exit code, so a normal exit is required as well as code 0.
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!result.ok)
        result.errorString = name + QStringLiteral(" failed: ") + failureText(process);
    return result;
}

} // namespace TestBed
