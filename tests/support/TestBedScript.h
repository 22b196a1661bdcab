#pragma once

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace TestBed {

// One of scripts/testbed/ run as a server: started, awaited until it prints "ready" (after its
// key=value lines), stopped with SIGTERM. The script stops its server when this process dies.
class TestBedScript final {
public:
    explicit TestBedScript(QString name);
    ~TestBedScript();
    TestBedScript(const TestBedScript&) = delete;
    TestBedScript& operator=(const TestBedScript&) = delete;

    bool start(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    void stop();
    bool isRunning() const;
    QString value(const QString& key) const;
    QString errorString() const { return m_errorString; }

    static QString path(const QString& name);

    struct Result {
        bool ok = false;
        QString output;
        QString errorString;
    };
    // Runs a script to its end and gives its standard output.
    static Result run(const QString& name, const QStringList& arguments, int timeoutMilliseconds);

private:
    bool readUntilReady();

    QString m_name;
    std::unique_ptr<QProcess> m_process;
    QHash<QString, QString> m_values;
    QString m_errorString;
};

} // namespace TestBed
