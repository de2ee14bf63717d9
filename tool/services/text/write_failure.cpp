/*
 * Turns the failure kind of an atomic write into one filled language text. Three kinds have a text
 * of their own; the rest end in the general text, which adds the reason.
 */
#include "tool/services/text/write_failure.h"

#include <cstring>

#include "tool/services/lang/text_fill.h"

namespace tev::services {

std::string writeFailureText(const atomicfile::WriteResult& written, const std::filesystem::path& target) {
  using atomicfile::WriteFailure;
  switch (written.failure) {
    case WriteFailure::NoFileName: return csGetLangTextFilled(kTextWriteNoName, {target.string()});
    case WriteFailure::FolderInTheWay: return csGetLangTextFilled(kTextWriteFolder, {target.string()});
    // This text names the path held in the write result, the others the requested target.
    case WriteFailure::ReadOnly: return csGetLangTextFilled(kTextFileReadOnly, {written.path.string()});
    default: break;
  }
  // The system's own reason stays as the system gives it.
  const std::string reason = written.systemError != 0 ? std::strerror(written.systemError) : written.error;
  return csGetLangTextFilled(kTextWriteFailed, {target.string(), reason});
}

}  // namespace tev::services
