#pragma once

#include <string>
#include <string_view>

namespace aurivox::detail {

// The key conversion applied before an LS-EEND record's keys are matched: the key is split at
// its underscores (empty parts dropped), the first part stays as it is, every later part gets
// its first letter upper-cased and the rest lower-cased (ASCII), and the parts are joined;
// leading and trailing underscores stay in place. "enc_n_layers" gives "encNLayers",
// "chunkSize" stays "chunkSize", "_max_nspks_" gives "_maxNspks_".
std::string convertFromSnakeCase(std::string_view key);

}  // namespace aurivox::detail
