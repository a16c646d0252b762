#include "cli/CliIo.h"

void CliIo::write(QByteArray *buffer, FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (buffer) {
        buffer->append(bytes);
        return;
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
