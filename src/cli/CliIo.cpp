#include "cli/CliIo.h"

#include "core/NativePath.h"

void CliIo::write(QByteArray *buffer, FILE *stream, const QString &line)
{
    // UTF-8, with a file name that is not UTF-8 given back as its own bytes.
    const QByteArray bytes = NativePath::encode(line) + '\n';
    if (buffer) {
        buffer->append(bytes);
        return;
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
