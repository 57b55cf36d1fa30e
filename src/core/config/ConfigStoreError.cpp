/*
 * Builds the exception for a MIRELO_CONFIG file that does not decode. `problem` should come
 * without a closing full stop, since the message adds one.
 */
#include "core/config/ConfigStoreError.h"

namespace mirelo {

ConfigStoreError ConfigStoreError::overriddenFileUndecodable(const std::filesystem::path& path,
                                                             const std::string& problem) {
    return ConfigStoreError(Kind::overriddenFileUndecodable, path,
                            "MIRELO_CONFIG names the settings file " + path.string() + ", which Mirelo cannot read: " +
                                problem + ". Refusing to fall back to the default library.");
}

}  // namespace mirelo
