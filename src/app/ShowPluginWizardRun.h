#pragma once

#include "platform/ModalServices.h"

#include <cstddef>
#include <string_view>

namespace halvex {

// The capacity ShowPluginWizard assumes: 256 bytes of text and the terminating zero.
inline constexpr std::size_t kWizardBufferSize = 257;

// Runs a fresh wizard form modally on the Style page with the given services. On Finish
// copies the unit file name into buffer (see copyToBuffer) and returns true; otherwise
// leaves buffer untouched and returns false. The form is destroyed before returning, also
// when an exception passes through.
bool runPluginWizard(ModalServices &services, char *buffer, std::size_t size);

// Copies at most size - 1 bytes of text, cut at a UTF-8 boundary, and a zero into buffer.
// Writes nothing when buffer is null or size is 0.
void copyToBuffer(std::string_view text, char *buffer, std::size_t size);

} // namespace halvex
