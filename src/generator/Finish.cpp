#include "generator/Finish.h"

#include "generator/Checks.h"
#include "generator/Generator.h"

namespace halvex {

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
