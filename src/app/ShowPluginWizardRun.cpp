#include "app/ShowPluginWizardRun.h"

#include "generator/PluginDescription.h"
#include "wizard/PluginWizard.h"

#include <QByteArray>
#include <cstring>
#include <memory>

namespace halvex {

void copyToBuffer(std::string_view text, char *buffer, std::size_t size) {
    if (!buffer || size == 0)
        return;
    const std::string_view fitting = cutUtf8(text, size - 1);
    std::memcpy(buffer, fitting.data(), fitting.size());
    buffer[fitting.size()] = '\0';
}

bool runPluginWizard(ModalServices &services, char *buffer, std::size_t size) {
    // Owned by nothing but this scope: a fresh form per run, so every run starts from the
    // defaults, and gone again on every way out.
    const auto form = std::make_unique<TPluginWizard>(services);
    form->setActivePage(WizardPage::Style);
    if (form->exec() != QDialog::Accepted)
        return false;
    const QByteArray name = form->unitFileName().toUtf8();
    copyToBuffer(std::string_view(name.constData(), static_cast<std::size_t>(name.size())), buffer,
                 size);
    return true;
}

} // namespace halvex
