#include "wizard/FormText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace halvex {

QString formText(StringId id) {
    const std::string_view s = loadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString applicationTitle() {
    if (QCoreApplication::instance()) {
        // The display name is the application name unless a program set one of its own.
        const QString name = QGuiApplication::applicationDisplayName();
        // Qt falls back to the executable's name when no program set a title.
        const QString executable = QFileInfo(QCoreApplication::arguments().value(0)).fileName();
        if (!name.isEmpty() && name != executable)
            return name;
    }
    return formText(StringId::SApplicationTitle);
}

} // namespace halvex
