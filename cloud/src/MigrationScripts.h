#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sovaliko::cloud {

// The files of cloud/migrations, compiled in by the build: (file name, SQL), in file-name order.
const std::vector<std::pair<std::string, std::string>>& migrationScripts();

} // namespace sovaliko::cloud
