// A fake agent for trying the agent scan by hand: listens on 127.0.0.1 (a free port, printed
// on the first line) and answers each scan (a refresh connection, then a file connection) with
// the given name and file, until it is stopped.
// Usage: fake_agent <name> <inventory file> [scans, default 100]

#include "support/fakeagent.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void Stop(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <name> <inventory file> [scans]\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const QByteArray document = file.readAll();
    const int scans = argc > 3 ? std::atoi(argv[3]) : 100;

    qmtest::FakeAgent agent;
    for (int i = 0; i < scans; ++i) {
        agent.addScript(qmtest::AgentScript::RefreshReply());
        agent.addScript(qmtest::AgentScript::Reply(qmtest::MakeAgentReply(QByteArray(argv[1])), document));
    }
    std::printf("%u\n", agent.port());
    std::fflush(stdout);
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
