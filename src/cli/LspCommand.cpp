#include "cli/LspCommand.h"

#include "cli/LspServer.h"
#include "cli/QuestArguments.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Reads standard input on its own thread, so that a client that writes
// while the server answers never waits; each message read is handed to the
// server on its thread.
class StdinReader : public QThread
{
public:
    // `ended` is set on the server's thread once `exit` came.
    StdinReader(LspServer *server, const bool *ended)
        : m_server(server)
        , m_ended(ended)
    {}

protected:
    void run() override
    {
        LspFraming framing;
        char buffer[65536];
        while (true) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            framing.feed(QByteArrayView(buffer, got));
            while (std::optional<LspFraming::Frame> frame = framing.next()) {
                QMetaObject::invokeMethod(
                    m_server,
                    [server = m_server, frame = *std::move(frame)] {
                        if (frame.fault.isEmpty())
                            server->receive(frame.body);
                        else
                            server->malformed(frame.fault);
                    },
                    Qt::QueuedConnection);
            }
        }
        // The client went away without `exit`.
        QMetaObject::invokeMethod(
            m_server,
            [ended = m_ended] {
                if (!*ended)
                    QCoreApplication::exit(1);
            },
            Qt::QueuedConnection);
    }

private:
    LspServer *m_server;
    const bool *m_ended;
};

} // namespace

namespace LspCommand {

QString helpText()
{
    return QStringLiteral(
        "Использование: tarvel-cli lsp\n"
        "Сервер языка URQ (Language Server Protocol 3.17) для редакторов: VS Code, Kate,\n"
        "Neovim, Emacs. Читает сообщения из стандартного ввода и отвечает в стандартный\n"
        "вывод. Даёт находки проверки квеста, дополнение меток, предметов, операторов и\n"
        "переменных, переход к метке, все переходы на неё, список локаций, сворачивание\n"
        "локаций, подсказку об операторе, раскраску и переименование метки.\n"
        "Правила плеера берутся из manifest.json рядом с квестом.");
}

int run(const QStringList &arguments, CliIo &io)
{
    if (!arguments.isEmpty())
        return QuestArguments::usage(
            QStringLiteral("lsp"),
            QStringLiteral("лишний параметр \"%1\"").arg(arguments.first()),
            io);
    LspServer server([](const QByteArray &body) {
        const QByteArray framed = LspFraming::frame(body);
        std::fwrite(framed.constData(), 1, size_t(framed.size()), stdout);
        std::fflush(stdout);
    });
    bool ended = false;
    QObject::connect(&server, &LspServer::finished, &server, [&ended](int code) {
        ended = true;
        QCoreApplication::exit(code);
    });
    StdinReader reader(&server, &ended);
    reader.start();
    const int code = QCoreApplication::exec();
    // The reader may still wait for input that never comes: the process ends
    // without joining it.
    if (!reader.wait(100)) {
        std::fflush(stdout);
        std::_Exit(code);
    }
    return code;
}

} // namespace LspCommand
