#include "core/config/ConfigStoreError.h"

namespace mirelo {

ConfigStoreError ConfigStoreError::overriddenFileUndecodable(const std::filesystem::path& path,
                                                             const std::string& error) {
    return ConfigStoreError(Kind::overriddenFileUndecodable, path,
                            "MIRELO_CONFIG names " + path.string() + ", which could not be read as an AppConfig (" +
                                error + "). Refusing to fall back to the default library.");
}

}  // namespace mirelo
