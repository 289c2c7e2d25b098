#include "generator/Finish.h"

#include "generator/Checks.h"
#include "generator/Generator.h"
#include "generator/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace halvex {

namespace {

[[noreturn]] void cannotCreate(const std::string &fileName) {
    throw FileWriteError(formatString(StringId::SCannotCreateFile, {fileName}));
}

[[noreturn]] void streamWriteError() {
    throw FileWriteError(std::string(loadString(StringId::SStreamWriteError)));
}

} // namespace

void writeGeneratedFile(const std::string &fileName, const std::string &text) {
    // An empty name would only fail at commit(), after the text was accepted.
    if (fileName.empty())
        cannotCreate(fileName);
    const QString path = QFile::decodeName(QByteArray::fromStdString(fileName));

    // The save file would replace a FIFO or a device by a regular file; such a target is
    // not a file we may overwrite. A symbolic link is followed to what it points at.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        cannotCreate(fileName);

    QSaveFile file(path);
    // With the fallback on, a failed write into the truncated original still commits as
    // success; off, the original stays until the rename.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        cannotCreate(fileName);

    // commit() renames even when the buffered bytes could not be flushed (a full disk, a
    // file size limit), which would replace the old file by a cut-off one. So every byte is
    // flushed and checked here first, and a failure drops the temporary file.
    const qint64 size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        streamWriteError();
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError)
            cannotCreate(fileName);
        streamWriteError();
    }
}

FinishResult finish(const PluginDescription &d, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten) {
    FinishResult result;
    if (std::optional<std::string> message = CheckUnitFileName(d)) {
        result.checkMessage = std::move(*message);
        return result;
    }
    result.checked = true;

    const auto save = [&](const std::string &fileName) {
        writeGeneratedFile(fileName, buffer);
        result.written.push_back(fileName);
        if (onWritten)
            onWritten(fileName);
    };

    buffer = buildUnitText(d);
    save(d.edtFileName);

    buffer = buildProjectText(d);
    save(d.edtProjName);

    if (d.cbCreateShare) {
        buffer = buildSharedUnitText(d);
        save(d.edtSharedUnit);
    }
    return result;
}

} // namespace halvex
